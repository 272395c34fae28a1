/*
 * Limits how often a growing picture is shown by comparing the monotonic clock with the time of
 * the last showing granted.
 */
#include "output/previewrepaints.h"

#include "platform/runtime/clock.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

double screenRefreshHz()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double hz = screen ? screen->refreshRate() : 0.0;
    return hz >= 1.0 ? hz : 60.0;
}

} // namespace

// Rounded down to whole milliseconds: 60 Hz gives 16. The clamp keeps the interval between 1 and
// 1000.
PreviewRepaints::PreviewRepaints(double refreshHz)
    : m_intervalMs(static_cast<qint64>(std::floor(
          1000.0 / std::clamp(refreshHz > 0 ? refreshHz : screenRefreshHz(), 1.0, 1000.0))))
{
}

// A refusal leaves m_last alone, so frequent calls cannot postpone the next showing.
bool PreviewRepaints::due()
{
    const qint64 now = monotonicMs();
    if (m_shown && now - m_last < m_intervalMs)
        return false;
    m_shown = true;
    m_last = now;
    return true;
}
