/*
 * Pins down the fixed 125-colour table and the way a picture becomes rows of 8-bit indices. An
 * index is r + 5 * g + 25 * b with levels from 0 to 4, and level() picks the nearest of 0, 64,
 * 128, 192 and 255. GifPixelSource applies that mapping to the RGB formats tried here, while 8-bit
 * indexed and grey pictures keep their own indices.
 */
#include "output/gifhalftone.h"
#include "output/gifpixelsource.h"

#include <gtest/gtest.h>

TEST(GifHalftone, TableHoldsTheFiveLevelGridThenBlack)
{
    const auto t = GifHalftone::createHalftoneTable();
    struct Entry
    {
        int index, r, g, b;
    };
    // Entry 83 has level 3 in red, 1 in green and 3 in blue: 3 + 5 * 1 + 25 * 3 = 83.
    for (const Entry& e : {Entry{0, 0, 0, 0}, Entry{1, 64, 0, 0}, Entry{4, 255, 0, 0},
                           Entry{5, 0, 64, 0}, Entry{25, 0, 0, 64}, Entry{62, 128, 128, 128},
                           Entry{83, 192, 64, 192}, Entry{124, 255, 255, 255}}) {
        EXPECT_EQ(t[3 * e.index], e.r) << e.index;
        EXPECT_EQ(t[3 * e.index + 1], e.g) << e.index;
        EXPECT_EQ(t[3 * e.index + 2], e.b) << e.index;
    }
    for (int i = 125; i < 256; ++i)
        EXPECT_TRUE(t[3 * i] == 0 && t[3 * i + 1] == 0 && t[3 * i + 2] == 0) << i;
}

TEST(GifHalftone, EachPrimaryGoesToItsNearestLevelTiesDarker)
{
    struct Case
    {
        int value, level;
    };
    // 32, 96 and 160 lie midway between two levels and go to the lower one. The last gap is only
    // 63 wide, so 224 is no tie: it is 31 from 255 and 32 from 192.
    for (const Case& c :
         {Case{0, 0}, Case{32, 0}, Case{33, 1}, Case{64, 1}, Case{96, 1}, Case{97, 2}, Case{160, 2},
          Case{161, 3}, Case{223, 3}, Case{224, 4}, Case{255, 4}})
        EXPECT_EQ(GifHalftone::level(c.value), c.level) << c.value;
}

TEST(GifHalftone, EveryColourMapsBelow125AndToItsNearestEntry)
{
    const auto t = GifHalftone::createHalftoneTable();
    int worst = 0;
    for (int c = 0; c < (1 << 24); ++c) {
        const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = c >> 16;
        const int i = GifHalftone::index(r, g, b);
        // An index of 125 or more would select one of the black filler entries.
        ASSERT_LT(i, 125) << r << "," << g << "," << b;
        worst = std::max({worst, std::abs(t[3 * i] - r), std::abs(t[3 * i + 1] - g),
                          std::abs(t[3 * i + 2] - b)});
    }
    EXPECT_EQ(worst, 32); // half the widest gap between levels
}

TEST(GifPixelSource, TwentyFourBitLayoutsGiveTheSameIndices)
{
    QImage rgb32(64, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 64; ++x)
            rgb32.setPixel(x, y, qRgb(x * 4, (x * 37 + y * 50) % 256, 255 - x * 3));
    for (QImage::Format f : {QImage::Format_RGB32, QImage::Format_RGB888,
                             QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB16}) {
        const QImage img = rgb32.convertToFormat(f);
        GifPixelSource src(img);
        ASSERT_TRUE(src.halftone()) << f;
        EXPECT_EQ(src.colourTable(), GifHalftone::createHalftoneTable());
        for (int y = 0; y < 3; ++y) {
            const std::uint8_t* row = src.row(y);
            for (int x = 0; x < 64; ++x) {
                // The expected colour comes from the converted image, because RGB16 has already
                // lost low bits of the original.
                const QRgb p = img.pixel(x, y);
                ASSERT_EQ(row[x], GifHalftone::index(qRed(p), qGreen(p), qBlue(p)))
                    << f << " at " << x << "," << y;
            }
        }
    }
}

TEST(GifPixelSource, EightBitPicturesKeepTheirOwnTableAndIndices)
{
    QImage pal(4, 1, QImage::Format_Indexed8);
    pal.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
    const uchar idx[4] = {1, 0, 1, 1};
    std::copy(idx, idx + 4, pal.scanLine(0));
    GifPixelSource src(pal);
    EXPECT_FALSE(src.halftone());
    const auto& t = src.colourTable();
    EXPECT_EQ((std::vector<int>{t[0], t[1], t[2], t[3], t[4], t[5]}),
              (std::vector<int>{1, 2, 3, 200, 100, 50}));
    for (int i = 6; i < 768; ++i)
        ASSERT_EQ(t[i], 0) << "entries the palette lacks are black";
    EXPECT_TRUE(std::equal(idx, idx + 4, src.row(0)));

    // Grayscale8 carries no colour table, so the source has to supply a grey ramp; the check reads
    // the green byte of entry 77.
    QImage grey(3, 1, QImage::Format_Grayscale8);
    grey.scanLine(0)[0] = 0;
    grey.scanLine(0)[1] = 77;
    grey.scanLine(0)[2] = 255;
    GifPixelSource g(grey);
    EXPECT_FALSE(g.halftone());
    EXPECT_EQ(g.colourTable()[3 * 77 + 1], 77);
    EXPECT_EQ(g.row(0)[1], 77);
}
