/*
 * Turns stored setting texts into numbers that fit their holders, then fills the preferences from
 * them. Each conversion starts at number(), which may return an infinity; the integer and colour
 * conversions round through roundedValue() first, and each one brings the result into range before
 * it narrows the type.
 */
#include "shell/preferencesettings.h"

#include "platform/runtime/vberror.h"
#include "platform/runtime/vbnumber.h"
#include "shell/settingskeys.h"

#include <cmath>
#include <limits>

namespace StoredValue {

double number(const QString& text)
{
    try {
        return val(text);
    } catch (const VbError&) {
        // Past the range of a double ("1e309"): take it as the infinity of its sign, which
        // every holder then clamps or falls back from like any other out-of-range value.
        const QString t = text.trimmed();
        return t.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                  : std::numeric_limits<double>::infinity();
    }
}

namespace {

double roundedValue(const QString& text)
{
    const double v = number(text);
    // nearbyint follows the current rounding mode, by default halves to even: "2.5" gives 2 and
    // "3.5" gives 4.
    return std::isnan(v) ? 0.0 : std::nearbyint(v);
}

} // namespace

std::int16_t toInt16(const QString& text)
{
    const double v = roundedValue(text);
    // The limits are tested while the value is still a double, because casting one outside the
    // 16-bit range is undefined. "40000" gives 32767, and an infinity ends at a limit too.
    if (v < std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    if (v > std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(v);
}

std::int16_t toFlag(const QString& text)
{
    // Rounding comes before the test, so "0.4" gives 0 while "-1" gives 1.
    return toInt16(text) != 0 ? 1 : 0;
}

float toSingle(const QString& text, double divisor)
{
    double v = number(text) / divisor;
    if (std::isnan(v))
        return 0.0f;
    constexpr double top = std::numeric_limits<float>::max();
    if (v > top)
        v = top;
    if (v < -top)
        v = -top;
    return static_cast<float>(v);
}

int toMethodIndex(const QString& text)
{
    const double v = roundedValue(text);
    // An infinity fails this range test and gives 0 without reaching the cast.
    return (v >= 0 && v <= 6) ? static_cast<int>(v) : 0;
}

float toTargetColor(const QString& text)
{
    constexpr double span = 16777216.0;
    double v = roundedValue(text);
    // fmod of an infinity is NaN, which has to be kept out of the result.
    if (std::isinf(v))
        return 0.0f;
    // fmod keeps the sign of its first argument, so a negative remainder is moved up by one span:
    // -1 becomes 16777215. Whole numbers below 2^24 fit a float exactly.
    v = std::fmod(v, span);
    if (v < 0)
        v += span;
    return static_cast<float>(v);
}

} // namespace StoredValue

void readPreferenceSettings(const std::function<QString(const QString& key)>& read,
                            PreferenceSettings& into)
{
    using namespace SettingsKeys;
    into.autoSmooth = StoredValue::toInt16(read(QLatin1String(kAutoSmooth)));
    into.edgeFactor = StoredValue::toSingle(read(QLatin1String(kEdgeFactor)), 100.0);
    into.focusFactor = StoredValue::toSingle(read(QLatin1String(kFocusFactor)), 100.0);
    into.diffFactor = StoredValue::toInt16(read(QLatin1String(kDiffFactor)));
    into.edgefactor2 = StoredValue::toSingle(read(QLatin1String(kEdgeFactor2)), 10.0);
    into.makeShortcut = StoredValue::toInt16(read(QLatin1String(kShortcut)));
    into.explorerMenu = StoredValue::toFlag(read(QLatin1String(kRightMouse)));
}
