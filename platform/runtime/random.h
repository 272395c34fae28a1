#pragma once

#include <cstdint>

// The original runtime's generator: a 24-bit linear congruential sequence that starts from
// the same seed in every run, so the splash colours and temporary names repeat until the
// program seeds it from the clock. First values: 0.7055475, 0.5334240, 0.5795186.

// Next value r, 0 <= r < 1 (a multiple of 2^-24).
float rnd();

// Seeds from the time of day (secondsSinceMidnight), as the original Randomize does: the
// clock's bits replace the middle 16 bits of the state.
void randomize();
// The same mixing with a given time value (the Single that the clock reads).
void randomizeFrom(float secondsSinceMidnight);

// The 24-bit state; resetRandom() returns to the start-of-program seed (for tests).
std::uint32_t randomState();
void setRandomState(std::uint32_t state);
void resetRandom();
