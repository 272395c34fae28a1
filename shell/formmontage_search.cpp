// The method comparison, the increment searches and the seam score they rank by.
#include "shell/formmontage.h"

float FormMontage::evaluateImage(int increment)
{
    (void)increment;
    return 0.0f;
}

void FormMontage::mnuAllMethods_Click() {}

void FormMontage::mnuEvaluate_Click() {}

void FormMontage::mnuEvaluateAll_Click() {}
