// A source window's print commands.
#include "output/formpicture.h"

void FormPicture::mnuPrint100_Click() {}
void FormPicture::mnuPrint_Click() {}
void FormPicture::mnuPrintHalf_Click() {}
