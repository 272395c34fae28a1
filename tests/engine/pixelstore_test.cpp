/*
 * Loads generated pictures into a ModulePoint and compares what its readers and painters give back
 * with the pictures themselves. A full capture fills a montage store, read as picture 100, and a
 * source store, read from picture 1 upward, with blocks sized by picture 1. A method capture
 * reuses the stored montage bounds, so it must come after a full one. Blocks hold three bytes a
 * pixel, blue first, with picture row 0 at y = maxY. Other tests drive PixelStore directly for its
 * limits, buffer reuse, views and capture records.
 */
#include "engine/modulepoint.h"
#include "engine/pixelstore.h"
#include "platform/runtime/vberror.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// A picture whose every pixel differs from its neighbours, so a misplaced row shows.
QImage pattern(int w, int h, QImage::Format format = QImage::Format_RGB888, int seed = 0)
{
    // Painted in 32 bits and converted at the end, so each format starts from the same colours.
    // The seed shifts all three channels, which lets pictures of equal size be told apart.
    QImage img(w, h, QImage::Format_RGB32);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            img.setPixel(c, r,
                         qRgb((c * 7 + r + seed) & 255, (c * 3 + r * 11 + seed) & 255,
                              (c + r * 5 + 1 + seed) & 255));
    return img.convertToFormat(format);
}

// Gives the number of the VbError that f raises, or 0 if it returns normally. Other exception
// types are not caught, so a plain std::bad_alloc would fail the test instead of passing for a
// number.
int raisedNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

// A picture size with the block expected for it. maxX and maxY are inclusive bounds, one less than
// the sides after each is rounded up to a multiple of 4, and rowBytes is 3 * (maxX + 1).
struct LayoutCase
{
    int w, h;
    int maxX, maxY;
    std::size_t rowBytes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints "641x479" for a failing
// case instead of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h;
}

// The instantiation below runs as Sizes/StoreLayout, so the plain TESTs that also use the name
// StoreLayout form a separate suite and need not share this fixture.
class StoreLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(StoreLayout, BlockRoundsUpAndPictureSitsTopLeft)
{
    const LayoutCase lc = GetParam();
    const QImage picture = pattern(lc.w, lc.h);
    ModulePoint m;
    const std::array<const QImage*, 1> pics{&picture};
    m.LoadPixels(FullCapture{&picture, pics}, {});

    const PixelStore& s = m.sourcePixels();
    EXPECT_EQ(s.maxX(), lc.maxX);
    EXPECT_EQ(s.maxY(), lc.maxY);
    EXPECT_EQ(s.rowBytes(), lc.rowBytes);
    EXPECT_EQ(s.byteCount(), lc.rowBytes * static_cast<std::size_t>(lc.maxY + 1));

    // Picture row r lands on store row maxY - r; the margin (rows below the picture's bottom
    // row, columns right of its last column) stays 0.
    for (int y = 0; y <= s.maxY(); ++y) {
        const int r = s.maxY() - y;
        for (int x = 0; x <= s.maxX(); ++x) {
            // For 641 x 479, y = 0 gives r = 479, one past the last picture row, and x = 641 to
            // 643 lie past the last column. The test also keeps pixel() from being called with
            // coordinates outside the picture.
            const bool inside = x < lc.w && r < lc.h;
            const QRgb p = inside ? picture.pixel(x, r) : 0;
            ASSERT_EQ(m.PointBlue(x, y, 1), inside ? qBlue(p) : 0) << x << "," << y;
            ASSERT_EQ(m.PointGreen(x, y, 1), inside ? qGreen(p) : 0) << x << "," << y;
            ASSERT_EQ(m.PointRed(x, y, 1), inside ? qRed(p) : 0) << x << "," << y;
        }
    }
}

// 641 x 479 rounds up to 644 x 480, so rows take 644 * 3 = 1932 bytes and both directions have a
// margin. 640 x 480 is already a multiple of 4 each way and has none; 1 x 1 still takes a whole 4
// x 4 block.
INSTANTIATE_TEST_SUITE_P(Sizes, StoreLayout,
                         ::testing::Values(LayoutCase{641, 479, 643, 479, 1932},
                                           LayoutCase{640, 480, 639, 479, 1920},
                                           LayoutCase{1, 1, 3, 3, 12}, LayoutCase{5, 2, 7, 3, 24}));

