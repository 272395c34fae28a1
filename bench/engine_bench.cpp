/*
 * Measures the stages of a montage separately on made-up pictures, with no files or windows:
 * capturing the series, scoring pixels, the chunk loop and painting the result back. The pictures
 * are built once per pixel format and kept. The capture benchmarks fill pixel stores of their own,
 * while the later ones share a single captured state. Setup stands before each timed loop, except
 * where fresh stores are the thing measured.
 */
#include "engine/chunkmontage.h"
#include "engine/focusmeasure.h"
#include "engine/modulepoint.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kPictures = 10;

// Ten exposures of one smooth scene, each brighter than the last, so the scores differ from
// chunk to chunk as they do on photographs.
const std::vector<QImage>& series(QImage::Format format)
{
    static std::vector<QImage> rgb, bgr;
    // Each format has its own cache, filled on first use with ten pictures of 4000 x 3000 x 3
    // bytes, 360 MB in all. Whatever is not BGR888 goes to the rgb cache, so a third format would
    // get mixed up with RGB888.
    std::vector<QImage>& out = format == QImage::Format_BGR888 ? bgr : rgb;
    if (out.empty()) {
        for (int k = 0; k < kPictures; ++k) {
            QImage img(kWidth, kHeight, QImage::Format_RGB888);
            for (int y = 0; y < kHeight; ++y) {
                uchar* row = img.scanLine(y);
                for (int x = 0; x < kWidth; ++x) {
                    // For x = 70, y = 15, k = 2 the base is (10 ^ 3) % 160 + 20 = 29, and the
                    // pixel becomes 35, 44, 29. The brightest picture can reach 159 + 90 + 31 =
                    // 280, hence the limit of 255 before the cast.
                    const int base = ((x / 7) ^ (y / 5)) % 160 + k * 10;
                    row[3 * x] = static_cast<uchar>(std::min(255, base + (x & 15)));
                    row[3 * x + 1] = static_cast<uchar>(std::min(255, base + (y & 31)));
                    row[3 * x + 2] = static_cast<uchar>(std::min(255, base));
                }
            }
            // Pixels are written in RGB order and then converted, so both formats hold the same
            // colours.
            out.push_back(format == QImage::Format_RGB888 ? img : img.convertToFormat(format));
        }
    }
    return out;
}

// The pointers lead into the given vector, so it must outlive them and must not grow meanwhile;
// the static series meets both.
std::vector<const QImage*> pointers(const std::vector<QImage>& pictures)
{
    std::vector<const QImage*> p;
    for (const QImage& img : pictures)
        p.push_back(&img);
    return p;
}

// LoadPixels(0) of the whole series: montage slot 100 and the ten source slots.
void BM_CaptureSeries(benchmark::State& state)
{
    // Benchmark arguments are plain integers, so the format travels as its enum value.
    const auto format = static_cast<QImage::Format>(state.range(0));
    const std::vector<QImage>& pictures = series(format);
    const std::vector<const QImage*> ptrs = pointers(pictures);
    QImage montage(kWidth, kHeight, format);
    montage.fill(Qt::white);
    ModulePoint pixels;
    // Later runs reuse the store buffers; the first one of a program run also pays the page
    // faults of fresh memory.
    pixels.LoadPixels(FullCapture{&montage, ptrs}, {});
    for (auto _ : state) {
        pixels.LoadPixels(FullCapture{&montage, ptrs}, {});
        benchmark::DoNotOptimize(pixels.sourcePixels().bytes().data());
    }
    // Items are source pixels, 120 million per iteration; the montage's own 12 million are not
    // counted.
    state.SetItemsProcessed(state.iterations() * kPictures * kWidth * kHeight);
    state.SetLabel(format == QImage::Format_RGB888 ? "RGB888" : "BGR888");
}
BENCHMARK(BM_CaptureSeries)
    ->Arg(QImage::Format_RGB888)
    ->Arg(QImage::Format_BGR888)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// The first capture of a program run, into fresh stores.
void BM_FirstCaptureSeries(benchmark::State& state)
{
    const std::vector<QImage>& pictures = series(QImage::Format_RGB888);
    const std::vector<const QImage*> ptrs = pointers(pictures);
    QImage montage(kWidth, kHeight, QImage::Format_RGB888);
    montage.fill(Qt::white);
    for (auto _ : state) {
        // A new object in each iteration keeps stores from being reused, so its construction and
        // destruction are timed as well.
        ModulePoint pixels;
        pixels.LoadPixels(FullCapture{&montage, ptrs}, {});
        benchmark::DoNotOptimize(pixels.sourcePixels().bytes().data());
    }
    state.SetItemsProcessed(state.iterations() * kPictures * kWidth * kHeight);
}
BENCHMARK(BM_FirstCaptureSeries)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// One capture of the RGB888 series, shared by the scorer, chunk loop and drawing benchmarks so
// that none of them has to repeat it.
struct Captured
{
    ModulePoint pixels;
    QImage montage;
    QImage preview;

    Captured()
    {
        const std::vector<QImage>& pictures = series(QImage::Format_RGB888);
        montage = QImage(kWidth, kHeight, QImage::Format_RGB888);
        montage.fill(Qt::white);
        preview = QImage(156, 156, QImage::Format_RGB888);
        preview.fill(Qt::white);
        // The temporary pointer list lives until the end of this statement, which covers the call.
        pixels.LoadPixels(FullCapture{&montage, pointers(pictures)}, {});
        pixels.LoadPreviewPixels(preview);
    }
};

Captured& captured()
{
    // Built on the first call. The benchmarks call this before their loops, so the capture is
    // never in their times.
    static Captured c;
    return c;
}

// The scorer over every pixel of one picture, for each method.
void BM_ScorerEveryPixel(benchmark::State& state)
{
    Captured& c = captured();
    OffsetTable offsets;
    // The context holds pointers to the shared pixels and to the local offset table, so both must
    // outlive it.
    FocusContext ctx{&c.pixels, methodFlagsFor(static_cast<int>(state.range(0))), {}, &offsets};
    for (auto _ : state) {
        // Adding up the scores and handing over the sum keeps the compiler from dropping the
        // calls.
        float sum = 0;
        int outX = 0, outY = 0;
        float score = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                gotFocusMeasure(ctx, x, y, 0, 0, outX, outY, score, 1, 1);
                sum += score;
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    state.SetLabel(exposureMethodCaption(static_cast<int>(state.range(0))).toStdString());
}
// The range includes both ends, so this gives seven runs, one for each method from 0 to 6.
BENCHMARK(BM_ScorerEveryPixel)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// The chunk loop over ten captured pictures; items are montage pixels.
void BM_ChunkLoop(benchmark::State& state)
{
    Captured& c = captured();
    ChunkRun run;
    run.montageWidth = kWidth;
    run.montageHeight = kHeight;
    run.increment = static_cast<int>(state.range(0));
    run.imageCount = kPictures;
    // The method stays at 0, so the two runs differ only in their increment.
    run.methodFlags = methodFlagsFor(0);
    int rows = 0;
    for (auto _ : state) {
        runChunkMontage(c.pixels, run, [&](int) { ++rows; });
        benchmark::DoNotOptimize(c.pixels.montagePixels().bytes().data());
    }
    benchmark::DoNotOptimize(rows);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ChunkLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Painting the montage back into its picture at the end of a run.
void BM_DrawMontage(benchmark::State& state)
{
    Captured& c = captured();
    for (auto _ : state) {
        c.pixels.DrawMontagePixels(c.montage);
        benchmark::DoNotOptimize(c.montage.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DrawMontage)->Unit(benchmark::kMillisecond);

} // namespace
