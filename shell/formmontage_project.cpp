// Projects: the properties text, saving and loading a project.
#include "shell/formmontage.h"

void FormMontage::setPropertiesString() {}

void FormMontage::mnuSave_Click() {}

void FormMontage::mnuOpenProject_Click() {}
