/*
 * Simulates a clock that moves only by explicit calls. Each instance becomes the active one and
 * puts its predecessor back when destroyed, so nested clocks must be destroyed in reverse order of
 * creation.
 */
#include "platform/runtime/fakeclock.h"

#include <cmath>

namespace {
constexpr qint64 kDayMs = 86400000;
FakeClock* g_active = nullptr;
} // namespace

FakeClock::FakeClock(double secondsSinceMidnight) : m_dayMs(0), m_previous(g_active)
{
    setSecondsSinceMidnight(secondsSinceMidnight);
    g_active = this;
}

FakeClock::~FakeClock()
{
    g_active = m_previous;
}

FakeClock* FakeClock::active()
{
    return g_active;
}

void FakeClock::advanceMs(qint64 ms)
{
    if (ms < 0)
        ms = 0; // a monotonic clock never goes back
    m_monotonicMs += ms;
    // The time of day wraps at midnight while m_monotonicMs runs on.
    m_dayMs = (m_dayMs + ms) % kDayMs;
}

void FakeClock::setSecondsSinceMidnight(double seconds)
{
    const qint64 ms = static_cast<qint64>(std::llround(seconds * 1000.0));
    // Adding a day brings negative remainders into range: -1 second becomes 86399000 ms.
    m_dayMs = ((ms % kDayMs) + kDayMs) % kDayMs;
}

double FakeClock::secondsSinceMidnight() const
{
    return static_cast<double>(m_dayMs) / 1000.0;
}

void FakeClock::recordSleep(int ms)
{
    ++m_sleepCalls;
    if (ms > 0) {
        m_sleptMs += ms;
        advanceMs(ms);
    }
}
