#include "engine/chunkmontage.h"
#include "engine/displayarea.h"
#include "engine/focusmeasure.h"
#include "platform/runtime/vberror.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>
#include <span>
#include <vector>

namespace {

const QRgb kCleared = qRgb(1, 2, 3); // the cleared montage and preview pictures

QImage filled(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(colour);
    return img;
}

// No pixel of kCleared, every pixel different along a row and a column.
QImage textured(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            img.setPixel(c, r, qRgb(100 + (c + seed) % 50, 60 + (r * 3 + seed) % 90, 200));
    return img;
}

// A montage run as the Create Image command makes it: cleared montage and preview pictures
// captured with the series, the loop, the montage painted back.
struct MontageRun
{
    std::vector<QImage> pictures;
    float w = 0, h = 0;
    QSize previewSize{156, 156};
    ChunkRun run;

    ModulePoint pixels;
    QImage montage;
    QImage preview;
    std::vector<int> previewRows;
    ChunkRunResult result;

    // Cleared montage and preview, everything captured into the stores, the run sized.
    void capture()
    {
        montage = filled(static_cast<int>(w), static_cast<int>(h), kCleared);
        preview = filled(previewSize.width(), previewSize.height(), kCleared);
        std::vector<const QImage*> ptrs;
        for (const QImage& p : pictures)
            ptrs.push_back(&p);
        pixels.LoadPixels(FullCapture{&montage, ptrs}, {});
        pixels.LoadPreviewPixels(preview);
        run.montageWidth = w;
        run.montageHeight = h;
        run.imageCount = static_cast<int>(pictures.size());
    }

