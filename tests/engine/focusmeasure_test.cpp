/*
 * Checks the seven per-pixel scoring methods and the lookup that maps a montage position into one
 * picture and scores the pixel there. The Scorer fixture loads three single-colour pictures, so a
 * score tells which picture was read, while the output coordinates tell where. gotFocusMeasure
 * stops at an ignore mark first, then maps and writes the position, and only then gives no score
 * for a negative position or a missing method. The last test pins smoothMontage as a call that
 * leaves pictures and montage bytes unchanged.
 */
#include "engine/focusmeasure.h"

#include <QImage>
#include <array>
#include <gtest/gtest.h>

namespace {

// A colour with its expected score under methods 0 to 6, in that order.
struct PixelCase
{
    int r, g, b;
    std::array<int, 7> scores;
};

TEST(ExposureMethod, ScoreByPixel)
{
    // Method 0 is minus the squared distance from (136, 136, 136), so black gives -3 * 136 * 136 =
    // -55488. Method 1 is the largest channel less the smallest, and method 2 is twice that: (10,
    // 200, 30) gives 190 and 380. Method 3 uses the channel sum; methods 4 to 6 use red, green and
    // blue alone.
    const PixelCase cases[] = {
        {136, 136, 136, {0, 0, 0, 357, 136, 136, 136}},
        {0, 0, 0, {-55488, 0, 0, 0, 0, 0, 0}},
        {255, 255, 255, {-42483, 0, 0, 0, 0, 0, 0}},
        {255, 0, 0, {-(119 * 119 + 136 * 136 * 2), 255, 510, 255, 0, 0, 0}},
        {128, 128, 128, {-192, 0, 0, 381, 128, 128, 128}},
        {137, 0, 245, {-(1 + 136 * 136 + 109 * 109), 245, 490, 382, 118, 0, 10}},
        {127, 128, 128, {-(81 + 64 + 64), 1, 2, 383 - 1, 127, 128, 128}},
        {10, 200, 30, {-(126 * 126 + 64 * 64 + 106 * 106), 190, 380, 240, 10, 55, 30}},
        {0, 136, 255, {-(136 * 136 + 119 * 119), 255, 510, 374, 0, 136, 0}},
        {200, 100, 90, {-(64 * 64 + 36 * 36 + 46 * 46), 110, 220, 375, 55, 100, 90}},
    };
    for (const PixelCase& c : cases)
        for (int m = 0; m < 7; ++m)
            EXPECT_EQ(methodScore(m, c.r, c.g, c.b), c.scores[static_cast<std::size_t>(m)])
                << "method " << m << " pixel " << c.r << "," << c.g << "," << c.b;
}

TEST(ExposureMethod, LinearFocusAroundTheMiddleSum)
{
    struct SumCase
    {
        int r, g, b, score;
    };
    // The score is the smaller of the sum and 765 minus the sum. It peaks at 382 for both 382 and
    // 383, since 765 is odd, and falls to 0 at black and white.
    const SumCase cases[] = {{128, 127, 127, 382},
                             {128, 128, 127, 382},
                             {255, 255, 255, 0},
                             {255, 255, 254, 1},
                             {0, 0, 1, 1}};
    for (const SumCase& c : cases)
        EXPECT_EQ(methodScore(3, c.r, c.g, c.b), c.score) << c.r + c.g + c.b;
}

TEST(ExposureMethod, PreferenceFocusEdges)
{
    // Up to 136 a channel scores its own value, and above that 255 minus the value. The score
    // therefore jumps from 136 down to 118 between 136 and 137. The other channels are set to 9 to
    // show they have no influence.
    const std::array<std::array<int, 2>, 5> cases{
        {{136, 136}, {137, 118}, {0, 0}, {255, 0}, {1, 1}}};
    for (const auto& c : cases) {
        EXPECT_EQ(methodScore(4, c[0], 9, 9), c[1]);
        EXPECT_EQ(methodScore(5, 9, c[0], 9), c[1]);
        EXPECT_EQ(methodScore(6, 9, 9, c[0]), c[1]);
    }
}

TEST(ExposureMethod, CaptionsAndFirstFlag)
{
    EXPECT_EQ(exposureMethodCaption(0), QStringLiteral("3D Color Space Focus"));
    EXPECT_EQ(exposureMethodCaption(3), QStringLiteral("Linear Color Focus"));
    EXPECT_EQ(exposureMethodCaption(6), QStringLiteral("Preference Blue Focus"));
    EXPECT_TRUE(exposureMethodCaption(7).isEmpty());
    MethodFlags flags{};
    EXPECT_EQ(firstMethod(flags), -1);
    // The lowest set index wins, whatever the order of setting; with no flag set the result is -1.
    flags[5] = flags[3] = true;
    EXPECT_EQ(firstMethod(flags), 3);
    EXPECT_EQ(firstMethod(methodFlagsFor(6)), 6);
}

// Three pictures of 16 x 12: picture k is filled with one colour.
class Scorer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Grey 136 scores 0 under method 0, the best it can give, while the red and green pictures
        // score differently under each method used below.
        const QRgb colours[] = {qRgb(136, 136, 136), qRgb(255, 0, 0), qRgb(10, 200, 30)};
        for (int k = 0; k < 3; ++k) {
            m_pictures[static_cast<std::size_t>(k)] = QImage(16, 12, QImage::Format_RGB888);
            m_pictures[static_cast<std::size_t>(k)].fill(colours[k]);
            m_ptrs[static_cast<std::size_t>(k)] = &m_pictures[static_cast<std::size_t>(k)];
        }
        m_pixels.LoadPixels(FullCapture{&m_pictures[0], m_ptrs}, {});
        // The context points at the fixture's own members, so a test can change m_table or
        // m_pixels after SetUp and the next score sees it.
        m_ctx.pixels = &m_pixels;
        m_ctx.offsets = &m_table;
        m_ctx.methodFlags = methodFlagsFor(0);
    }

    // Uses the same picture for the offset and for the pixel, and takes the origin from the table
    // at call time.
    float score(int img, int px = 0, int py = 0)
    {
        // The odd start value would show up in a comparison if the call left the score unwritten.
        float s = 1234;
        gotFocusMeasure(m_ctx, px, py, m_table.originX, m_table.originY, m_outX, m_outY, s, img,
                        img);
        return s;
    }

    std::array<QImage, 3> m_pictures;
    std::array<const QImage*, 3> m_ptrs{};
    ModulePoint m_pixels;
    OffsetTable m_table;
    FocusContext m_ctx;
    int m_outX = -7, m_outY = -7;
};

