// Decoding the series is the floor of a montage run: capture, scoring, painting and the
// seam score should together cost less than this.
#include "bench/benchseries.h"
#include "platform/runtime/vberror.h"
#include "platform/system/loadpicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kPictures = BenchSeries::kPictures;
constexpr QSize kSize = BenchSeries::kSize;

const BenchSeries& series()
{
    return benchSeries();
}

void report(benchmark::State& state, const BenchSeries& s)
{
    const auto runs = static_cast<int64_t>(state.iterations());
    state.SetItemsProcessed(runs * kPictures);
    state.SetBytesProcessed(runs * s.bytes);
    state.counters["megapixels/s"] =
        benchmark::Counter(double(runs) * kPictures * kSize.width() * kSize.height() / 1e6,
                           benchmark::Counter::kIsRate);
}

// The program's own decode path: the bounded reader and the conversion to the 24-bit layout
// that captures copy rows from. This is the floor the montage benchmarks compare with.
void BM_DecodeSeries(benchmark::State& state)
{
    const BenchSeries& s = series();
    for (auto _ : state) {
        for (const QString& path : s.paths) {
            try {
                QImage img = loadPicture(path);
                benchmark::DoNotOptimize(img.constBits());
            } catch (const VbError& e) {
                state.SkipWithError(qPrintable(e.description()));
                return;
            }
        }
    }
    report(state, s);
}
BENCHMARK(BM_DecodeSeries)->Unit(benchmark::kMillisecond)->UseRealTime();

// Qt's decoder alone, into whatever layout it picks: how much of the floor is the decoder.
void BM_DecodeSeries_QImageReader(benchmark::State& state)
{
    const BenchSeries& s = series();
    for (auto _ : state) {
        for (const QString& path : s.paths) {
            QImageReader reader(path);
            QImage img = reader.read();
            if (img.size() != kSize) {
                state.SkipWithError("a picture of the series did not decode");
                return;
            }
            benchmark::DoNotOptimize(img.constBits());
        }
    }
    report(state, s);
}
BENCHMARK(BM_DecodeSeries_QImageReader)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
