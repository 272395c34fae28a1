/*
 * Measures writing a 12-megapixel picture as a GIF in two ways: the complete save to a file, and
 * the encoder driven row by row in memory. Both use the same generated picture and the same rate
 * counter, so the gap between them shows what the rest of the save costs.
 */
#include "output/gif.h"
#include "output/gifencoder.h"
#include "output/gifpixelsource.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A photograph-like 24-bit picture: smooth gradients with a little noise, so strings have
// realistic lengths rather than the best or the worst case.
const QImage& photo()
{
    static const QImage img = [] {
        QImage p(kWidth, kHeight, QImage::Format_RGB32);
        // The fixed seed yields the same picture in every run, which keeps results comparable.
        std::uint32_t seed = 12345;
        for (int y = 0; y < kHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(p.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1103515245u + 12345u;
                // Four bits of the seed give 0 to 15, so the noise lies between -8 and 7.
                const int noise = static_cast<int>((seed >> 16) & 15) - 8;
                // At x = 2000, y = 1500 with noise 3 the gradients are all 127, giving 130, 130,
                // 124. At the borders noise would leave 0 to 255, hence the clamping.
                line[x] = qRgb(std::clamp(x * 255 / kWidth + noise, 0, 255),
                               std::clamp(y * 255 / kHeight + noise, 0, 255),
                               std::clamp((x + y) * 255 / (kWidth + kHeight) - noise, 0, 255));
            }
        }
        return p;
    }();
    return img;
}

void setRate(benchmark::State& state)
{
    // The library multiplies the 12 megapixels by the iteration count and divides by the time: 100
    // ms per iteration reads as 120.
    state.counters["MP/s"] =
        benchmark::Counter(kWidth * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// The whole save: halftone reduction, encoding, the atomic file, a connected progress slot.
static void BM_GifSave4000x3000(benchmark::State& state)
{
    const QImage& img = photo();
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.gif");
    int events = 0;
    for (auto _ : state) {
        GIF gif;
        QObject::connect(&gif, &GIF::Progress, [&](int) { ++events; });
        if (!gif.SaveGIF(img, path, false, 0))
            state.SkipWithError("save failed");
    }
    benchmark::DoNotOptimize(events);
    setRate(state);
}
BENCHMARK(BM_GifSave4000x3000)->Unit(benchmark::kMillisecond);

// Reduction and encoding alone, in memory.
static void BM_GifEncode4000x3000(benchmark::State& state)
{
    const QImage& img = photo();
    for (auto _ : state) {
        GifPixelSource src(img);
        GifEncoder enc;
        enc.writeHeader(kWidth, kHeight, src.colourTable(), false, 0);
        std::size_t bytes = 0;
        for (int y = 0; y < kHeight; ++y) {
            enc.encodeRow({src.row(y), static_cast<std::size_t>(kWidth)});
            bytes += enc.bytes().size();
            // Emptying the buffer after each row stops it from growing to the whole file's size;
            // its length has been added already.
            enc.clearBytes();
        }
        enc.finish();
        // Finishing may add output of its own, so it is counted afterwards.
        bytes += enc.bytes().size();
        benchmark::DoNotOptimize(bytes);
    }
    setRate(state);
}
BENCHMARK(BM_GifEncode4000x3000)->Unit(benchmark::kMillisecond);
