// "Load Image Files": the series loader.
#include "shell/formmontage.h"

void FormMontage::mnuLoad_Click() {}
