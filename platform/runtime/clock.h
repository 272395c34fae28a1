#pragma once

#include <QtGlobal>

// The clocks the program reads. While a FakeClock (fakeclock.h) is alive they read it instead,
// and sleepMs advances it rather than sleeping.

// Seconds since local midnight as the original's Timer gives it: a Single, 0 <= t < 86400.
float secondsSinceMidnight();

// Milliseconds from an arbitrary start; never goes backwards.
qint64 monotonicMs();

// Blocks the thread for ms milliseconds (no events run).
void sleepMs(int ms);