    void go(bool winners = true)
    {
        capture();
        result = runChunkMontage(
            pixels, run, [&](int row) { previewRows.push_back(row); }, winners);
        pixels.DrawMontagePixels(montage);
        pixels.DrawPreviewPixels(preview);
    }
};

TEST(ChunkMontage, OnePictureIsCopiedWhole)
{
    // Whatever the increment and however H meets the store's padding, a single picture comes
    // back unchanged, including its bottom rows.
    struct Case
    {
        int w, h, inc;
    };
    const Case cases[] = {{40, 30, 1}, {40, 30, 7},  {41, 477, 9}, {37, 33, 10},
                          {8, 5, 100}, {64, 64, 16}, {10, 13, 3}};
    for (const Case& c : cases) {
        MontageRun r;
        r.pictures = {textured(c.w, c.h, 5)};
        r.w = static_cast<float>(c.w);
        r.h = static_cast<float>(c.h);
        r.run.increment = c.inc;
        r.run.methodFlags = methodFlagsFor(2);
        r.go();
        EXPECT_EQ(r.montage, r.pictures[0]) << c.w << "x" << c.h << " inc " << c.inc;
    }
}

TEST(ChunkMontage, H477WithIncrement9FillsEveryRow)
{
    MontageRun r;
    r.pictures = {textured(12, 477, 1), textured(12, 477, 2)};
    r.w = 12;
    r.h = 477;
    r.run.increment = 9;
    r.run.methodFlags = methodFlagsFor(0);
    r.go();
    const ChunkGrid g = chunkGrid(r.pixels.montagePixels().maxY(), 12, 477, 9);
    EXPECT_EQ(g.firstRow, 3);
    EXPECT_EQ(g.rowLimit, 479);
    // Every pixel is its own pixel of one of the pictures: a row left out, or filled from
    // another row, matches neither.
    for (int row = 0; row < 477; ++row)
        for (int x = 0; x < 12; ++x)
            ASSERT_TRUE(r.montage.pixel(x, row) == r.pictures[0].pixel(x, row) ||
                        r.montage.pixel(x, row) == r.pictures[1].pixel(x, row))
                << x << "," << row;
    for (int row = 0; row < 477; ++row)
        for (int x = 0; x < 12; ++x)
            ASSERT_NE(r.montage.pixel(x, row) & 0xFFFFFF, kCleared & 0xFFFFFF) << x << "," << row;
}

TEST(ChunkMontage, GridStarts)
{
    struct Case
    {
        int w, h, inc;
        std::vector<int> starts; // columns and rows alike
    };
    const Case cases[] = {{100, 100, 30, {0, 30, 60, 90}},
                          {100, 100, 20, {0, 20, 40, 60, 80}},
                          {100, 100, 100, {0}},
                          {100, 100, 99, {0, 99}}};
    for (const Case& c : cases) {
        const ChunkGrid g = chunkGrid(99, static_cast<float>(c.w), static_cast<float>(c.h), c.inc);
        std::vector<int> rows, cols;
        for (int y = g.firstRow; y <= g.rowLimit; y += c.inc)
            rows.push_back(y);
        for (int x = 0; x <= g.columnLimit; x += c.inc)
            cols.push_back(x);
        EXPECT_EQ(rows, c.starts) << c.inc;
        EXPECT_EQ(cols, c.starts) << c.inc;
    }
    // Partial chunks lie along the top and the right: with the anchors of 100/30 the best
    // picture, every chunk comes from it, the 10-pixel top band and right column too.
    MontageRun r;
    QImage best = filled(100, 100, qRgb(0, 0, 0));
    for (int y : {0, 30, 60, 90})
        for (int x : {0, 30, 60, 90})
            best.setPixel(x, 99 - y, qRgb(136, 136, 136));
    r.pictures = {filled(100, 100, qRgb(255, 255, 255)), best};
    r.w = r.h = 100;
    r.run.increment = 30;
    r.run.methodFlags = methodFlagsFor(0);
    r.go();
    EXPECT_EQ(r.result.columns, 4);
    EXPECT_EQ(r.result.bands, 4);
    EXPECT_EQ(r.result.winners, std::vector<std::uint8_t>(16, 2));
    EXPECT_EQ(r.montage, best);
}

TEST(ChunkMontage, GridIsAnchoredAtThePictureBottomRow)
{
    // H = 30 in a 32-row store: bands start on store rows 2, 12, 22 and the top band is full.
    const ChunkGrid g = chunkGrid(31, 40, 30, 10);
    EXPECT_EQ(g.firstRow, 2);
    EXPECT_EQ(g.rowLimit, 31);
    // A store row count that H fills leaves the grid at row 0.
    EXPECT_EQ(chunkGrid(479, 640, 480, 10).firstRow, 0);
    // A montage taller than its store cannot start below row 0.
    EXPECT_EQ(chunkGrid(99, 100, 140, 10).firstRow, 0);
}

TEST(ChunkMontage, TiesKeepTheLowerPictureNumber)
{
    // Under red focus these score the same everywhere; picture 3 is better in its right half.
    MontageRun r;
    QImage third = filled(40, 20, qRgb(10, 7, 7));
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            third.setPixel(x, y, qRgb(130, 9, 9));
    r.pictures = {filled(40, 20, qRgb(100, 0, 0)), filled(40, 20, qRgb(100, 255, 255)), third};
    r.w = 40;
    r.h = 20;
    r.run.increment = 10;
    r.run.methodFlags = methodFlagsFor(4);
    r.go();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(r.montage.pixel(x, y), x < 20 ? qRgb(100, 0, 0) : qRgb(130, 9, 9));
}

TEST(ChunkMontage, NoMethodCheckedTakesEveryChunkFromPictureOne)
{
    MontageRun r;
    r.pictures = {textured(30, 22, 0), filled(30, 22, qRgb(136, 136, 136)), textured(30, 22, 9)};
    r.w = 30;
    r.h = 22;
    r.run.increment = 4;
    r.run.methodFlags = MethodFlags{};
    r.go();
    EXPECT_EQ(r.montage, r.pictures[0]);
    for (std::uint8_t w : r.result.winners)
        ASSERT_EQ(w, 1);
}

TEST(ChunkMontage, IgnoredPictureNeverWins)
{
    MontageRun r;
    r.pictures = {filled(16, 16, qRgb(136, 136, 136)), textured(16, 16, 3)};
    r.w = r.h = 16;
    r.run.increment = 4;
    r.run.methodFlags = methodFlagsFor(0);
    r.run.ignored[0] = true;
    r.go();
    EXPECT_EQ(r.montage, r.pictures[1]);
}

TEST(ChunkMontage, IgnoredPictureOneWinsOffTheEdgeWithTheLastReportedPosition)
{
    // Picture 2 maps 8 columns left, so its first two chunks of each band fall off its left
    // edge; there picture 1, though ignored, wins the tie of no-scores and is copied with the
    // position the previous scoring call reported.
    MontageRun r;
    r.pictures = {textured(16, 16, 0), textured(16, 16, 30)};
    r.w = r.h = 16;
    r.run.increment = 4;
    r.run.methodFlags = methodFlagsFor(0);
    r.run.ignored[0] = true;
    r.run.offsets.originX = 8;
    r.go();
    const std::vector<std::uint8_t> firstBand(r.result.winners.begin(),
                                              r.result.winners.begin() + 4);
    EXPECT_EQ(firstBand, (std::vector<std::uint8_t>{1, 1, 2, 2}));
    for (int row = 12; row < 16; ++row) { // band 0: the bottom rows
        for (int x = 0; x < 4; ++x)       // the run's first position (0, 0): picture 1 in place
            EXPECT_EQ(r.montage.pixel(x, row), r.pictures[0].pixel(x, row));
        for (int x = 4; x < 8; ++x) // the position (-8, 0): off picture 1, left cleared
            EXPECT_EQ(r.montage.pixel(x, row), kCleared);
        for (int x = 8; x < 16; ++x)
            EXPECT_EQ(r.montage.pixel(x, row), r.pictures[1].pixel(x - 8, row));
    }
}

TEST(ChunkMontage, PreviewRowsOf200RowsIntoThe156Preview)
{
    MontageRun r;
    r.pictures = {textured(200, 200, 4)};
    r.w = r.h = 200;
    r.run.increment = 10;
    r.run.methodFlags = methodFlagsFor(1);
    r.go();
    const std::vector<int> expected{0,  8,  16, 23,  31,  39,  47,  55,  62,  70,
                                    78, 86, 93, 101, 109, 117, 125, 132, 140, 148};
    EXPECT_EQ(r.previewRows, expected);
    EXPECT_EQ(previewRowSequence(199, 155, 200, 10), expected);
    // Filled rows come from the band's bottom row; the others keep the cleared preview.
    const PixelStore& p = r.pixels.previewPixels();
    for (int row = 0; row <= p.maxY(); ++row) {
        const bool filledRow = std::find(expected.begin(), expected.end(), row) != expected.end();
        const QRgb px = r.preview.pixel(10, p.maxY() - row);
        EXPECT_EQ(px == kCleared, !filledRow) << row;
    }
    // Preview row 8 holds montage row 10: preview column p from montage column p / fx.
    const float fx = 155.0f / 199.0f;
    const int mx = static_cast<int>(std::nearbyint(100 / fx));
    EXPECT_EQ(r.preview.pixel(100, 155 - 8), r.montage.pixel(mx, 199 - 10));
}

TEST(ChunkMontage, PreviewRowsOfAThousandRows)
{
    MontageRun r;
    r.pictures = {textured(8, 1000, 2)};
    r.w = 8;
    r.h = 1000;
    r.run.increment = 10;
    r.run.methodFlags = methodFlagsFor(1);
    r.go();
    ASSERT_GE(r.previewRows.size(), 4u);
    EXPECT_EQ(std::vector<int>(r.previewRows.begin(), r.previewRows.begin() + 4),
              (std::vector<int>{0, 2, 3, 5}));
    EXPECT_EQ(r.previewRows, previewRowSequence(999, 155, 1000, 10));
    for (int row : {1, 4})
        EXPECT_EQ(r.preview.pixel(3, 155 - row), kCleared);
    EXPECT_NE(r.preview.pixel(3, 155 - 2), kCleared);
}

TEST(ChunkMontage, MaximumAreaLeavesUncoveredPixelsCleared)
{
    // Two 40 x 40 pictures aligned 5 pixels apart: the maximum area is 48 wide; where neither
    // picture lies, the cleared montage stays.
    const std::vector<MarkerCircle> circles{{10, 10, 20, 20}, {15, 10, 20, 20}};
    OffsetTable table;
    const AreaResult area = applyDisplayArea(
        AreaInput{DisplayArea::Maximum, circles, {}, 40, 40, QSize(40, 40), 0}, table);
    ASSERT_EQ(area.montageWidth, 48);
    ASSERT_EQ(area.montageHeight, 40);
    MontageRun r;
    r.pictures = {filled(40, 40, qRgb(136, 136, 136)), textured(40, 40, 0)};
    r.w = area.montageWidth;
    r.h = area.montageHeight;
    r.run.increment = 1;
    r.run.offsets = table;
    r.run.verticalShift = area.verticalShift;
    r.run.methodFlags = methodFlagsFor(0);
    r.go();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            const QRgb expected = x < 5    ? r.pictures[1].pixel(x, y)
                                  : x < 45 ? qRgb(136, 136, 136)
                                           : kCleared;
            ASSERT_EQ(r.montage.pixel(x, y), expected) << x << "," << y;
        }
}

