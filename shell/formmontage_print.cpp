// The main montage's print commands and the printer chooser.
#include "output/picturewindows.h"
#include "output/printpicture.h"
#include "output/pselect.h"
#include "platform/forms/msgbox.h"
#include "shell/formmontage.h"

namespace {

// The three print commands share this check and differ only in the fit they pass. A montage whose
// window is hidden counts as none, and the picture is not touched then.
void printMainMontage(PrintFit fit)
{
    if (!mainMontageWindowVisible()) {
        msgBox(QStringLiteral("You have not got a Montage image to print."), vbCritical,
               QStringLiteral("Make one, then try again"));
        return;
    }
    printPicture(*mainMontageWindow().PictureFile, fit);
}

} // namespace

void FormMontage::mnuPrint100_Click()
{
    printMainMontage(PrintFit::Natural);
}

void FormMontage::mnuPrint_Click()
{
    printMainMontage(PrintFit::Page);
}

void FormMontage::mnuPrintHalf_Click()
{
    printMainMontage(PrintFit::HalfPage);
}

// Needs no montage, so a printer can be chosen before one is made.
void FormMontage::mnuSelect_Click()
{
    printerChooser().showModal(this);
}