TEST(StoreLayout, OddPictureTopRowIs479AndBottomRowIs1)
{
    const QImage picture = pattern(641, 479);
    ModulePoint m;
    const std::array<const QImage*, 1> pics{&picture};
    m.LoadPixels(FullCapture{&picture, pics}, {});
    EXPECT_EQ(m.PointRed(0, 479, 1), qRed(picture.pixel(0, 0)));
    // The expected red is (5 * 7 + 478) & 255 = 1. The picture row above gives 512 & 255 = 0 and
    // the margin below is 0 too, so a shift by one row either way fails here.
    EXPECT_EQ(m.PointRed(5, 1, 1), qRed(picture.pixel(5, 478)));
    // Row 0 is margin; the picture's own red there is never 0.
    for (int x = 0; x <= 643; ++x)
        EXPECT_EQ(m.PointRed(x, 0, 1) + m.PointGreen(x, 0, 1) + m.PointBlue(x, 0, 1), 0);
}

TEST(StoreLayout, PreviewOfOddSizeIsPaintedAsStraightRows)
{
    // A 158 x 158 preview gets a 160 x 160 block; a store row written whole shows as one
    // straight row of the picture, 159 - y rows from its top.
    ModulePoint m;
    QImage preview(158, 158, QImage::Format_RGB888);
    preview.fill(Qt::white);
    m.LoadPreviewPixels(preview);
    PixelStore& p = m.previewPixels();
    EXPECT_EQ(p.maxX(), 159);
    EXPECT_EQ(p.maxY(), 159);
    EXPECT_EQ(p.rowBytes(), 480u);

    // Store row 100 is picture row 159 - 100 = 59. The loop writes up to x = 159, so the two
    // margin columns 158 and 159 are filled as well and must not spill into the next picture row
    // when painted.
    const int y = 100;
    std::uint8_t* row = p.row(y, 0);
    for (int x = 0; x <= p.maxX(); ++x) {
        // Blue, green, red in that order: 10, 20, 30 are 0x0A, 0x14, 0x1E, which QRgb shows as
        // 0x1E140A.
        row[3 * x] = 10;
        row[3 * x + 1] = 20;
        row[3 * x + 2] = 30;
    }
    m.DrawPreviewPixels(preview);
    for (int r = 0; r < 158; ++r)
        for (int x = 0; x < 158; ++x) {
            const QRgb px = preview.pixel(x, r);
            if (r == 159 - y)
                ASSERT_EQ(px & 0xFFFFFF, 0x1E140Au) << x;
            else
                ASSERT_EQ(px & 0xFFFFFF, 0xFFFFFFu) << x << "," << r;
        }
}

// 156 is 39 * 4, so rounding up adds nothing and the bounds are 155 both ways.
TEST(StoreLayout, DesignPreviewHasNoMargin)
{
    ModulePoint m;
    m.LoadPreviewPixels(pattern(156, 156));
    EXPECT_EQ(m.previewPixels().maxX(), 155);
    EXPECT_EQ(m.previewPixels().maxY(), 155);
}

TEST(StoreLayout, SmallerPictureTwoLeavesTheRestOfItsBlockZero)
{
    const QImage one = pattern(40, 30);
    const QImage two = pattern(21, 10, QImage::Format_RGB888, 50);
    ModulePoint m;
    const std::array<const QImage*, 2> pics{&one, &two};
    m.LoadPixels(FullCapture{&one, pics}, {});
    const PixelStore& s = m.sourcePixels();
    // Picture 1 sets the block for both slots: 40 x 30 becomes 40 x 32. Picture 2 then covers only
    // y = 31 down to 22 and x = 0 to 20 of its block.
    ASSERT_EQ(s.maxY(), 31);
    for (int y = 0; y <= s.maxY(); ++y)
        for (int x = 0; x <= s.maxX(); ++x) {
            const int r = s.maxY() - y;
            const bool inside = x < 21 && r < 10;
            ASSERT_EQ(m.PointGreen(x, y, 2), inside ? qGreen(two.pixel(x, r)) : 0);
        }
}

