/*
 * Shows a small tool window with one sunken picture box for previews. Its first show after a reset
 * centres it on the main form, and later shows leave it where it is. Resetting to the design state
 * clears both the picture and the placement mark, so the next show centres it again.
 */
#include "output/formpreview.h"

#include "platform/forms/picturebox.h"
#include "shell/formmontage.h"
#include "shell/windowmenus.h"

#include <QFrame>

FormPreview::FormPreview() : Form(QStringLiteral("FormPreview"))
{
    setCaption(designCaption());
    // Small title bar with a close button, neither sizable nor maximisable; owned, so not
    // in the taskbar.
    setBorderStyle(BorderStyle::FixedToolWindow);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setClientSizeTwips(2610, 2610);

    PicturePreviewFrame = new QFrame(client());
    PicturePreviewFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PicturePreviewFrame->setLineWidth(2);
    placeTwips(PicturePreviewFrame, 120, 120, 2400, 2400);
    const int border = 2;
    PicturePreview = addControl(new PictureBox(PicturePreviewFrame, PictureBox::SizeMode::Fixed),
                                QStringLiteral("PicturePreview"));
    // The box is inset by the border on each side so that the sunken edge stays visible: a
    // 160-pixel frame holds a 156-pixel box.
    PicturePreview->setGeometry(border, border, PicturePreviewFrame->width() - 2 * border,
                                PicturePreviewFrame->height() - 2 * border);
    PicturePreview->setBackColor(0xE0E0E0);
    PicturePreview->setToolTip(QStringLiteral("Preview of the final picture"));
    PicturePreview->cls();

    // The first show of each load places the window centred on its owner.
    connect(this, &Form::shown, this, [this] { centreOnOwnerOnce(); });
    finishDesign();
}

FormPreview::~FormPreview() = default;

QString FormPreview::designCaption()
{
    return QStringLiteral("Preview");
}

void FormPreview::centreOnOwnerOnce()
{
    if (m_placed)
        return;
    // Set before the owner is checked, so a show without a loaded main form also uses up the one
    // placement.
    m_placed = true;
    const FormMontage* owner = formMontageIfLoaded();
    if (!owner)
        return;
    // Half the width difference is added to the owner's left: 1000 + (8000 - 3000) / 2 gives 3500.
    const double left = owner->leftTwips() + (owner->widthTwips() - widthTwips()) / 2;
    const double top = owner->topTwips() + (owner->heightTwips() - heightTwips()) / 2;
    moveTwips(left, top);
}

void FormPreview::applyDesignState()
{
    m_placed = false;
    PicturePreview->cls();
}

void FormPreview::formUnload(int& cancel)
{
    (void)cancel; // never cancels the closing
    removePreviewWindowEntry();
}
