// A montage window's print commands.
#include "output/formmontagepicture.h"
#include "output/printpicture.h"

void FormMontagePicture::mnuPrint100_Click()
{
    // The three print commands differ only in the fit, and none passes marker shapes, unlike the
    // source windows' commands.
    printPicture(*PictureFile, PrintFit::Natural);
}

void FormMontagePicture::mnuPrint_Click()
{
    printPicture(*PictureFile, PrintFit::Page);
}

void FormMontagePicture::mnuPrintHalf_Click()
{
    printPicture(*PictureFile, PrintFit::HalfPage);
}
