/*
 * Builds a red window holding one white text label, keeps that label as large as its text, and
 * gives away any keyboard focus it receives. Text set through setLabelText resizes the label at
 * once. Text set on the label directly makes a layout request reach the client area, where
 * eventFilter does the same resize. A focus event runs formActivate, which hands activation and
 * focus to the main window.
 */
#include "output/formused.h"

#include "platform/forms/eventhandler.h"
#include "platform/forms/fonts.h"
#include "shell/formmontage.h"

#include <QEvent>
#include <QLabel>

FormUsed::FormUsed() : Form(QStringLiteral("FormUsed"))
{
    setCaption(designCaption());
    setBorderStyle(BorderStyle::Sizable);
    setFont(designFont(QStringLiteral("Times New Roman"), 9.75, true));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0x00, 0x00));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setClientSizeTwips(7950, 5205);
    setFocusPolicy(Qt::NoFocus);

    LabelUsed = addControl(new QLabel(client()), QStringLiteral("LabelUsed"));
    LabelUsed->setTextFormat(Qt::PlainText); // the map comes from project files
    LabelUsed->setAutoFillBackground(false);
    LabelUsed->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setDesignFont(LabelUsed, QStringLiteral("Times New Roman"), 9.75, true);
    QPalette lp = LabelUsed->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    LabelUsed->setPalette(lp);
    placeTwips(LabelUsed, 120, 120, 45, 225);
    // Sizing itself to its text: code that sets the text directly asks for a new layout,
    // which lands here.
    client()->installEventFilter(this);
    finishDesign();
}

FormUsed::~FormUsed() = default;

QString FormUsed::designCaption()
{
    return QStringLiteral(" Dominant image used for the Montage");
}

void FormUsed::setLabelText(const QString& text)
{
    LabelUsed->setText(text);
    // Empty text leaves the label at its last size instead of collapsing it; eventFilter keeps the
    // same rule.
    if (!text.isEmpty())
        LabelUsed->adjustSize();
}

int FormUsed::labelTextHeight() const
{
    const QFontMetrics metrics(font());
    const QString text = LabelUsed->text();
    if (text.isEmpty())
        return metrics.height();
    // The rectangle is about a million pixels each way and no word-wrap flag is given, so only
    // line breaks in the text add lines to the height.
    return metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

bool FormUsed::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client() && event->type() == QEvent::LayoutRequest &&
        !LabelUsed->text().isEmpty())
        LabelUsed->adjustSize();
    // The request is passed on rather than consumed, so the client area still handles it.
    return Form::eventFilter(watched, event);
}

void FormUsed::formActivate()
{
    // Nothing here takes the focus: the keyboard stays with the main window.
    if (FormMontage* main = formMontageIfLoaded()) {
        // Activation comes first, because a widget holds the keyboard only while its window is the
        // active one.
        main->activateWindow();
        main->setFocus(Qt::OtherFocusReason);
    }
}

void FormUsed::focusInEvent(QFocusEvent* event)
{
    Form::focusInEvent(event);
    runEventHandler("Form_GotFocus", [this] { formActivate(); });
}
