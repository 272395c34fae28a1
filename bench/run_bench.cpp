// The series load and the montage run as the user starts them, on the offscreen platform,
// side by side with decoding the same series alone: the run should cost at most 1.3 times
// the decode. The series is ten 12-megapixel camera-like JPEGs, written once per run.
//
// Read the figures together: BM_Run_DecodeSeries is the floor, BM_Run_CreateImage the whole
// "Create Image" at increment 10 (it reloads the series itself), BM_Run_SeriesLoad "Load Image
// Files", BM_Run_LoadPixels0 the full capture alone, BM_Run_ChunkLoop the chunk loop alone.
// BM_Run_CreateImageOverDecode alternates the two and gives the median ratio of the pairs.
// BM_Run_CreateImagePeakMemory reports the run's peak resident memory above what the program
// held before it, against the decoded pictures' size.
#include "bench/benchprogram.h"
#include "bench/benchseries.h"
#include "bench/procmemory.h"
#include "engine/chunkmontage.h"
#include "engine/modulepoint.h"
#include "output/picturewindows.h"
#include "platform/forms/picturebox.h"
#include "platform/system/loadpicture.h"
#include "platform/system/picturebuffer.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/modulepoint_windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kPictures = BenchSeries::kPictures;
constexpr QSize kSize = BenchSeries::kSize;
constexpr double kDecodedBytes = double(kPictures) * kSize.width() * kSize.height() * 3;

void ensureProgram()
{
    ensureBenchProgram();
}

const BenchSeries& series()
{
    return benchSeries();
}

// Unchanged files are not decoded again: a run that is to decode them moves their
// modification time first (a few system calls, outside what is timed where that matters).
void markSeriesChanged()
{
    static qint64 step = 0;
    const QDateTime when = QDateTime::currentDateTime().addMSecs(++step);
    for (const QString& path : series().paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite) ||
            !f.setFileTime(when, QFileDevice::FileModificationTime))
            throw std::runtime_error("cannot touch a file of the series");
    }
}

void reportPictures(benchmark::State& state)
{
    const auto runs = static_cast<double>(state.iterations());
    state.counters["megapixels/s"] = benchmark::Counter(
        runs * kPictures * kSize.width() * kSize.height() / 1e6, benchmark::Counter::kIsRate);
}

double statusBytes(const char* key)
{
    return statusBytes(QStringLiteral("self"), key);
}

bool resetPeak()
{
    return resetPeak(QStringLiteral("self"));
}

