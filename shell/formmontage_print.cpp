// The main montage's print commands and the printer chooser.
#include "shell/formmontage.h"

void FormMontage::mnuPrint100_Click() {}

void FormMontage::mnuPrint_Click() {}

void FormMontage::mnuPrintHalf_Click() {}

void FormMontage::mnuSelect_Click() {}