TEST(ChunkMontage, MinimumAreaAlignsThePictures)
{
    // Picture 2 is picture 1 moved 4 pixels right and 4 down; aligned on the markers, every
    // chunk of the minimum area shows the same scene.
    const QImage scene = textured(60, 60, 7);
    MontageRun r;
    r.pictures = {scene.copy(0, 0, 48, 48), scene.copy(-4, -4, 48, 48)};
    const std::vector<MarkerCircle> circles{{10, 10, 20, 20}, {14, 14, 20, 20}};
    OffsetTable table;
    const AreaResult area = applyDisplayArea(
        AreaInput{DisplayArea::Minimum, circles, {}, 48, 48, QSize(48, 48), 0}, table);
    ASSERT_EQ(area.montageWidth, 44);
    r.w = area.montageWidth;
    r.h = area.montageHeight;
    r.run.increment = 4;
    r.run.offsets = table;
    r.run.verticalShift = area.verticalShift;
    r.run.methodFlags = methodFlagsFor(3);
    r.go();
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            ASSERT_EQ(r.montage.pixel(x, y), scene.pixel(x, y)) << x << "," << y;
    // Both pictures won somewhere, so the alignment was used, not just picture 1.
    EXPECT_NE(std::find(r.result.winners.begin(), r.result.winners.end(), 1),
              r.result.winners.end());
}

