#pragma once

#include <QtGlobal>

// Replaces the clocks of clock.h while it lives (one at a time). Time moves only through
// advanceMs() and the program's own sleepMs() calls, so waits run without real sleeping.
class FakeClock
{
public:
    explicit FakeClock(double secondsSinceMidnight = 12 * 3600.0);
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void advanceMs(qint64 ms);
    void setSecondsSinceMidnight(double seconds);

    double secondsSinceMidnight() const;
    qint64 monotonicMs() const { return m_monotonicMs; }
    qint64 totalSleptMs() const { return m_sleptMs; }
    int sleepCalls() const { return m_sleepCalls; }

    // Used by clock.cpp.
    static FakeClock* active();
    void recordSleep(int ms);

private:
    qint64 m_dayMs; // milliseconds since midnight, kept in [0, 86400000)
    qint64 m_monotonicMs = 0;
    qint64 m_sleptMs = 0;
    int m_sleepCalls = 0;
    FakeClock* m_previous;
};
