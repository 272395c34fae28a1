// A source window's save, clipboard and editor commands.
#include "output/formpicture.h"

void FormPicture::mnuSaveAs_Click() {}
void FormPicture::mnucopy_Click() {}
void FormPicture::mnuEditor_Click() {}
