/*
 * Checks how the centres of marker circles become per-picture offsets, a montage origin and a
 * montage size for the four display areas. The whole-step tests build circles with at(), hand them
 * to applyDisplayArea with ignore marks, the current size, picture 1's size and a pass counter,
 * then read both the returned AreaResult and the OffsetTable it wrote into. The table also carries
 * values from before the call, so tests seed entries to see what is cleared and what survives.
 * Circles and ignore marks count pictures from 0, while imageOffsets counts them from 1. The
 * remaining tests pin the choice of area, the rounding and the window placement.
 */
#include "engine/displayarea.h"
#include "platform/runtime/vberror.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A 20-pixel circle centred on (x, y).
MarkerCircle at(int x, int y)
{
    // The circle is given by its left, top, width and height, so taking 10 off each coordinate
    // puts the centre back on exactly (x, y).
    return MarkerCircle{x - 10.0, y - 10.0, 20.0, 20.0};
}

// One input area with the montage size, origin, vertical shift and placeAgain flag it must
// produce.
struct AreaCase
{
    const char* name;
    DisplayArea area;
    float w, h;
    int originX, originY, shift;
    bool placeAgain;
};

TEST(DisplayArea, WorkedExample)
{
    const std::vector<MarkerCircle> circles{at(100, 50), at(104, 50), at(97, 53)};
    // The centres span 104 - 97 = 7 columns and 53 - 50 = 3 rows. Minimum takes the span off: 633
    // x 477, cut to the multiples of four 632 x 476. Maximum adds it: 647 x 483 ends on the
    // multiples above, 648 x 484. Minimum and Same take the smallest centres as origin, Maximum
    // the largest, and the row span returns as the shift with opposite signs.
    const AreaCase cases[] = {
        {"minimum", DisplayArea::Minimum, 632, 476, 97, 50, 3, true},
        {"maximum", DisplayArea::Maximum, 648, 484, 104, 53, -3, true},
        {"same", DisplayArea::Same, 640, 480, 97, 50, 0, false},
        {"none", DisplayArea::None, 640, 480, 0, 0, 0, false},
    };
    for (const AreaCase& c : cases) {
        OffsetTable table;
        AreaInput in{c.area, circles, {}, 640, 480, QSize(640, 480), 0};
        const AreaResult r = applyDisplayArea(in, table);
        EXPECT_EQ(r.end, AreaEnd::Go) << c.name;
        EXPECT_EQ(r.montageWidth, c.w) << c.name;
        EXPECT_EQ(r.montageHeight, c.h) << c.name;
        EXPECT_EQ(table.originX, c.originX) << c.name;
        EXPECT_EQ(table.originY, c.originY) << c.name;
        EXPECT_EQ(r.verticalShift, c.shift) << c.name;
        EXPECT_EQ(r.placeAgain, c.placeAgain) << c.name;
        // None zeroes the offsets instead of storing the centres, so these checks hold for the
        // other three areas only.
        if (c.area != DisplayArea::None) {
            EXPECT_EQ(table.imageOffsets[2][0], 104);
            EXPECT_EQ(table.imageOffsets[3][1], 53);
            EXPECT_EQ(table.minOffsetX, 97);
            EXPECT_EQ(table.maxOffsetX, 104);
        }
    }
}

TEST(DisplayArea, NoneClearsEveryOffset)
{
    OffsetTable table;
    // Entry 4 has no circle in this test, which shows that the clearing covers more than the
    // pictures passed in.
    table.imageOffsets[4] = {7, 9};
    table.originX = 5;
    table.minOffsetX = 12;
    const std::vector<MarkerCircle> circles{at(100, 50)};
    const AreaResult r = applyDisplayArea(
        AreaInput{DisplayArea::None, circles, {}, 64, 48, QSize(64, 48), 0}, table);
    EXPECT_EQ(table.imageOffsets[4][0], 0);
    EXPECT_EQ(table.imageOffsets[4][1], 0);
    EXPECT_EQ(table.originX, 0);
    EXPECT_EQ(table.minOffsetX, 12); // the extremes keep their values
    EXPECT_EQ(r.montageWidth, 64);
}

