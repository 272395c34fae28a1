// The main montage's output commands: save, clipboard, editor, print, printer choice.
#include "shell/formmontage.h"

void FormMontage::mnuJPG_Click() {}

void FormMontage::mnucopy_Click() {}

void FormMontage::mnuEditor_Click() {}

void FormMontage::mnuPrint100_Click() {}

void FormMontage::mnuPrint_Click() {}

void FormMontage::mnuPrintHalf_Click() {}

void FormMontage::mnuSelect_Click() {}