TEST_F(Scorer, ReadsThePictureAtItsMappedPosition)
{
    EXPECT_EQ(score(1, 3, 4), 0.0f);
    EXPECT_EQ(m_outX, 3);
    EXPECT_EQ(m_outY, 4);
    m_ctx.methodFlags = methodFlagsFor(2);
    EXPECT_EQ(score(2), 510.0f);
    EXPECT_EQ(score(3), 380.0f);
    m_ctx.methodFlags = methodFlagsFor(5);
    EXPECT_EQ(score(3), 55.0f);
}

TEST_F(Scorer, OffsetMapping)
{
    struct MapCase
    {
        int offX, offY, originX, originY, px, py, outX, outY;
        bool scored;
    };
    // X is px + offX - originX, but Y is py + originY - offY, with the sign turned round. The
    // first row gives 120 - 100 = 20 and 90 - 80 = 10. A negative coordinate gives no score, yet
    // it is still written out. Column 20 lies past the 16-pixel picture and still counts as
    // scored.
    const MapCase cases[] = {
        {120, 80, 100, 90, 0, 0, 20, 10, true},   {0, 0, 0, 0, 5, 6, 5, 6, true},
        {97, 50, 97, 50, 10, 3, 10, 3, true},     {104, 50, 97, 50, 0, 3, 7, 3, true},
        {100, 53, 104, 53, 0, -3, -4, -3, false}, {99, 50, 100, 50, 0, 0, -1, 0, false},
        {100, 51, 100, 50, 0, 0, 0, -1, false},   {100, 60, 100, 50, 4, 10, 4, 0, true},
    };
    for (const MapCase& c : cases) {
        // Table entries are 16 bits wide, and brace initialisation rejects an implicit narrowing
        // from int.
        m_table.imageOffsets[2] = {static_cast<std::int16_t>(c.offX),
                                   static_cast<std::int16_t>(c.offY)};
        m_table.originX = static_cast<std::int16_t>(c.originX);
        m_table.originY = static_cast<std::int16_t>(c.originY);
        const float s = score(2, c.px, c.py);
        EXPECT_EQ(m_outX, c.outX);
        EXPECT_EQ(m_outY, c.outY);
        EXPECT_EQ(s == kNoScore, !c.scored) << c.offX << "," << c.offY;
    }
}