TEST(DisplayArea, Choice)
{
    struct Choice
    {
        bool use, min, max, same;
        DisplayArea area;
    };
    // The first column overrules the rest. When several areas are set, Minimum wins over Maximum
    // and Maximum over Same; with none set the result is None.
    const Choice cases[] = {
        {false, true, true, true, DisplayArea::None},
        {true, false, false, false, DisplayArea::None},
        {true, true, true, true, DisplayArea::Minimum},
        {true, false, true, true, DisplayArea::Maximum},
        {true, false, false, true, DisplayArea::Same},
    };
    for (const Choice& c : cases)
        EXPECT_EQ(chooseDisplayArea(c.use, c.min, c.max, c.same), c.area);
}

TEST(DisplayArea, CircleCentreRoundsHalvesToEven)
{
    EXPECT_EQ(circleCentre(20, 5), 22);   // 22.5
    EXPECT_EQ(circleCentre(21, 5), 24);   // 23.5
    EXPECT_EQ(circleCentre(-13, 5), -10); // -10.5
    EXPECT_EQ(circleCentre(10.2, 20), 20);
    // The centre would be 40010, above the 32767 that a 16-bit offset can hold, so the call throws
    // instead of wrapping.
    EXPECT_THROW(circleCentre(40000, 20), VbError);
}

TEST(DisplayArea, IgnoredPictureKeepsItsEntryAndMovesNoExtreme)
{
    OffsetTable table;
    table.imageOffsets[2] = {500, 400};
    const std::vector<MarkerCircle> circles{at(100, 50), at(10, 5), at(97, 53)};
    IgnoreMarks ignored{};
    // Mark 1 belongs to picture 2, whose table entry is imageOffsets[2]. Were its centre (10, 5)
    // counted, the minimums would drop to 10 and 5. The return value 2 is the number of pictures
    // included.
    ignored[1] = true;
    EXPECT_EQ(fillOffsetTable(table, circles, ignored), 2);
    EXPECT_EQ(table.imageOffsets[2][0], 500);
    EXPECT_EQ(table.imageOffsets[2][1], 400);
    EXPECT_EQ(table.minOffsetX, 97);
    EXPECT_EQ(table.maxOffsetX, 100);
    EXPECT_EQ(table.minOffsetY, 50);
    EXPECT_EQ(table.maxOffsetY, 53);
}

TEST(DisplayArea, PicturesElevenOnAreAlwaysIncluded)
{
    // With every mark set, only pictures 11 and 12 remain. Picture 12 sits at (40, 300) and
    // picture 11 at (100, 100), so the smallest X and the largest Y both come from picture 12.
    std::vector<MarkerCircle> circles(12, at(100, 100));
    circles[11] = at(40, 300);
    IgnoreMarks ignored;
    ignored.fill(true);
    OffsetTable table;
    EXPECT_EQ(fillOffsetTable(table, circles, ignored), 2);
    EXPECT_EQ(table.minOffsetX, 40);
    EXPECT_EQ(table.maxOffsetY, 300);
}

TEST(DisplayArea, ExtremesStartFromTheFirstIncludedPicture)
{
    struct Case
    {
        std::vector<MarkerCircle> circles;
        int minX, maxX, minY, maxY;
    };
    // The first row has minimums above 999, and the second lies wholly below zero, where a maximum
    // started at 0 would never move. A single picture must give equal minimum and maximum.
    const Case cases[] = {
        {{at(1500, 1200), at(1510, 1190)}, 1500, 1510, 1190, 1200},
        {{at(-20, -5), at(-8, -30)}, -20, -8, -30, -5},
        {{at(5, 5)}, 5, 5, 5, 5},
    };
    for (const Case& c : cases) {
        OffsetTable table;
        fillOffsetTable(table, c.circles, {});
        EXPECT_EQ(table.minOffsetX, c.minX);
        EXPECT_EQ(table.maxOffsetX, c.maxX);
        EXPECT_EQ(table.minOffsetY, c.minY);
        EXPECT_EQ(table.maxOffsetY, c.maxY);
    }
    // Right of column 999 the minimum is the real one, and so is the origin.
    OffsetTable table;
    // The span is 4 both ways, so 2000 x 100 shrinks to 1996 x 96, which are already multiples of
    // four.
    const std::vector<MarkerCircle> wide{at(1200, 20), at(1204, 24)};
    const AreaResult r = applyDisplayArea(
        AreaInput{DisplayArea::Minimum, wide, {}, 2000, 100, QSize(2000, 100), 0}, table);
    EXPECT_EQ(table.originX, 1200);
    EXPECT_EQ(r.montageWidth, 1996);
    EXPECT_EQ(r.montageHeight, 96);
}