TEST(StoreLayout, LargerPictureIsCutAtTheRightAndBottom)
{
    const QImage one = pattern(8, 8);
    const QImage two = pattern(13, 11, QImage::Format_RGB888, 9);
    ModulePoint m;
    const std::array<const QImage*, 2> pics{&one, &two};
    m.LoadPixels(FullCapture{&one, pics}, {});
    // The block is 8 x 8, so its lowest row, y = 0, is row 7 of the larger picture. Rows 8 to 10
    // and columns 8 to 12 have no place in it, and the picture is cut rather than scaled.
    EXPECT_EQ(m.PointRed(7, 0, 2), qRed(two.pixel(7, 7)));
    EXPECT_EQ(m.PointRed(7, 7, 2), qRed(two.pixel(7, 0)));
}

// A picture is read in place only where its rows read exactly as a captured block would:
// in the store's byte order, a whole store row long, and 0 beyond its width.
TEST(StoreViews, OnlyPicturesThatReadAsTheirBlockAreReadInPlace)
{
    const QImage one = pattern(20, 10, QImage::Format_BGR888, 1);
    // 18 pixels wide in rows of 20 pixels' bytes: what lies beyond is 0, or not.
    QImage wideRows(20, 10, QImage::Format_BGR888);
    wideRows.fill(Qt::black);
    // Borrows the buffer of wideRows instead of owning one, so wideRows has to outlive it. A row
    // of 18 pixels uses 54 of the 60 bytes; the last 6 belong to columns 18 and 19 of the wide
    // image.
    QImage narrow(wideRows.bits(), 18, 10, wideRows.bytesPerLine(), QImage::Format_BGR888);
    narrow.fill(qRgb(9, 8, 7));
    QImage junk = wideRows.copy();
    // One non-zero pixel past column 17, in a single row, must be enough to rule out reading in
    // place, so the bytes beyond the width matter in each row.
    junk.setPixel(19, 4, qRgb(5, 5, 5));
    const QImage junkNarrow(junk.constBits(), 18, 10, junk.bytesPerLine(), QImage::Format_BGR888);
    // The shorter picture counts as in place although its block has more rows than it does; the
    // comparison below demands that the absent rows read 0. A picture 17 pixels wide is refused
    // because Qt pads its rows to 52 bytes, short of the 60 of a store row.
    struct Case
    {
        const char* name;
        QImage picture;
        bool inPlace;
    } cases[] = {
        {"same size", pattern(20, 10, QImage::Format_BGR888, 2), true},
        {"wider and taller", pattern(23, 13, QImage::Format_BGR888, 3), true},
        {"shorter", pattern(20, 6, QImage::Format_BGR888, 4), true},
        {"narrower, rows of 0 beyond", narrow, true},
        {"narrower, other bytes beyond", junkNarrow, false},
        {"narrower rows", pattern(17, 10, QImage::Format_BGR888, 5), false},
        {"other byte order", pattern(20, 10, QImage::Format_RGB888, 6), false},
        {"32 bits", pattern(20, 10, QImage::Format_RGB32, 7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModulePoint m;
        ModulePoint copied;
        const std::array<const QImage*, 2> pics{&one, &c.picture};
        m.LoadPixels(FullCapture{&one, pics}, {});
        EXPECT_EQ(m.sourcePixels().isViewed(2), c.inPlace);
        // Read either way, the block is what a capture into a cleared block makes of it.
        PixelStore& s = copied.sourcePixels();
        // The arguments are width, height, last slot and a limit in bytes. This sizing clears the
        // blocks, so whatever captureBlock leaves unwritten is 0 in the reference.
        s.size(20, 10, 2, 1 << 20);
        s.captureBlock(c.picture, 2);
        for (int y = 0; y <= s.maxY(); ++y)
            for (int x = 0; x <= s.maxX(); ++x)
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(m.sourcePixels().channel(ch, x, y, 2), s.channel(ch, x, y, 2))
                        << x << "," << y;
        // The store's own memory holds only what it copied.
        EXPECT_EQ(m.sourcePixels().ownBlockBytes(),
                  (c.inPlace ? 0u : 1u) * m.sourcePixels().blockBytes());
    }
}

TEST(StoreViews, WritingIntoAViewedBlockCopiesItFirst)
{
    const QImage one = pattern(20, 10, QImage::Format_BGR888, 1);
    // copy() duplicates the pixels. A plain assignment would share the buffer, and a stray write
    // through the view could then change both images alike and go unnoticed.
    const QImage before = one.copy();
    ModulePoint m;
    const std::array<const QImage*, 1> pics{&one};
    m.LoadPixels(FullCapture{&one, pics}, {});
    ASSERT_TRUE(m.sourcePixels().isViewed(1));
    // Asking for a writable row is what turns the view into a copy. Byte 0 of row maxY is the blue
    // of the picture's top left pixel.
    m.sourcePixels().row(m.sourcePixels().maxY(), 1)[0] = 77;
    EXPECT_FALSE(m.sourcePixels().isViewed(1));
    EXPECT_EQ(m.PointBlue(0, m.sourcePixels().maxY(), 1), 77);
    // The neighbouring pixel still has its old colour, which shows that the picture's bytes were
    // brought over and not just the written one.
    EXPECT_EQ(m.PointRed(1, m.sourcePixels().maxY(), 1), qRed(one.pixel(1, 0)));
    EXPECT_EQ(one, before);
}

TEST(StoreReaders, ReturnZeroOutsideEveryBound)
{
    ModulePoint m;
    // Before the first capture every reader returns 0.
    for (int pic : {0, 1, 5, 100, 106})
        EXPECT_EQ(m.PointRed(0, 0, pic) + m.PointGreen(0, 0, pic) + m.PointBlue(0, 0, pic), 0);

    QImage white(16, 12, QImage::Format_RGB888);
    white.fill(Qt::white);
    const std::array<const QImage*, 3> pics{&white, &white, &white};
    m.LoadPixels(FullCapture{&white, pics}, {});
    // 16 x 12 needs no margin, so the corner (15, 11) is a white picture pixel and one step
    // further in either direction is already outside.
    const int mx = m.sourcePixels().maxX(), my = m.sourcePixels().maxY();
    struct Probe
    {
        int x, y, picture, expected;
    };
    // Three pictures were captured, so 4 is the first source slot to read 0. 100 is the montage,
    // 106 a method slot nothing has been captured into, and 107 lies past the last slot. The
    // 16-bit extremes must give 0 as well, not wrap round into the block.
    const Probe probes[] = {
        {0, 0, 1, 255},         {mx, my, 3, 255},       {mx + 1, 0, 1, 0}, {0, my + 1, 1, 0},
        {0, 0, 4, 0},           {-1, 0, 1, 0},          {0, -1, 1, 0},     {0, 0, 0, 0},
        {0, 0, -3, 0},          {mx, my, 100, 255},     {mx, my, 106, 0},  {0, 0, 107, 0},
        {mx + 1, 0, 100, 0},    {0, my + 1, 100, 0},    {-1, 5, 100, 0},   {5, -1, 100, 0},
        {-32768, -32768, 1, 0}, {32767, 32767, 100, 0},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(m.PointRed(p.x, p.y, p.picture), p.expected)
            << p.x << "," << p.y << "," << p.picture;
        EXPECT_EQ(m.PointGreen(p.x, p.y, p.picture), p.expected);
        EXPECT_EQ(m.PointBlue(p.x, p.y, p.picture), p.expected);
    }
}

TEST(StoreReaders, MontageSlotGivesEveryChannelOfEveryColumn)
{
    const QImage montage = pattern(10, 6, QImage::Format_BGR888);
    const QImage pic = pattern(10, 6);
    ModulePoint m;
    const std::array<const QImage*, 1> pics{&pic};
    m.LoadPixels(FullCapture{&montage, pics}, {});
    const int my = m.montagePixels().maxY();
    for (int x = 0; x <= m.montagePixels().maxX(); ++x) {
        // The montage is 10 wide in a block of 12, so columns 10 and 11 are margin and read 0
        // through slot 100 too.
        const bool inside = x < 10;
        const QRgb p = inside ? montage.pixel(x, 0) : 0;
        EXPECT_EQ(m.PointRed(x, my, 100), inside ? qRed(p) : 0);
        EXPECT_EQ(m.PointGreen(x, my, 100), inside ? qGreen(p) : 0);
        EXPECT_EQ(m.PointBlue(x, my, 100), inside ? qBlue(p) : 0);
    }
}

TEST(StoreSizing, RaisesBeforeAllocatingAndKeepsTheStore)
{
    PixelStore s(1);
    s.size(8, 8, 2, 1u << 20);
    // A marker byte, the blue of pixel (0, 7) in slot 2, that each refused sizing below must leave
    // at 42.
    s.row(7, 2)[0] = 42;
    struct Case
    {
        int w, h, lastSlot;
        std::size_t limit;
        int number;
    };
    // The store starts at slot 1, so a last slot of 0 is refused. A width of 32769 rounds up past
    // the largest 16-bit bound, with the byte limit lifted so that only the bound can raise. 4000
    // x 3000 x 3 bytes x 30 slots is 1,080,000,000 bytes, over the limit of 104,857,600.
    const Case cases[] = {
        {0, 8, 2, 1u << 20, kErrSubscript},           {8, 0, 2, 1u << 20, kErrSubscript},
        {-5, 8, 2, 1u << 20, kErrSubscript},          {8, 8, 0, 1u << 20, kErrSubscript},
        {32769, 8, 1, ~std::size_t{0}, kErrOverflow}, {4000, 3000, 30, 100u << 20, kErrOutOfMemory},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raisedNumber([&] { s.size(c.w, c.h, c.lastSlot, c.limit); }), c.number)
            << c.w << "x" << c.h;
        EXPECT_EQ(s.maxX(), 7);
        EXPECT_EQ(s.maxSlot(), 2);
        EXPECT_EQ(s.channel(0, 0, 7, 2), 42);
    }
    // The largest 16-bit bound is still accepted.
    EXPECT_EQ(raisedNumber([&] { s.size(32768, 1, 1, 1u << 20); }), 0);
    // 32768 is a multiple of 4, so the bound is exactly 32767. One row rounds up to four, and
    // 32768 * 3 * 4 = 393,216 bytes stay below the limit of 1 << 20.
    EXPECT_EQ(s.maxX(), 32767);
}

TEST(StoreSizing, AllocationFailureBecomesOutOfMemory)
{
    // Beyond what any machine can hand out, with no limit of our own in the way.
    PixelStore s(1);
    const int n = raisedNumber([&] { s.size(32768, 32768, 32767, ~std::size_t{0}); });
    EXPECT_EQ(n, kErrOutOfMemory);
    // A failed allocation must not leave bounds behind that no memory backs.
    EXPECT_FALSE(s.isSized());
}

TEST(StoreSizing, ReusesItsBufferAndClearsIt)
{
    PixelStore s(1);
    s.size(100, 100, 3, 1u << 24);
    const std::uint8_t* before = s.bytes().data();
    s.row(50, 2)[30] = 7;
    // The new blocks need 40 * 20 * 3 * 2 = 4800 bytes and the buffer already holds 90,000, so the
    // address must stay the same.
    s.size(40, 20, 2, 1u << 24);
    EXPECT_EQ(s.bytes().data(), before);
    for (std::uint8_t b : s.bytes())
        ASSERT_EQ(b, 0);
    EXPECT_EQ(s.maxX(), 39);
    EXPECT_EQ(s.maxY(), 19);
}

TEST(FullCapture, NoPictureCannotSizeTheSourceStore)
{
    const QImage montage = pattern(8, 8);
    ModulePoint m;
    // The source blocks take their size from picture 1. With an empty list there is none, and a
    // valid montage picture does not make up for it.
    EXPECT_EQ(raisedNumber([&] { m.LoadPixels(FullCapture{&montage, {}}, {}); }), kErrSubscript);
    EXPECT_EQ(raisedNumber([&] { m.LoadPixels(FullCapture{nullptr, {}}, {}); }), kErrSubscript);
}

TEST(FullCapture, MessagesComeBetweenMontageAndSourceCapture)
{
    const QImage one = pattern(8, 8), two = pattern(9, 8);
    ModulePoint m;
    const std::array<const QImage*, 2> pics{&one, &two};
    std::vector<int> shown;
    // The handler runs inside LoadPixels, when the montage store is ready and the source store has
    // no size yet, so a handler may read the montage but not the sources.
    m.LoadPixels(FullCapture{&one, pics}, [&](const SizeMessage& msg) {
        shown.push_back(msg.picture);
        EXPECT_TRUE(m.montagePixels().isSized());
        EXPECT_FALSE(m.sourcePixels().isSized());
    });
    EXPECT_EQ(shown, std::vector<int>{2});
    // A reported size difference does not end the capture: both pictures are stored once the
    // handler returns.
    EXPECT_EQ(m.sourcePixels().maxSlot(), 2);
}

TEST(MethodCapture, FillsSlots100To106WithTheStoredBounds)
{
    const QImage main = pattern(12, 8);
    ModulePoint m;
    const std::array<const QImage*, 1> pics{&main};
    m.LoadPixels(FullCapture{&main, pics}, {});
    std::vector<QImage> methods;
    for (int w = 0; w < 7; ++w)
        methods.push_back(pattern(12, 8, QImage::Format_RGB888, 20 * w + 3));
    // The addresses are taken only after the vector has its seven images, since a push_back that
    // reallocates would leave earlier pointers dangling.
    std::array<const QImage*, 7> ptrs{};
    for (int w = 0; w < 7; ++w)
        ptrs[static_cast<std::size_t>(w)] = &methods[static_cast<std::size_t>(w)];
    // This overload carries no montage or size of its own. The picture at index w goes to slot 100
    // + w, within the bounds set by the full capture above.
    m.LoadPixels(std::span<const QImage* const>(ptrs));
    for (int w = 0; w < 7; ++w)
        EXPECT_EQ(m.PointBlue(3, 7, 100 + w),
                  qBlue(methods[static_cast<std::size_t>(w)].pixel(3, 0)));
    EXPECT_EQ(m.montagePixels().maxX(), 11);
    EXPECT_EQ(m.PointBlue(3, 7, 107), 0);
}

TEST(MethodCapture, SlotsBeyondTheCapturedOnesReadZeroAndSlot100Stays)
{
    const QImage main = pattern(12, 8);
    ModulePoint m;
    const std::array<const QImage*, 1> pics{&main};
    m.LoadPixels(FullCapture{&main, pics}, {});
    for (int slot = 101; slot <= 106; ++slot)
        EXPECT_EQ(m.PointRed(3, 7, slot), 0);
    const QImage two = pattern(12, 8, QImage::Format_RGB888, 77);
    // A null entry leaves its slot as it was. Slot 100 therefore keeps main, whose red at (3, 0)
    // is 3 * 7 = 21, while slot 101 gets 21 + 77 = 98.
    const std::array<const QImage*, 2> methods{nullptr, &two};
    m.LoadPixels(std::span<const QImage* const>(methods));
    EXPECT_EQ(m.PointRed(3, 7, 100), qRed(main.pixel(3, 0)));
    EXPECT_EQ(m.PointRed(3, 7, 101), qRed(two.pixel(3, 0)));
    EXPECT_EQ(m.PointRed(3, 7, 102), 0);

    // Without an earlier full capture there are no stored bounds to use, so the call raises
    // instead of sizing the store from the pictures.
    ModulePoint fresh;
    EXPECT_EQ(raisedNumber([&] { fresh.LoadPixels(std::span<const QImage* const>(methods)); }),
              kErrSubscript);
}

class RoundTrip : public ::testing::TestWithParam<QImage::Format>
{
};

TEST_P(RoundTrip, CapturePaintLeavesThePictureUnchanged)
{
    // 641 x 479 has a margin both ways, 640 x 480 none, and 3 x 5 takes a 4 x 8 block. Painting
    // must leave the margin out for the picture to come back equal.
    for (const QSize size : {QSize(641, 479), QSize(640, 480), QSize(3, 5)}) {
        QImage picture = pattern(size.width(), size.height(), GetParam());
        const QImage before = picture.copy();
        ModulePoint m;
        const std::array<const QImage*, 1> pics{&picture};
        m.LoadPixels(FullCapture{&picture, pics}, {});
        m.DrawMontagePixels(picture);
        EXPECT_EQ(picture, before);
        m.LoadPreviewPixels(picture);
        m.DrawPreviewPixels(picture);
        EXPECT_EQ(picture, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         ::testing::Values(QImage::Format_RGB888, QImage::Format_BGR888,
                                           QImage::Format_RGB32, QImage::Format_ARGB32));

TEST(RoundTrip, OtherFormatsAreReadAsRgb)
{
    const QImage rgb = pattern(9, 7);
    // Conversion to a colour table may change colours, so the expected values below come from the
    // indexed picture and not from rgb. pixel() looks the colour up, which makes the comparison
    // one of colours, not of table indices.
    const QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8);
    ModulePoint m;
    const std::array<const QImage*, 1> pics{&indexed};
    m.LoadPixels(FullCapture{&indexed, pics}, {});
    EXPECT_EQ(m.PointRed(2, m.sourcePixels().maxY(), 1), qRed(indexed.pixel(2, 0)));
    QImage target = indexed;
    m.DrawMontagePixels(target);
    EXPECT_EQ(target.pixel(4, 3), indexed.pixel(4, 3));
}

} // namespace

// A capture into stores left over from a larger series holds nothing of it: padding,
// margins and the blocks of missing pictures read 0 as in fresh stores.
TEST(ModulePointCapture, ReusedStoresHoldNothingOfTheEarlierSeries)
{
    // 90 x 71 gets a 92 x 72 block, leaving two margin columns and one margin row. Picture 2 is
    // too wide and too short for it, and picture 3 is null, so cutting, padding and an empty block
    // are all covered.
    const QImage montage = pattern(90, 71, QImage::Format_BGR888, 5);
    const QImage one = pattern(90, 71, QImage::Format_BGR888, 6);
    const QImage two = pattern(95, 65, QImage::Format_BGR888, 7);
    const std::vector<const QImage*> pictures{&one, &two, nullptr};
    FullCapture small;
    small.montagePicture = &montage;
    small.pictures = pictures;

    const QImage big = pattern(120, 110, QImage::Format_BGR888, 8);
    const std::vector<const QImage*> bigPictures{&big, &big, &big, &big};
    FullCapture earlier;
    earlier.montagePicture = &big;
    earlier.pictures = bigPictures;

    ModulePoint fresh, reused;
    fresh.LoadPixels(small, {});
    reused.LoadPixels(earlier, {});
    reused.LoadPixels(small, {});

    const auto same = [](const PixelStore& a, const PixelStore& b) {
        // The sizes are compared first because std::equal with three iterators reads as many bytes
        // from b as a has.
        return a.byteCount() == b.byteCount() &&
               std::equal(a.bytes().begin(), a.bytes().end(), b.bytes().begin());
    };
    EXPECT_TRUE(same(std::as_const(fresh).sourcePixels(), std::as_const(reused).sourcePixels()));
    EXPECT_TRUE(same(std::as_const(fresh).montagePixels(), std::as_const(reused).montagePixels()));
}

// A capture of the same series again writes only the blocks whose picture may have changed;
// whatever has changed since, the store ends as a capture into fresh stores would leave it.
TEST(ModulePointCapture, RepeatedCaptureTakesEveryChangeSinceTheLast)
{
    const QImage montage = pattern(64, 48, QImage::Format_BGR888, 1);
    QImage one = pattern(64, 48, QImage::Format_BGR888, 2);
    const QImage two = pattern(64, 48, QImage::Format_BGR888, 3);
    const QImage other = pattern(64, 48, QImage::Format_BGR888, 4);
    // 60 rows instead of 48 make each block larger, which moves the start of slot 2.
    const QImage taller = pattern(64, 60, QImage::Format_BGR888, 5);

    const auto capture = [&](ModulePoint& m, std::vector<const QImage*> pictures) {
        FullCapture in;
        in.montagePicture = &montage;
        in.pictures = pictures;
        m.LoadPixels(in, {});
    };
    // Captures the same list into a new ModulePoint, which can have nothing to skip, and compares
    // the source stores byte by byte.
    const auto sameAsFresh = [&](const ModulePoint& m, std::vector<const QImage*> pictures) {
        ModulePoint fresh;
        capture(fresh, std::move(pictures));
        const PixelStore& a = m.sourcePixels();
        const PixelStore& b = fresh.sourcePixels();
        return a.byteCount() == b.byteCount() &&
               std::equal(a.bytes().begin(), a.bytes().end(), b.bytes().begin());
    };

    ModulePoint m;
    capture(m, {&one, &two});
    capture(m, {&one, &two});
    EXPECT_TRUE(sameAsFresh(m, {&one, &two}));

    // A picture drawn over in place.
    one.setPixel(3, 5, qRgb(1, 2, 3));
    // The QImage object is the same one as before and only its pixels differ, so its address
    // cannot serve as proof that the slot is up to date.
    capture(m, {&one, &two});
    EXPECT_TRUE(sameAsFresh(m, {&one, &two}));

    // Another picture of the same size in a slot.
    capture(m, {&other, &two});
    EXPECT_TRUE(sameAsFresh(m, {&other, &two}));

    // The store's bytes written by someone else.
    std::fill(m.sourcePixels().bytes().begin(), m.sourcePixels().bytes().end(), 0x5a);
    capture(m, {&other, &two});
    EXPECT_TRUE(sameAsFresh(m, {&other, &two}));

    // Blocks moved by a sizing to another picture 1, and back.
    capture(m, {&taller, &two});
    EXPECT_TRUE(sameAsFresh(m, {&taller, &two}));
    capture(m, {&other, &two});
    EXPECT_TRUE(sameAsFresh(m, {&other, &two}));

    // Fewer pictures, then more again: the slot that went and came back is written anew.
    capture(m, {&other});
    capture(m, {&other, nullptr});
    // The null picture must leave slot 2 at 0, without bytes of two from the earlier captures.
    EXPECT_TRUE(sameAsFresh(m, {&other, nullptr}));
    capture(m, {&other, &two});
    EXPECT_TRUE(sameAsFresh(m, {&other, &two}));
}

TEST(StoreCaptureRecord, HeldOnlyWhileTheBlockIsThePictureUnchanged)
{
    const QImage a = pattern(20, 12, QImage::Format_BGR888, 1);
    const QImage b = pattern(20, 12, QImage::Format_BGR888, 2);
    PixelStore s(1);
    s.size(20, 12, 2, 1 << 20);
    // Sizing alone records nothing; only captureBlock ties a slot to a picture.
    EXPECT_FALSE(s.holdsCapture(a, 1));
    s.captureBlock(a, 1);
    EXPECT_TRUE(s.holdsCapture(a, 1));
    EXPECT_FALSE(s.holdsCapture(b, 1));
    EXPECT_FALSE(s.holdsCapture(a, 2));
    EXPECT_FALSE(s.holdsCapture(QImage(), 1));

    // A sizing that keeps the blocks where they are and their bytes keeps the record.
    s.size(20, 12, 2, 1 << 20, PixelStore::Contents::Unwritten);
    EXPECT_TRUE(s.holdsCapture(a, 1));
    s.size(20, 12, 2, 1 << 20);
    EXPECT_FALSE(s.holdsCapture(a, 1));

    s.captureBlock(a, 1);
    // 24 columns make rows of 72 bytes instead of 60. Bytes left in place would no longer line up
    // with the picture, so the record has to go even though nothing was cleared.
    s.size(24, 12, 2, 1 << 20, PixelStore::Contents::Unwritten);
    EXPECT_FALSE(s.holdsCapture(a, 1));

    s.size(20, 12, 2, 1 << 20);
    s.captureBlock(a, 1);
    // capture() overwrites the block without recording its picture, so afterwards the slot is
    // known to hold neither a nor b.
    s.capture(b, 1);
    EXPECT_FALSE(s.holdsCapture(a, 1));
    EXPECT_FALSE(s.holdsCapture(b, 1));

    s.captureBlock(a, 1);
    s.clearBlock(1);
    EXPECT_FALSE(s.holdsCapture(a, 1));

    // A writable row of slot 2 is requested next, and the record of slot 1 must go as well: the
    // store cannot see what is later written through a raw pointer, nor how far it reaches.
    s.captureBlock(a, 1);
    (void)s.row(0, 2);
    EXPECT_FALSE(s.holdsCapture(a, 1));

    s.captureBlock(a, 1);
    // The copy shares its pixels with a until setPixel detaches it, so a keeps matching the record
    // while the altered copy does not.
    QImage changed = a;
    changed.setPixel(0, 0, qRgb(9, 9, 9));
    EXPECT_TRUE(s.holdsCapture(a, 1));
    EXPECT_FALSE(s.holdsCapture(changed, 1));

    s.clear();
    EXPECT_FALSE(s.holdsCapture(a, 1));
}
