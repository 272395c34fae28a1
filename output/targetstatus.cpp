/*
 * Computes the strip's text and position, the marker colour and the display-area marks from the
 * arguments alone, keeping nothing between calls.
 */
#include "output/targetstatus.h"

#include <cmath>

QString formatHashZero(float v)
{
    const double r = std::round(static_cast<double>(v)); // halves away from zero
    // Negative zero has its sign bit set but equals 0.0f, so it shows as "0".
    const bool negative = std::signbit(v) && v != 0.0f;
    const QString digits = QString::number(std::fabs(r), 'f', 0);
    return negative ? QStringLiteral("-") + digits : digits;
}

QString targetStatusText(std::span<const TargetCentre> centres)
{
    QString text = QStringLiteral(" ");
    for (const TargetCentre& c : centres) {
        text += QStringLiteral("    Image ") + QString::number(c.slot) + QStringLiteral(" = ") +
                formatHashZero(c.cx) + QStringLiteral(" , ") + formatHashZero(c.cy);
    }
    return text;
}

std::uint32_t targetColorValue(double colour)
{
    // NaN and infinity have no integer value to wrap.
    if (!std::isfinite(colour))
        return 0;
    constexpr double kWrap = 16777216.0;
    double r = std::nearbyint(colour); // default rounding mode: halves to even
    r = std::fmod(r, kWrap);
    // fmod keeps the sign of its first operand: -1 stays -1 and becomes 16777215 here.
    if (r < 0)
        r += kWrap;
    return static_cast<std::uint32_t>(r);
}

void toggleDisplayArea(std::array<bool, 3>& marks, int item)
{
    // The index is not checked, so item must be 0, 1 or 2.
    marks[static_cast<std::size_t>(item)] = !marks[static_cast<std::size_t>(item)];
    if (marks[static_cast<std::size_t>(item)]) {
        for (std::size_t i = 0; i < marks.size(); ++i)
            if (i != static_cast<std::size_t>(item))
                marks[i] = false;
    }
}

StripPlacement statusStripPlacement(int mainWidth, int mainHeight, int stripHeight, int labelHeight,
                                    int lift)
{
    return {0, mainHeight - stripHeight - lift, mainWidth, labelHeight};
}
