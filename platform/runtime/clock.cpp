/*
 * Answers from the active FakeClock if there is one, otherwise from Qt. Each call looks for the
 * fake again, so one created or destroyed between two calls takes effect at once.
 */
#include "platform/runtime/clock.h"

#include "platform/runtime/fakeclock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

float secondsSinceMidnight()
{
    if (FakeClock* fake = FakeClock::active())
        return static_cast<float>(fake->secondsSinceMidnight());
    const QTime now = QTime::currentTime();
    return static_cast<float>(now.msecsSinceStartOfDay()) / 1000.0f;
}

qint64 monotonicMs()
{
    if (FakeClock* fake = FakeClock::active())
        return fake->monotonicMs();
    // Started by the first call that finds no fake clock, so that call returns about 0.
    static const QElapsedTimer start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return start.elapsed();
}

void sleepMs(int ms)
{
    if (FakeClock* fake = FakeClock::active()) {
        fake->recordSleep(ms);
        return;
    }
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}