TEST_F(Scorer, IgnoredPictureLeavesThePositionAlone)
{
    m_ctx.ignored[1] = true; // picture 2
    m_outX = 55;
    m_outY = 66;
    EXPECT_EQ(score(2, 3, 3), kNoScore);
    EXPECT_EQ(m_outX, 55);
    EXPECT_EQ(m_outY, 66);
    // Picture 12 has no ignore mark: marks only reach picture 10.
    m_ctx.ignored.fill(true);
    m_table.imageOffsets[12] = {4, 0};
    float s = 0;
    // The offset comes from picture 12 and the pixel from picture 1, so X is 1 + 4 = 5 and the
    // grey pixel scores 0.
    gotFocusMeasure(m_ctx, 1, 2, 0, 0, m_outX, m_outY, s, 12, 1);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(m_outX, 5);
    EXPECT_EQ(m_outY, 2);
}

TEST_F(Scorer, OffTheRightOrTopScoresLikeBlack)
{
    const int maxX = m_pixels.sourcePixels().maxX();
    const int maxY = m_pixels.sourcePixels().maxY();
    // Positions past the upper limits are not refused like negative ones; they take the score of
    // (0, 0, 0), which is -55488 under method 0 and 0 under method 1.
    EXPECT_EQ(score(1, maxX + 1, 0), -55488.0f);
    EXPECT_EQ(score(1, 0, maxY + 1), -55488.0f);
    m_ctx.methodFlags = methodFlagsFor(1);
    EXPECT_EQ(score(2, maxX + 5, 0), 0.0f);
}

TEST_F(Scorer, NoMethodScoresNothingButStillMaps)
{
    m_ctx.methodFlags = MethodFlags{};
    // The position is written before the method is looked up, so a caller gets valid coordinates
    // even without a score.
    EXPECT_EQ(score(1, 2, 3), kNoScore);
    EXPECT_EQ(m_outX, 2);
    EXPECT_EQ(m_outY, 3);
    EXPECT_EQ(score(3), kNoScore);
}

TEST_F(Scorer, OffsetOfImgPixelOfImg2)
{
    m_table.imageOffsets[1] = {2, 0};
    float s = 0;
    m_ctx.methodFlags = methodFlagsFor(2);
    // Picture 1 supplies the shift of 2 and picture 3 the colour: 380 is the green picture's
    // method 2 score, where grey would give 0.
    gotFocusMeasure(m_ctx, 0, 0, 0, 0, m_outX, m_outY, s, 1, 3);
    EXPECT_EQ(m_outX, 2);
    EXPECT_EQ(s, 380.0f);
}

TEST(SmoothMontage, ChangesNothing)
{
    QImage picture(8, 8, QImage::Format_RGB888);
    picture.fill(qRgb(1, 2, 3));
    // A deep copy, so a write into the picture could not change the reference as well.
    const QImage before = picture.copy();
    ModulePoint m;
    const std::array<const QImage*, 1> pics{&picture};
    m.LoadPixels(FullCapture{&picture, pics}, {});
    const std::vector<std::uint8_t> store(m.montagePixels().bytes().begin(),
                                          m.montagePixels().bytes().end());
    // Null pointers, a large number and a negative one must all be accepted without touching any
    // pixel.
    smoothMontage(nullptr, nullptr, 999, 0);
    smoothMontage(nullptr, nullptr, 3, -1);
    EXPECT_EQ(picture, before);
    EXPECT_TRUE(std::equal(store.begin(), store.end(), m.montagePixels().bytes().begin()));
}

} // namespace