TEST(ChunkMontage, StoresChangedDuringAYieldStaySafe)
{
    MontageRun r;
    r.pictures = {textured(64, 64, 1)};
    r.w = r.h = 64;
    r.run.increment = 4;
    r.run.methodFlags = methodFlagsFor(0);
    r.montage = filled(64, 64, kCleared);
    r.preview = filled(156, 156, kCleared);
    std::vector<const QImage*> ptrs{&r.pictures[0]};
    r.pixels.LoadPixels(FullCapture{&r.montage, ptrs}, {});
    r.pixels.LoadPreviewPixels(r.preview);
    r.run.montageWidth = r.run.montageHeight = 64;
    r.run.imageCount = 1;
    int calls = 0;
    runChunkMontage(r.pixels, r.run, [&](int) {
        if (++calls == 3) {
            const QImage small = filled(9, 7, kCleared);
            std::vector<const QImage*> smallPtrs{&small};
            r.pixels.LoadPixels(FullCapture{&small, smallPtrs}, {});
            r.pixels.LoadPreviewPixels(filled(5, 5, kCleared));
        }
    });
    EXPECT_GT(calls, 3);
}

// Noise pictures: every pixel of every picture its own, so any chunk copied from the wrong
// place or picture shows.
QImage noise(int w, int h, unsigned seed)
{
    QImage img(w, h, QImage::Format_RGB888);
    unsigned x = seed * 2654435761u + 1;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            x = x * 1103515245u + 12345u;
            img.setPixel(c, r, qRgb((x >> 8) & 255, (x >> 16) & 255, (x >> 24) & 255));
        }
    return img;
}

// The chunk loop as the montage steps state it, pixel by pixel through the channel readers,
// into a copy of the captured montage block.
std::vector<std::uint8_t> montageByDefinition(const ModulePoint& pixels, const ChunkRun& run)
{
    const PixelStore& m = pixels.montagePixels();
    const std::span<const std::uint8_t> captured = m.bytes().subspan(0, m.blockBytes());
    std::vector<std::uint8_t> out(captured.begin(), captured.end());
    const int inc = run.increment;
    const ChunkGrid g = chunkGrid(m.maxY(), run.montageWidth, run.montageHeight, inc);
    FocusContext ctx;
    ctx.pixels = &pixels;
    ctx.methodFlags = run.methodFlags;
    ctx.ignored = run.ignored;
    ctx.offsets = &run.offsets;
    int outX = 0, outY = 0, bx = 0, by = 0;
    float score = 0;
    const PixelStore& s = pixels.sourcePixels();
    for (int y0 = g.firstRow; y0 <= g.rowLimit; y0 += inc)
        for (int x0 = 0; x0 <= g.columnLimit; x0 += inc) {
            float best = -999999.0f;
            int winner = 0;
            for (int i = 1; i <= run.imageCount; ++i) {
                gotFocusMeasure(ctx, x0, y0 + run.verticalShift, run.offsets.originX,
                                run.offsets.originY, outX, outY, score, i, i);
                if (score > best) {
                    best = score;
                    winner = i;
                    bx = outX;
                    by = outY;
                }
            }
            const int dx = bx - x0, dy = by - y0;
            for (int x = x0; x <= x0 + inc - 1; ++x) {
                const int sx = x + dx;
                if (x > m.maxX() || sx > s.maxX() || sx < 0)
                    continue;
                for (int y = y0; y <= y0 + inc - 1; ++y) {
                    const int sy = y + dy;
                    if (y > m.maxY() || sy > s.maxY() || sy < 0 || winner <= 0)
                        continue;
                    const std::size_t at = m.offset(0, x, y, ModulePoint::kFirstMontageSlot);
                    out[at] = static_cast<std::uint8_t>(pixels.PointBlue(sx, sy, winner));
                    out[at + 1] = static_cast<std::uint8_t>(pixels.PointGreen(sx, sy, winner));
                    out[at + 2] = static_cast<std::uint8_t>(pixels.PointRed(sx, sy, winner));
                }
            }
        }
    return out;
}

