// A source window's print commands.
#include "output/formpicture.h"
#include "output/printpicture.h"

void FormPicture::mnuPrint100_Click()
{
    // All three print commands pass the marker shapes along, because the picture box's own image
    // does not include the circles.
    printPicture(*PictureFile, PrintFit::Natural, &Shape1);
}

void FormPicture::mnuPrint_Click()
{
    printPicture(*PictureFile, PrintFit::Page, &Shape1);
}

void FormPicture::mnuPrintHalf_Click()
{
    printPicture(*PictureFile, PrintFit::HalfPage, &Shape1);
}
