#include "engine/seamscore.h"
#include "platform/runtime/vberror.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kSlot = 100;
const double kWhiteOnBlack = std::sqrt(3.0 * 255 * 255); // about 441.67

// Colour of the montage pixel in column x, row b counted up from the picture's bottom row
// (the grid's own coordinates).
using Painter = std::function<QRgb(int x, int b)>;

// A montage store holding one w x h picture in slot 100, as a capture leaves it: the picture
// at the top-left of a block rounded up to multiples of 4.
PixelStore montageStore(int w, int h, const Painter& paint)
{
    QImage picture(w, h, QImage::Format_RGB888);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, r, paint(x, h - 1 - r));
    PixelStore store(kSlot);
    store.size(w, h, kSlot, std::size_t(1) << 30);
    store.capture(picture, kSlot);
    return store;
}

Painter uniform(QRgb c)
{
    return [c](int, int) { return c; };
}

float score(int w, int h, const Painter& paint, int inc)
{
    return seamScore(montageStore(w, h, paint), kSlot, float(w), float(h), inc);
}

struct SeamCase
{
    const char* what;
    int w, h, inc;
    Painter paint;
    double expected;
};

TEST(SeamScore, Table)
{
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const auto whereWhite = [=](std::function<bool(int, int)> isWhite) -> Painter {
        return [=](int x, int b) { return isWhite(x, b) ? white : black; };
    };
    const SeamCase cases[] = {
        {"no wider than inc", 10, 40, 10, whereWhite([](int x, int) { return x % 2 == 0; }), 0},
        {"no higher than inc", 40, 10, 10, whereWhite([](int x, int) { return x % 2 == 0; }), 0},
        // One row of chunks, anchored at the picture's bottom row: the jump below the top row
        // is the horizontal seam of both chunks, 16 of their 32 samples.
        {"inc + 1 high", 21, 11, 10, whereWhite([](int, int b) { return b == 10; }),
         kWhiteOnBlack / 2},
        {"uniform", 64, 48, 10, uniform(qRgb(90, 140, 200)), 0},
        {"uniform, odd size", 63, 47, 7, uniform(qRgb(90, 140, 200)), 0},
        // One sampled chunk, 8 of its 16 samples across the jump.
        {"20 x 20 jump", 20, 20, 10, whereWhite([](int x, int) { return x >= 10; }),
         kWhiteOnBlack / 2},
        // Offsets 0, 0, 0, 0, 1, 1, 1, 1: only the four samples at offset 1 on each edge
        // reach the top-right pixel.
        {"inc 1", 2, 2, 1, whereWhite([](int x, int b) { return x == 1 && b == 1; }),
         kWhiteOnBlack / 2},
        // Columns 20 to 24 and rows 20 to 24 are partial chunks: not sampled, not counted.
        {"partial column", 25, 11, 10, whereWhite([](int x, int) { return x < 10 || x == 24; }),
         kWhiteOnBlack / 4},
        {"partial row", 11, 25, 10, whereWhite([](int, int b) { return b < 10 || b == 24; }),
         kWhiteOnBlack / 4},
        {"inc 0", 20, 20, 0, whereWhite([](int x, int) { return x >= 10; }), 0},
        {"inc below 0", 20, 20, -3, whereWhite([](int x, int) { return x >= 10; }), 0},
    };
    for (const SeamCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(score(c.w, c.h, c.paint, c.inc), c.expected, 1e-3);
    }
}

TEST(SeamScore, TheJumpOfTwentyByTwentyIsHalfTheLargestDistance)
{
    const float s = score(
        20, 20, [](int x, int) { return x >= 10 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); }, 10);
    EXPECT_NEAR(s, 220.84, 0.005);
}

