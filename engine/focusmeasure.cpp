#include "engine/focusmeasure.h"

void smoothMontage(QObject* montageWindow, QObject* usedWindow, int index, int manual)
{
    // Smoothing was never made: the hook stays so its callers and the setting keep working.
    (void)montageWindow;
    (void)usedWindow;
    (void)index;
    (void)manual;
}
