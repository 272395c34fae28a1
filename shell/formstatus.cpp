/*
 * Shows one line of plain text in a borderless strip and keeps the label exactly as large as that
 * text. The label is measured again at construction, after each new text and whenever the client
 * area gets a layout request, so the height reported in twips matches what is displayed.
 */
#include "shell/formstatus.h"

#include "platform/forms/fonts.h"

#include <QEvent>
#include <QLabel>

FormStatus::FormStatus() : Form(QStringLiteral("FormStatus"))
{
    setCaption(designCaption());
    // No caption, no border; owned, it floats above the main window and leaves the taskbar.
    setBorderStyle(BorderStyle::None);
    // With the attribute set next, this leaves the keyboard focus in the window the user is
    // working in when the strip appears.
    setExtraWindowFlags(Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setClientSizeTwips(10815, 660);

    LabelStatus = addControl(new QLabel(client()), QStringLiteral("LabelStatus"));
    LabelStatus->setTextFormat(Qt::PlainText);
    LabelStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setDesignFont(LabelStatus, QStringLiteral("Times New Roman"), 9);
    placeTwips(LabelStatus, 0, 0, 750, 225);
    LabelStatus->setText(QStringLiteral("Image 1 = "));
    LabelStatus->adjustSize();
    client()->installEventFilter(this);
    finishDesign();
}

FormStatus::~FormStatus() = default;

QString FormStatus::designCaption()
{
    return QString();
}

void FormStatus::setStatusText(const QString& text)
{
    LabelStatus->setText(text);
    LabelStatus->adjustSize();
}

QString FormStatus::statusText() const
{
    return LabelStatus->text();
}

double FormStatus::labelHeightTwips() const
{
    return pixelsToTwipsY(LabelStatus->height());
}

bool FormStatus::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed here; it still goes on to the base class.
    if (watched == client() && event->type() == QEvent::LayoutRequest)
        LabelStatus->adjustSize();
    return Form::eventFilter(watched, event);
}