TEST(SeamScore, AnUnfilledStoreScoresZero)
{
    const PixelStore empty(kSlot);
    EXPECT_EQ(seamScore(empty, kSlot, 640, 480, 10), 0.0f);
    // A slot the store does not hold reads as black too.
    const PixelStore one = montageStore(
        40, 40, [](int x, int) { return x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); });
    EXPECT_EQ(seamScore(one, kSlot + 3, 40, 40, 10), 0.0f);
    EXPECT_GT(seamScore(one, kSlot, 40, 40, 10), 0.0f);
}

TEST(SeamScore, TheTotalIsKeptInSinglePrecision)
{
    // Every sample is a distance of sqrt(2), which no float holds exactly: the total is
    // rounded to single precision after each addition, so the average drifts from sqrt(2) the
    // same way on every machine.
    const int side = 300;
    const PixelStore store =
        montageStore(side, side, [](int x, int b) { return qRgb(0, (x + b) % 2, (x + b) % 2); });
    const long samples = 16L * (side - 1) * (side - 1);
    float total = 0;
    for (long i = 0; i < samples; ++i)
        total = static_cast<float>(static_cast<double>(total) + std::sqrt(2.0));
    const float expected = static_cast<float>(static_cast<double>(total) / samples);
    ASSERT_NE(expected, static_cast<float>(std::sqrt(2.0)));
    EXPECT_EQ(seamScore(store, kSlot, side, side, 1), expected);
}

// The score read straight from its definition, one channel at a time through the store's
// readers, for comparing the quick version with, bit for bit.
float definitionScore(const PixelStore& m, float w, float h, int inc)
{
    const int firstRow = std::max(0, m.maxY() + 1 - static_cast<int>(h));
    const int rowLimit = static_cast<int>(std::nearbyint(double(h) - inc - 1));
    const int columnLimit = static_cast<int>(std::nearbyint(double(w) - inc - 1));
    float total = 0;
    int count = 0;
    const auto sample = [&](int x1, int y1, int x2, int y2) {
        int sq = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(m.channel(c, x1, y1, kSlot) - m.channel(c, x2, y2, kSlot));
            sq += d * d;
        }
        total = static_cast<float>(double(total) + std::sqrt(double(sq)));
    };
    for (int y = 0; y <= rowLimit; y += inc)
        for (int x = 0; x <= columnLimit; x += inc)
            for (int k = 1; k <= 8; ++k) {
                const int d = static_cast<int>(std::nearbyint(inc * k / 9.0));
                count += 2;
                const int yy = firstRow + y;
                sample(x + inc - 1, yy + d, x + inc, yy + d);
                sample(x + d, yy + inc - 1, x + d, yy + inc);
            }
    return count == 0 ? 0.0f : static_cast<float>(double(total) / count);
}

TEST(SeamScore, MatchesItsDefinitionBitForBit)
{
    std::uint32_t seed = 12345;
    const auto noise = [&seed](int, int) {
        seed = seed * 1664525u + 1013904223u;
        return QRgb(0xFF000000u | (seed >> 8));
    };
    for (const QSize size : {QSize(53, 37), QSize(64, 48), QSize(41, 90)}) {
        const PixelStore store = montageStore(size.width(), size.height(), noise);
        struct Area
        {
            float w, h;
        };
        // The montage's own size, and sizes beyond the store, which reads black there.
        for (const Area a : {Area{float(size.width()), float(size.height())},
                             Area{size.width() + 9.0f, size.height() + 13.0f}})
            for (const int inc : {1, 2, 3, 7, 10, 17}) {
                SCOPED_TRACE(QStringLiteral("%1 x %2 as %3 x %4, inc %5")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(a.w)
                                 .arg(a.h)
                                 .arg(inc)
                                 .toStdString());
                EXPECT_EQ(seamScore(store, kSlot, a.w, a.h, inc),
                          definitionScore(store, a.w, a.h, inc));
            }
    }
}

TEST(SeamScore, TooManySamplesForTheCountOverflow)
{
    const PixelStore empty(kSlot);
    try {
        seamScore(empty, kSlot, 32767, 32767, 1);
        ADD_FAILURE() << "no overflow";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), kErrOverflow);
    }
}

} // namespace
