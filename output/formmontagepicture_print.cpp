// A montage window's print commands.
#include "output/formmontagepicture.h"

void FormMontagePicture::mnuPrint100_Click() {}
void FormMontagePicture::mnuPrint_Click() {}
void FormMontagePicture::mnuPrintHalf_Click() {}
