#include "shell/formmontage.h"
void FormMontage::mnuWindow_Click(int) {}
void FormMontage::mnuWindow2_Click(int) {}