void BM_Run_DecodeSeries(benchmark::State& state)
{
    ensureProgram();
    const BenchSeries& s = series();
    for (auto _ : state)
        for (const QString& path : s.paths) {
            const QImage img = loadPicture(path);
            benchmark::DoNotOptimize(img.constBits());
        }
    reportPictures(state);
}
BENCHMARK(BM_Run_DecodeSeries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Run_SeriesLoad(benchmark::State& state)
{
    ensureProgram();
    const BenchSeries& s = series();
    FormMontage& fm = formMontage();
    for (auto _ : state) {
        markSeriesChanged();
        fm.textFileName->setText(s.paths[0]);
        fm.mnuLoad_Click();
        if (mainModule().imageCount != kPictures) {
            state.SkipWithError("the series did not load");
            return;
        }
    }
    reportPictures(state);
}
BENCHMARK(BM_Run_SeriesLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Run_LoadPixels0(benchmark::State& state)
{
    ensureProgram();
    const BenchSeries& s = series();
    FormMontage& fm = formMontage();
    fm.textFileName->setText(s.paths[0]);
    fm.mnuLoad_Click();
    mainMontagePictureBox().resize(kSize);
    for (auto _ : state)
        LoadPixels(0);
    reportPictures(state);
}
BENCHMARK(BM_Run_LoadPixels0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Run_CreateImage(benchmark::State& state)
{
    ensureProgram();
    const BenchSeries& s = series();
    FormMontage& fm = formMontage();
    for (auto _ : state) {
        markSeriesChanged();
        fm.textFileName->setText(s.paths[0]);
        if (fm.CommandGo_Click() != MontageRunEnd::Completed) {
            state.SkipWithError("the montage run did not complete");
            return;
        }
    }
    reportPictures(state);
}
BENCHMARK(BM_Run_CreateImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two, alternated in each iteration and compared pair by pair: other work on the
// machine then slows both sides of a pair alike, and the median ratio is the figure to read.
void BM_Run_CreateImageOverDecode(benchmark::State& state)
{
    ensureProgram();
    const BenchSeries& s = series();
    FormMontage& fm = formMontage();
    using Clock = std::chrono::steady_clock;
    std::vector<double> decodes, runs, ratios;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const QString& path : s.paths) {
            const QImage img = loadPicture(path);
            benchmark::DoNotOptimize(img.constBits());
        }
        markSeriesChanged();
        const auto t1 = Clock::now();
        fm.textFileName->setText(s.paths[0]);
        if (fm.CommandGo_Click() != MontageRunEnd::Completed) {
            state.SkipWithError("the montage run did not complete");
            return;
        }
        const auto t2 = Clock::now();
        const double decode = std::chrono::duration<double>(t1 - t0).count();
        const double run = std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(run);
        decodes.push_back(decode);
        runs.push_back(run);
        ratios.push_back(run / decode);
    }
    state.counters["decode ms"] = medianOf(decodes) * 1e3;
    state.counters["run ms"] = medianOf(runs) * 1e3;
    state.counters["run / decode"] = medianOf(ratios);
}
BENCHMARK(BM_Run_CreateImageOverDecode)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

// The chunk loop over the stores the last run captured, without its preview painting.
void BM_Run_ChunkLoop(benchmark::State& state)
{
    ensureProgram();
    const BenchSeries& s = series();
    FormMontage& fm = formMontage();
    fm.textFileName->setText(s.paths[0]);
    if (fm.CommandGo_Click() != MontageRunEnd::Completed) {
        state.SkipWithError("the montage run did not complete");
        return;
    }
    const MainModule& mm = mainModule();
    ChunkRun run;
    run.montageWidth = mm.montageWidth;
    run.montageHeight = mm.montageHeight;
    run.increment = static_cast<int>(state.range(0));
    run.imageCount = mm.imageCount;
    run.methodFlags = methodFlagsFor(0);
    for (auto _ : state)
        runChunkMontage(pixelModule(), run, {});
    state.counters["montage megapixels/s"] =
        benchmark::Counter(double(state.iterations()) * kSize.width() * kSize.height() / 1e6,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Run_ChunkLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// One run from a program that holds no series: its peak resident memory above the start.
void BM_Run_CreateImagePeakMemory(benchmark::State& state)
{
    ensureProgram();
    const BenchSeries& s = series();
    FormMontage& fm = formMontage();
    double peakAbove = 0;
    for (auto _ : state) {
        state.PauseTiming();
        destroyPictureWindows();
        pixelModule().sourcePixels().clear();
        pixelModule().montagePixels().clear();
        pixelModule().previewPixels().clear();
        releaseIdlePictureBuffers();
        const double before = statusBytes("VmRSS");
        const bool reset = resetPeak();
        state.ResumeTiming();
        fm.textFileName->setText(s.paths[0]);
        if (fm.CommandGo_Click() != MontageRunEnd::Completed) {
            state.SkipWithError("the montage run did not complete");
            return;
        }
        state.PauseTiming();
        if (!reset) {
            state.SkipWithError("the kernel did not reset the peak resident memory");
            return;
        }
        const double peak = statusBytes("VmHWM");
        if (qEnvironmentVariableIsSet("QV_BENCH_VERBOSE"))
            fprintf(stderr, "before %.0f MB, peak %.0f MB, now %.0f MB\n", before / 1e6, peak / 1e6,
                    statusBytes("VmRSS") / 1e6);
        peakAbove = std::max(peakAbove, peak - before);
        state.ResumeTiming();
    }
    state.counters["decoded MB"] = kDecodedBytes / 1e6;
    state.counters["run peak MB"] = peakAbove / 1e6;
    state.counters["peak / decoded"] = peakAbove / kDecodedBytes;
}
BENCHMARK(BM_Run_CreateImagePeakMemory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// Against the outside reference, `djpeg -bmp` one process per file: each iteration times the
// reference and then one run of the program, and the median of the pairs' ratios is the
// figure to read (other work on a shared machine slows both sides of a pair alike).
template <typename Run> void pairWithDjpeg(benchmark::State& state, Run run)
{
    const BenchSeries& s = series();
    std::vector<double> refs, runs, ratios;
    for (auto _ : state) {
        const double ref = djpegSeriesSeconds(s.paths);
        const double ours = run();
        if (ours < 0) {
            state.SkipWithError("the run did not complete");
            return;
        }
        state.SetIterationTime(ours);
        refs.push_back(ref);
        runs.push_back(ours);
        ratios.push_back(ours / ref);
    }
    state.counters["djpeg ms"] = medianOf(refs) * 1e3;
    state.counters["run ms"] = medianOf(runs) * 1e3;
    state.counters["run / djpeg"] = medianOf(ratios);
}

template <typename F> double secondsOf(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    if (!f())
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool createImage()
{
    FormMontage& fm = formMontage();
    fm.textFileName->setText(series().paths[0]);
    return fm.CommandGo_Click() == MontageRunEnd::Completed;
}

bool loadImageFiles()
{
    FormMontage& fm = formMontage();
    fm.textFileName->setText(series().paths[0]);
    fm.mnuLoad_Click();
    return mainModule().imageCount == kPictures;
}

// A repeat "Create Image": every file is decoded again.
void BM_Run_CreateImageOverDjpeg(benchmark::State& state)
{
    ensureProgram();
    createImage();
    pairWithDjpeg(state, [] {
        markSeriesChanged();
        return secondsOf(createImage);
    });
}
BENCHMARK(BM_Run_CreateImageOverDjpeg)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);

// A repeat "Create Image" over files unchanged since the last run: nothing is decoded.
void BM_Run_CreateImageUnchangedOverDjpeg(benchmark::State& state)
{
    ensureProgram();
    createImage();
    pairWithDjpeg(state, [] { return secondsOf(createImage); });
}
BENCHMARK(BM_Run_CreateImageUnchangedOverDjpeg)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);

void BM_Run_SeriesLoadOverDjpeg(benchmark::State& state)
{
    ensureProgram();
    loadImageFiles();
    pairWithDjpeg(state, [] {
        markSeriesChanged();
        return secondsOf(loadImageFiles);
    });
}
BENCHMARK(BM_Run_SeriesLoadOverDjpeg)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);

// The first "Create Image" of a fresh process, in a process of its own that
// BM_Run_FreshProcessOverDjpeg starts: it prints the run's seconds and its peak resident
// memory above what the program held before it.
void BM_Run_FirstCreateImageChild(benchmark::State& state)
{
    if (!qEnvironmentVariableIsSet("QV_BENCH_SERIES_DIR")) {
        state.SkipWithError("started by BM_Run_FreshProcessOverDjpeg");
        return;
    }
    ensureProgram();
    for (auto _ : state) {
        const double before = statusBytes("VmRSS");
        resetPeak();
        const double seconds = secondsOf(createImage);
        const double peak = statusBytes("VmHWM");
        printf("first-run %.6f %.0f\n", seconds, peak - before);
        fflush(stdout);
    }
}
BENCHMARK(BM_Run_FirstCreateImageChild)->Iterations(1);

void BM_Run_FreshProcessOverDjpeg(benchmark::State& state)
{
    ensureProgram();
    std::vector<double> peaks;
    pairWithDjpeg(state, [&peaks] {
        QProcess child;
        QStringList env = QProcess::systemEnvironment();
        env << QStringLiteral("QV_BENCH_SERIES_DIR=") + series().folder;
        child.setEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--benchmark_filter=BM_Run_FirstCreateImageChild")});
        if (!child.waitForFinished(120000))
            return -1.0;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
            if (line.startsWith("first-run ")) {
                const QList<QByteArray> f = line.split(' ');
                peaks.push_back(f.value(2).toDouble());
                return f.value(1).toDouble();
            }
        return -1.0;
    });
    state.counters["decoded MB"] = kDecodedBytes / 1e6;
    state.counters["peak / decoded"] = medianOf(peaks) / kDecodedBytes;
}
BENCHMARK(BM_Run_FreshProcessOverDjpeg)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace
