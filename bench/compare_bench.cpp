// "Compare All Exposure Methods" on the ten 12-megapixel camera-like JPEGs, against decoding
// the series alone (the goal: at most 2 times the decode) and against one "Create Image".
// Only the first of the seven passes decodes; the other six capture, score, paint and copy.
//
// BM_Compare_AllMethodsOverDecode alternates decode, one run and the comparison in each
// iteration and gives the median ratios of the triples, so other work on the machine slows
// all three alike. BM_Compare_SeamScore is the seam score of the 12-megapixel montage the
// last run left, in montage megapixels per second.
#include "bench/benchprogram.h"
#include "bench/benchseries.h"
#include "platform/system/loadpicture.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"

#include <QLineEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

constexpr QSize kSize = BenchSeries::kSize;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void decodeSeries(const BenchSeries& s)
{
    for (const QString& path : s.paths) {
        const QImage img = loadPicture(path);
        benchmark::DoNotOptimize(img.constBits());
    }
}

bool createImage(FormMontage& fm, const BenchSeries& s)
{
    fm.textFileName->setText(s.paths[0]);
    return fm.CommandGo_Click() == MontageRunEnd::Completed;
}

void BM_Compare_AllMethodsOverDecode(benchmark::State& state)
{
    ensureBenchProgram();
    const BenchSeries& s = benchSeries();
    FormMontage& fm = formMontage();
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    std::vector<double> decodes, runs, compares, overDecode, overRun;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        decodeSeries(s);
        const auto t1 = Clock::now();
        if (!createImage(fm, s)) {
            state.SkipWithError("the montage run did not complete");
            return;
        }
        const auto t2 = Clock::now();
        fm.textFileName->setText(s.paths[0]);
        fm.mnuAllMethods_Click();
        const auto t3 = Clock::now();
        if (mainModule().montagePass != 0 || fm.textFileName->text() != s.paths[0]) {
            state.SkipWithError("the comparison did not end as it should");
            return;
        }
        const double decode = seconds(t1 - t0), run = seconds(t2 - t1), all = seconds(t3 - t2);
        state.SetIterationTime(all);
        decodes.push_back(decode);
        runs.push_back(run);
        compares.push_back(all);
        overDecode.push_back(all / decode);
        overRun.push_back(all / run);
    }
    state.counters["decode ms"] = median(decodes) * 1e3;
    state.counters["create ms"] = median(runs) * 1e3;
    state.counters["compare ms"] = median(compares) * 1e3;
    state.counters["compare / decode"] = median(overDecode);
    state.counters["compare / create"] = median(overRun);
}
BENCHMARK(BM_Compare_AllMethodsOverDecode)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_Compare_SeamScore(benchmark::State& state)
{
    ensureBenchProgram();
    const BenchSeries& s = benchSeries();
    FormMontage& fm = formMontage();
    if (!createImage(fm, s)) {
        state.SkipWithError("the montage run did not complete");
        return;
    }
    const int increment = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(fm.evaluateImage(increment));
    state.counters["montage megapixels/s"] =
        benchmark::Counter(double(state.iterations()) * kSize.width() * kSize.height() / 1e6,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Compare_SeamScore)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
