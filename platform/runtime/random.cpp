/*
 * Steps one 24-bit state shared by every caller; drawing, seeding and the test calls all work on
 * it, without a lock.
 */
#include "platform/runtime/random.h"

#include "platform/runtime/clock.h"

#include <cstring>

namespace {
constexpr std::uint32_t kStartSeed = 0x50000;
std::uint32_t g_state = kStartSeed;
} // namespace

float rnd()
{
    g_state = (g_state * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<float>(g_state) / 16777216.0f;
}

void randomizeFrom(float secondsSinceMidnight)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &secondsSinceMidnight, sizeof bits);
    const std::uint32_t mixed = ((bits & 0xFFFFu) ^ (bits >> 16)) & 0xFFFFu;
    // The low 8 bits stay, so seeding twice from the same time can still give different sequences
    // after different draws.
    g_state = (g_state & 0xFFu) | (mixed << 8);
}

void randomize()
{
    randomizeFrom(secondsSinceMidnight());
}

std::uint32_t randomState()
{
    return g_state;
}

void setRandomState(std::uint32_t state)
{
    g_state = state & 0xFFFFFFu;
}

void resetRandom()
{
    g_state = kStartSeed;
}
