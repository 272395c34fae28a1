// The main montage's output commands: save, clipboard, editor.
#include "shell/formmontage.h"

void FormMontage::mnuJPG_Click() {}

void FormMontage::mnucopy_Click() {}

void FormMontage::mnuEditor_Click() {}
