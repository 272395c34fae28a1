/*
 * Checks how text from the settings store becomes a number its holder can take, whatever the text
 * says. The expected pattern is that a leading number is read leniently and then rounded, divided,
 * clamped, wrapped or replaced by zero, depending on the target. Most tests call one conversion
 * directly on a handful of texts; one runs the whole start-up reader with a lambda in place of the
 * store. The tests share no state, so they can run in any order.
 */
#include "shell/preferencesettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct IntCase
{
    QString text;
    std::int16_t value;
};

TEST(StoredValue, Int16RoundsHalvesToEvenAndClamps)
{
    // 32767.5 rounds to the even 32768, one past the type, so the clamp must also hold after
    // rounding. 1e309 is past even a double and still has to end at the limit of its own sign.
    const IntCase cases[] = {
        {"0", 0},           {"1", 1},         {"2.5", 2},         {"3.5", 4},
        {" 7 ", 7},         {"-2.5", -2},     {"abc", 0},         {"", 0},
        {"12abc", 12},      {"40000", 32767}, {"-40000", -32768}, {"1e300", 32767},
        {"32767.5", 32767}, {"1e309", 32767}, {"-1e309", -32768}, {" - 1E999", -32768},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(StoredValue::toInt16(c.text), c.value) << c.text.toStdString();
}

TEST(StoredValue, FlagIsZeroOrOne)
{
    EXPECT_EQ(StoredValue::toFlag("5"), 1);
    EXPECT_EQ(StoredValue::toFlag("-1"), 1);
    EXPECT_EQ(StoredValue::toFlag("0"), 0);
    // A fraction that rounds to 0 counts as off, although it is not zero itself.
    EXPECT_EQ(StoredValue::toFlag("0.4"), 0);
    EXPECT_EQ(StoredValue::toFlag("x"), 0);
}

TEST(StoredValue, SinglesAreDividedAndStayFinite)
{
    EXPECT_FLOAT_EQ(StoredValue::toSingle("90", 100.0), 0.9f);
    EXPECT_FLOAT_EQ(StoredValue::toSingle("25", 10.0), 2.5f);
    EXPECT_FLOAT_EQ(StoredValue::toSingle("0", 100.0), 0.0f);
    EXPECT_FLOAT_EQ(StoredValue::toSingle("none", 100.0), 0.0f);
    EXPECT_TRUE(std::isfinite(StoredValue::toSingle("1e300", 10.0)));
    EXPECT_EQ(StoredValue::toSingle("1e309", 100.0), std::numeric_limits<float>::max());
    EXPECT_EQ(StoredValue::toSingle("-1e309", 10.0), -std::numeric_limits<float>::max());
}

TEST(StoredValue, NumberPastTheRangeOfADoubleReadsAsInfinityNeverThrows)
{
    EXPECT_EQ(StoredValue::number("1e309"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(StoredValue::number("  -1e309xyz"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(StoredValue::number("&H1FFFFFFFF"), std::numeric_limits<double>::infinity());
    // Four hex digits read as a signed 16-bit number, so &HFFFF is -1 and not 65535. The nine
    // digits above need more than 32 bits and count as out of range.
    EXPECT_EQ(StoredValue::number("&HFFFF"), -1.0);
    EXPECT_EQ(StoredValue::number("12.5abc"), 12.5);
    EXPECT_EQ(StoredValue::number("abc"), 0.0);
}

TEST(StoredValue, EveryStartUpKeyPastTheRangeIsClamped)
{
    // Hand-edited to a value no number holds: start-up goes on with the nearest value each
    // holder can take.
    for (const char* text : {"1e309", "-1e309"}) {
        SCOPED_TRACE(text);
        const bool negative = text[0] == '-';
        PreferenceSettings p;
        // The lambda ignores the key, so the same text reaches each holder the reader fills.
        readPreferenceSettings([&](const QString&) { return QString::fromLatin1(text); }, p);
        const std::int16_t end = negative ? -32768 : 32767;
        const float top = (negative ? -1 : 1) * std::numeric_limits<float>::max();
        EXPECT_EQ(p.autoSmooth, end);
        EXPECT_EQ(p.diffFactor, end);
        EXPECT_EQ(p.makeShortcut, end);
        EXPECT_EQ(p.explorerMenu, 1);
        EXPECT_EQ(p.edgeFactor, top);
        EXPECT_EQ(p.focusFactor, top);
        EXPECT_EQ(p.edgefactor2, top);
        EXPECT_EQ(StoredValue::toMethodIndex(QString::fromLatin1(text)), 0);
        EXPECT_EQ(StoredValue::toTargetColor(QString::fromLatin1(text)), 0.0f);
    }
}

TEST(StoredValue, MethodIndexOutsideTheMenuFallsBackToFirst)
{
    const std::pair<QString, int> cases[] = {{"0", 0}, {"3", 3},  {"6", 6}, {"6.4", 6}, {"7", 0},
                                             {"9", 0}, {"-1", 0}, {"x", 0}, {"2.5", 2}};
    for (const auto& [text, index] : cases)
        EXPECT_EQ(StoredValue::toMethodIndex(text), index) << text.toStdString();
}

TEST(StoredValue, TargetColorTakenModulo24Bits)
{
    // 16777471 leaves 255 after one turn of 16777216, and -1 wraps to 16777215. 1e39 is too large
    // for a float, so the remainder has to be taken in double before narrowing.
    const std::pair<QString, float> cases[] = {
        {"255", 255.0f},
        {"16711680", 16711680.0f},
        {"16777215", 16777215.0f},
        {"16777216", 0.0f},
        {"16777471", 255.0f},
        {"-1", 16777215.0f},
        {"0", 0.0f},
        {"x", 0.0f},
        {"1e300", 0.0f},
        {"1e39", static_cast<float>(std::fmod(1e39, 16777216.0))},
        {"1e309", 0.0f},
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(StoredValue::toTargetColor(text), colour) << text.toStdString();
}

} // namespace
