// "Create Image" and the smoothing step after it.
#include "shell/formmontage.h"

void FormMontage::CommandGo_Click() {}

// The smoothing step leaves the montage as it is.
void FormMontage::mnuSmooth_Click() {}
