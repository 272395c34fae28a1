// The engine's "halves to even" holds whatever rounding mode the FPU was left in: a plugin or
// a library may change it, and std::nearbyint would follow.
#include "engine/chunkmontage.h"
#include "engine/displayarea.h"
#include "platform/runtime/vbnumber.h"

#include <cfenv>
#include <gtest/gtest.h>

namespace {

class UpwardRounding
{
public:
    UpwardRounding() : m_old(std::fegetround()) { std::fesetround(FE_UPWARD); }
    ~UpwardRounding() { std::fesetround(m_old); }
    UpwardRounding(const UpwardRounding&) = delete;
    UpwardRounding& operator=(const UpwardRounding&) = delete;

private:
    int m_old;
};

TEST(Rounding, HalfEvenTable)
{
    UpwardRounding upward;
    const struct
    {
        double v, r;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2},   {-0.5, 0}, {-1.5, -2},    {-2.5, -2},
                 {2.3, 2}, {2.7, 3}, {-2.3, -2}, {7.0, 7},  {1e300, 1e300}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.v), c.r) << c.v;
}

TEST(Rounding, EngineRulesIgnoreTheFpuMode)
{
    UpwardRounding upward;
    // Display-area quantisation: 7.2 rounds to 7, then down to a multiple of 4.
    EXPECT_EQ(quantize4(7.2), 4);
    // Chunk-loop limit: H - 1 = 2.5 rounds to 2, so the grid starts 2 rows below the top row.
    EXPECT_EQ(chunkGrid(31, 40, 3.5f, 1).firstRow, 29);
    // Preview row of a band: 1 x 2.5 rounds to 2.
    EXPECT_EQ(previewRowOf(1, 2.5f), 2);
    EXPECT_EQ(previewRowOf(10, 0.7789f), 8);
}

QImage textured(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            img.setPixel(c, r, qRgb((c * 7) % 256, (r * 5) % 256, (c + r) % 256));
    return img;
}

struct PreviewRun
{
    std::vector<int> rows;
    QImage preview;
};

// A 200 x 200 montage of one picture with its 156 x 156 preview: the preview's columns are
// montage columns p / fx rounded, most of them not whole numbers.
PreviewRun runPreview()
{
    const QImage picture = textured(200, 200);
    QImage montage(200, 200, QImage::Format_RGB888);
    montage.fill(Qt::black);
    PreviewRun out;
    out.preview = QImage(156, 156, QImage::Format_RGB888);
    out.preview.fill(Qt::black);
    ModulePoint pixels;
    const std::vector<const QImage*> pictures{&picture};
    pixels.LoadPixels(FullCapture{&montage, pictures}, {});
    pixels.LoadPreviewPixels(out.preview);
    ChunkRun run;
    run.increment = 10;
    run.methodFlags = methodFlagsFor(1);
    run.montageWidth = 200;
    run.montageHeight = 200;
    run.imageCount = 1;
    runChunkMontage(
        pixels, run, [&](int row) { out.rows.push_back(row); }, true);
    pixels.DrawPreviewPixels(out.preview);
    return out;
}

TEST(Rounding, PreviewIsTheSameUnderAnyFpuMode)
{
    const PreviewRun nearest = runPreview();
    UpwardRounding upward;
    const PreviewRun up = runPreview();
    EXPECT_EQ(up.rows, nearest.rows);
    EXPECT_TRUE(up.preview == nearest.preview);
}

} // namespace
