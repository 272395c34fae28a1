// The preferences window and the About box.
#include "shell/formmontage.h"

void FormMontage::mnuPreferences_Click() {}

void FormMontage::mnuAbout_Click() {}