TEST(DisplayArea, EveryPictureIgnoredRunsTheNoneCase)
{
    IgnoreMarks ignored{};
    ignored[0] = ignored[1] = true;
    const std::vector<MarkerCircle> circles{at(100, 50), at(110, 60)};
    // With no picture included there are no extremes to build an origin from, so each requested
    // area must fall back to None, report that in applied, and keep the size at 640 x 480.
    for (DisplayArea area : {DisplayArea::Minimum, DisplayArea::Maximum, DisplayArea::Same}) {
        OffsetTable table;
        table.imageOffsets[1] = {3, 4};
        const AreaResult r = applyDisplayArea(
            AreaInput{area, circles, ignored, 640, 480, QSize(640, 480), 0}, table);
        EXPECT_EQ(r.end, AreaEnd::Go);
        EXPECT_EQ(r.applied, DisplayArea::None);
        EXPECT_EQ(r.montageWidth, 640);
        EXPECT_EQ(r.montageHeight, 480);
        EXPECT_FALSE(r.placeAgain);
        EXPECT_EQ(table.imageOffsets[1][0], 0);
        EXPECT_EQ(table.originX, 0);
        EXPECT_EQ(r.verticalShift, 0);
    }
}

TEST(DisplayArea, MinimumWithoutAPixelShowsTheMessage)
{
    struct Case
    {
        int x2, y2;
        float w, h;
    };
    // 40 x 30 pictures: a span of 40 leaves no column, 37 leaves Q(3) = 0, 36 leaves 4.
    const Case cases[] = {{140, 50, 0, 28}, {137, 50, 0, 28}, {100, 79, 40, 0}};
    for (const Case& c : cases) {
        OffsetTable table;
        // In the third case the rows span 79 - 50 = 29, leaving 30 - 29 = 1 row, which is cut to
        // 0. The message result still carries the computed size, and the untouched side keeps its
        // value: 30 rows become 28.
        const std::vector<MarkerCircle> circles{at(100, 50), at(c.x2, c.y2)};
        const AreaResult r = applyDisplayArea(
            AreaInput{DisplayArea::Minimum, circles, {}, 40, 30, QSize(40, 30), 0}, table);
        EXPECT_EQ(r.end, AreaEnd::MinimumAreaMessage);
        EXPECT_EQ(r.montageWidth, c.w);
        EXPECT_EQ(r.montageHeight, c.h);
        EXPECT_FALSE(r.placeAgain);
    }
    OffsetTable table;
    const std::vector<MarkerCircle> circles{at(100, 50), at(136, 50)};
    const AreaResult ok = applyDisplayArea(
        AreaInput{DisplayArea::Minimum, circles, {}, 40, 30, QSize(40, 30), 0}, table);
    EXPECT_EQ(ok.end, AreaEnd::Go);
    EXPECT_EQ(ok.montageWidth, 4);
    EXPECT_EQ(minimumAreaMessage().title, QStringLiteral("Change the area from the 'minimum'."));
}

