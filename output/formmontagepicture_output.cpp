// A montage window's save, clipboard and editor commands.
#include "output/formmontagepicture.h"

void FormMontagePicture::mnuSaveAs_Click() {}
void FormMontagePicture::mnucopy_Click() {}
void FormMontagePicture::mnuEditor_Click() {}