TEST(ChunkMontage, MatchesItsDefinitionWithOffsetsIgnoredPicturesAndEveryIncrement)
{
    // Pictures of other sizes than picture 1, offsets that push some chunks off the pictures'
    // edges, a vertical shift (down to where no picture scores the bottom band, which then
    // comes from below picture 1's bottom edge), an ignored picture, and increments that do
    // and do not divide the montage.
    struct Case
    {
        int method;
        int increment;
        int verticalShift;
        bool ignoreFirst;
    };
    const Case cases[] = {{0, 1, 0, false},  {1, 3, 0, false},   {2, 7, 2, false},
                          {3, 10, -3, true}, {4, 4, 1, false},   {5, 13, 0, true},
                          {6, 64, 0, false}, {3, 10, -6, false}, {2, 7, -8, true}};
    for (const Case& c : cases) {
        MontageRun r;
        r.pictures = {noise(57, 43, 1), noise(50, 47, 2), noise(57, 43, 3), noise(61, 40, 4)};
        r.w = 57;
        r.h = 43;
        r.run.increment = c.increment;
        r.run.verticalShift = c.verticalShift;
        r.run.methodFlags = methodFlagsFor(c.method);
        r.run.ignored[0] = c.ignoreFirst;
        r.run.offsets.imageOffsets[1] = {20, 20};
        r.run.offsets.imageOffsets[2] = {27, 15};
        r.run.offsets.imageOffsets[3] = {12, 26};
        r.run.offsets.imageOffsets[4] = {20, 31};
        r.run.offsets.originX = 20;
        r.run.offsets.originY = 20;

        r.capture();
        const std::vector<std::uint8_t> expected = montageByDefinition(r.pixels, r.run);
        const ChunkRunResult result = runChunkMontage(r.pixels, r.run, {}, true);
        // More than one picture won, so the comparison covers the choice as well as the copy
        // (but for the one chunk larger than the montage).
        if (c.increment < 57) {
            ASSERT_NE(std::count(result.winners.begin(), result.winners.end(), result.winners[0]),
                      static_cast<long>(result.winners.size()))
                << "increment " << c.increment;
        }
        const std::span<const std::uint8_t> made =
            r.pixels.montagePixels().bytes().subspan(0, expected.size());
        ASSERT_TRUE(std::equal(made.begin(), made.end(), expected.begin()))
            << "method " << c.method << ", increment " << c.increment;
    }
}