TEST(DisplayArea, LaterPassKeepsTheFirstPassSize)
{
    const std::vector<MarkerCircle> circles{at(100, 50), at(120, 58)};
    // Here 632 x 476 is the size from an earlier pass. Taking the span of 20 off again would
    // shrink the montage on every pass, so pass 2 keeps the size but still refills the table.
    for (DisplayArea area : {DisplayArea::Minimum, DisplayArea::Maximum}) {
        OffsetTable table;
        const AreaResult r =
            applyDisplayArea(AreaInput{area, circles, {}, 632, 476, QSize(640, 480), 2}, table);
        EXPECT_EQ(r.montageWidth, 632);
        EXPECT_EQ(r.montageHeight, 476);
        EXPECT_TRUE(r.placeAgain);
        EXPECT_EQ(table.maxOffsetX, 120); // the extremes are recomputed
        EXPECT_EQ(table.maxOffsetY, 58);
    }
    // A pass counter of 2 stops the resize even when W and H are still picture 1's.
    OffsetTable table;
    const AreaResult r = applyDisplayArea(
        AreaInput{DisplayArea::Minimum, circles, {}, 640, 480, QSize(640, 480), 2}, table);
    EXPECT_EQ(r.montageWidth, 640);
    // Pass 1 still resizes: 640 - 20 = 620.
    const AreaResult first = applyDisplayArea(
        AreaInput{DisplayArea::Minimum, circles, {}, 640, 480, QSize(640, 480), 1}, table);
    EXPECT_EQ(first.montageWidth, 620);
}

TEST(DisplayArea, MaximumBelowOnePixelStopsSilently)
{
    const std::vector<MarkerCircle> circles{at(100, 50)};
    OffsetTable table;
    // Pass 3 keeps the incoming width of 0, and unlike Minimum this area ends without a message.
    const AreaResult r = applyDisplayArea(
        AreaInput{DisplayArea::Maximum, circles, {}, 0, 480, QSize(640, 480), 3}, table);
    EXPECT_EQ(r.end, AreaEnd::SilentStop);
}

TEST(DisplayArea, Quantize)
{
    // The value is first rounded to a whole number, halves to even, then divided by four with the
    // remainder dropped towards zero, and multiplied back. So 2.5 becomes 2 and gives 0, 3.5
    // becomes 4 and gives 4, 486 gives 121 * 4 = 484, and -5 gives -4.
    const std::pair<double, int> cases[] = {{633, 632}, {477, 476}, {650, 648}, {486, 484},
                                            {3, 0},     {4, 4},     {-5, -4},   {-3, 0},
                                            {2.5, 0},   {3.5, 4},   {7.5, 8},   {-7.5, -8}};
    for (const auto& [v, q] : cases)
        EXPECT_EQ(quantize4(v), q) << v;
}

TEST(DisplayArea, Placements)
{
    // The last metric, 15, is the twips per pixel that scales every result; 4 and 3 are counted
    // twice in the width and height, once for each side.
    const PlacementMetrics m{20, 3, 4, 19, 15};
    const TwipsGeometry first = montageWindowPlacement(m, 640, 480, 1024 * 15, 100, 25);
    EXPECT_DOUBLE_EQ(first.width, (8 + 640) * 15);
    EXPECT_DOUBLE_EQ(first.height, (20 + 480 + 6) * 15);
    EXPECT_DOUBLE_EQ(first.left, 1024 * 15 - 648 * 15 - 4 * 15);
    EXPECT_DOUBLE_EQ(first.top, (100 + 25 + 20 + 19) * 15);
    const TwipsGeometry again = montageWindowPlacementAgain(m, 640, 480, 1024 * 15, 100, 25);
    EXPECT_DOUBLE_EQ(again.left, (1024 - 640 - 4) * 15);
    // The first placement subtracts the full width of 648 from 1024, the second only the 640
    // picture columns. That gives 372 and 380 pixels, so the window moves right by 8 pixels, or
    // 120 twips.
    EXPECT_DOUBLE_EQ(again.left - first.left, 2 * 4 * 15);
    EXPECT_DOUBLE_EQ(again.width, first.width);
    EXPECT_DOUBLE_EQ(again.top, first.top);
}

} // namespace
