/*
 * Checks the small functions behind the target display: the status text built from target centres,
 * whole-number formatting, the fold of a number into a 24-bit colour, the three-way area mark and
 * the place of the status strip. The functions are called directly with plain values, so the cases
 * need no form, no fixture and no order among them. Three suites take their rows from tables, and
 * a new case there is one more row.
 */
#include "output/targetstatus.h"

#include <gtest/gtest.h>

namespace {

TEST(TargetStatus, NoVisibleWindowIsASingleBlank)
{
    EXPECT_EQ(targetStatusText({}), QStringLiteral(" "));
}

TEST(TargetStatus, TwoWindowsListSlotAndCentre)
{
    // Outer circles 26 x 26 at (107, 72) and (100, 60).
    const TargetCentre centres[] = {{1, 107 + 13.0f, 72 + 13.0f}, {3, 100 + 13.0f, 60 + 13.0f}};
    // The number after "Image" is the slot stored in the entry, not its place in the array: the
    // second entry prints as Image 3. The centres are 107 + 13 = 120 and 72 + 13 = 85, then 113
    // and 73. Spacing is part of the expected text.
    EXPECT_EQ(targetStatusText(centres),
              QStringLiteral("     Image 1 = 120 , 85    Image 3 = 113 , 73"));
}

struct FormatCase
{
    float v;
    const char* text;
};

class HashZero : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(HashZero, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(formatHashZero(GetParam().v), QString::fromLatin1(GetParam().text));
}

// The halves tell the rounding rules apart: 12.5 must give 13 and -2.5 must give -3, where
// rounding to even would give 12 and -2. The sign survives rounding to nothing, so -0.4 prints as
// "-0".
INSTANTIATE_TEST_SUITE_P(Table, HashZero,
                         ::testing::Values(FormatCase{12.5f, "13"}, FormatCase{-2.5f, "-3"},
                                           FormatCase{13.5f, "14"}, FormatCase{0.0f, "0"},
                                           FormatCase{0.4f, "0"}, FormatCase{-0.4f, "-0"},
                                           FormatCase{12345.4f, "12345"},
                                           FormatCase{-1000.5f, "-1001"}));

struct ColourCase
{
    double in;
    std::uint32_t out;
};

class TargetColour : public ::testing::TestWithParam<ColourCase>
{
};

TEST_P(TargetColour, WrapsModulo2To24)
{
    EXPECT_EQ(targetColorValue(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Table, TargetColour,
                         ::testing::Values(ColourCase{255, 255}, ColourCase{0, 0},
                                           ColourCase{16777215, 16777215}, ColourCase{16777216, 0},
                                           ColourCase{16777471, 255}, ColourCase{-1, 16777215},
                                           ColourCase{2.5, 2}, ColourCase{3.5, 4},
                                           ColourCase{1e12, 0xA51000},
                                           ColourCase{std::nan(""), 0}));

struct ToggleCase
{
    std::array<bool, 3> before;
    int item;
    std::array<bool, 3> after;
};

class DisplayToggle : public ::testing::TestWithParam<ToggleCase>
{
};

TEST_P(DisplayToggle, AtMostOneChecked)
{
    std::array<bool, 3> marks = GetParam().before;
    // The marks are changed in place. Choosing the marked item clears it and leaves none marked;
    // choosing another clears the rest, even from a state with two marks.
    toggleDisplayArea(marks, GetParam().item);
    EXPECT_EQ(marks, GetParam().after);
}

// Items: minimum, maximum, same. The design state has same checked.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayToggle,
    ::testing::Values(ToggleCase{{false, false, true}, kAreaMinimum, {true, false, false}},
                      ToggleCase{{true, false, false}, kAreaMinimum, {false, false, false}},
                      ToggleCase{{false, false, false}, kAreaSame, {false, false, true}},
                      ToggleCase{{false, false, true}, kAreaSame, {false, false, false}},
                      ToggleCase{{true, false, false}, kAreaMaximum, {false, true, false}},
                      ToggleCase{{true, false, true}, kAreaMaximum, {false, true, false}}));

TEST(StatusStrip, PlacementAlongTheBottom)
{
    // The third argument, not the height, sets the distance from the bottom: 11520 - 660 = 10860,
    // though the strip is 225 high. The last argument lifts it further, so 180 in the second call
    // gives 11520 - 225 - 180 = 11115.
    const StripPlacement first = statusStripPlacement(15360, 11520, 660, 225, 0);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.top, 11520 - 660);
    EXPECT_EQ(first.width, 15360);
    EXPECT_EQ(first.height, 225);
    const StripPlacement second = statusStripPlacement(15360, 11520, 225, 225, 3 * 4 * 15);
    EXPECT_EQ(second.top, 11520 - 225 - 180);
}

} // namespace