// Every method at the increments a user meets (1 for a new user, 3, and 10, the usual),
// plain and with an ignored first picture and offsets, on pictures large enough for the
// bands to be scored on many threads at once: each montage and each preview row as the
// pixel-by-pixel definition makes them.
TEST(ChunkMontage, EveryMethodAtIncrements1And3And10MatchesItsDefinition)
{
    struct Variant
    {
        bool ignoreFirst;
        bool offsets;
        int shiftBelow; // bands shifted below every picture's bottom edge but the ignored one
        bool allLeft;   // every picture but the ignored one starts right of the first chunks
    };
    for (int method = 0; method < kExposureMethodCount; ++method)
        for (const int increment : {1, 3, 10})
            for (const Variant v : {Variant{false, false, 0, false}, Variant{true, true, 0, false},
                                    Variant{true, true, 2, false}, Variant{true, true, 0, true}}) {
                MontageRun r;
                // Pictures the store reads in place (24-bit blue-green-red rows at least a
                // store row long) and pictures it copies.
                const auto bgr = [](const QImage& p) {
                    return p.convertToFormat(QImage::Format_BGR888);
                };
                r.pictures = {bgr(noise(92, 71, 11)), bgr(noise(92, 71, 12)),
                              bgr(noise(88, 75, 13)), noise(92, 71, 14), bgr(noise(95, 69, 15))};
                r.w = 92;
                r.h = 71;
                r.run.increment = increment;
                r.run.methodFlags = methodFlagsFor(method);
                r.run.ignored[0] = v.ignoreFirst;
                if (v.offsets) {
                    r.run.offsets.imageOffsets[1] = {30, 30};
                    r.run.offsets.imageOffsets[2] = {37, 24};
                    r.run.offsets.imageOffsets[3] = {22, 36};
                    r.run.offsets.imageOffsets[4] = {30, 41};
                    r.run.offsets.imageOffsets[5] = {26, 30};
                    r.run.offsets.originX = 30;
                    r.run.offsets.originY = 30;
                    if (v.allLeft) {
                        // The first column of chunks lies left of every picture but the
                        // ignored one: picture 1 wins it with the position carried from the
                        // chunk before, the last of the band below.
                        r.run.offsets.imageOffsets[2] = {22, 24};
                        r.run.offsets.imageOffsets[4] = {28, 41};
                    }
                    // Shifted down far enough, the first bands lie below every picture: the
                    // ignored picture 1 wins them with the position carried from the chunk
                    // before, the last one of the band below for a band's first chunk.
                    r.run.verticalShift = v.shiftBelow ? -(increment + 8) : -2;
                }
                r.capture();
                ASSERT_TRUE(r.pixels.sourcePixels().isViewed(1));
                ASSERT_FALSE(r.pixels.sourcePixels().isViewed(3));
                ASSERT_TRUE(r.pixels.sourcePixels().isViewed(5));
                const std::vector<std::uint8_t> expected = montageByDefinition(r.pixels, r.run);
                std::vector<int> rows;
                std::vector<std::vector<std::uint8_t>> previewRows;
                runChunkMontage(r.pixels, r.run, [&](int row) {
                    rows.push_back(row);
                    const std::uint8_t* p = std::as_const(r.pixels).previewPixels().row(row, 0);
                    previewRows.emplace_back(p, p + r.pixels.previewPixels().rowBytes());
                });
                const std::span<const std::uint8_t> made =
                    std::as_const(r.pixels).montagePixels().bytes().subspan(0, expected.size());
                ASSERT_TRUE(std::equal(made.begin(), made.end(), expected.begin()))
                    << "method " << method << ", increment " << increment << ", ignored "
                    << v.ignoreFirst;
                // Each preview row, when it is shown, is the definition's: the band's bottom
                // montage row, column p from montage column p / fx.
                ASSERT_EQ(rows,
                          previewRowSequence(r.pixels.montagePixels().maxY(),
                                             r.pixels.previewPixels().maxY(), r.h, increment));
                const PixelStore& m = r.pixels.montagePixels();
                const PixelStore& pv = r.pixels.previewPixels();
                const float fx = float(pv.maxX()) / float(m.maxX());
                const float fy = float(pv.maxY()) / float(m.maxY());
                const ChunkGrid g = chunkGrid(m.maxY(), r.w, r.h, increment);
                std::size_t shown = 0;
                int last = -999;
                for (int y0 = g.firstRow; y0 <= g.rowLimit; y0 += increment) {
                    const int row = previewRowOf(y0, fy);
                    if (row == last)
                        continue;
                    last = row;
                    for (int p = 0; p <= pv.maxX(); ++p) {
                        const int mx = static_cast<int>(roundHalfEven(float(p) / fx));
                        const std::size_t at = m.offset(0, mx, y0, ModulePoint::kFirstMontageSlot);
                        ASSERT_EQ(previewRows[shown][3 * std::size_t(p) + 1], expected[at + 1])
                            << "method " << method << ", increment " << increment << ", row "
                            << row;
                    }
                    ++shown;
                }
            }
}

TEST(ChunkMontage, Refusals)
{
    ModulePoint pixels;
    ChunkRun run;
    run.increment = 0;
    EXPECT_THROW(runChunkMontage(pixels, run, {}), VbError);
    run.increment = 10;
    try {
        runChunkMontage(pixels, run, {});
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), kErrSubscript);
    }
}

} // namespace
