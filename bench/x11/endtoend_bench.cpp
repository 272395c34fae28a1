// The real program as a user meets it: started in an X session of its own (Xvfb with
// openbox), the first file's name typed into its box, "Create Image" clicked, timed to the
// map of the montage window. Each iteration first runs the outside reference on the same
// series, `djpeg -bmp FILE > /dev/null` once per file one after another, and the median of
// the pairs' ratios is the figure to read ("run / djpeg"): other work on a shared machine
// slows both sides of a pair alike.
//
// The cases:
//   FreshUser/10          no settings file (the increment box gets "0", so increment 1), a
//                         fresh process with a fresh configuration folder each time
//   Increment10Changed/10 increment 10, one process, every file's time moved before a run
//   Increment10Unchanged/N increment 10, one process, the files as they were (N = 10, 30)
//   Increment10Fresh/10   increment 10, a fresh process each time; also the peak memory of
//                         that first Create Image above what the program held before it,
//                         against the decoded pictures ("peak / decoded")
//   CompareAll/10         "Compare All Exposure Methods" after one Create Image
//
// QV_BENCH_RUNS sets the pairs per case (default 5), QV_BENCH_PROGRAM another program to
// drive, QV_BENCH_SCREEN the screen (default 1024x768), QV_BENCH_DISPLAY a display number.
#include "bench/djpegreference.h"
#include "bench/x11/photoseries.h"
#include "bench/x11/programdriver.h"
#include "bench/x11/xsession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

XSession& session()
{
    static const std::unique_ptr<XSession> x = std::make_unique<XSession>();
    return *x;
}

int runs()
{
    const int given = qEnvironmentVariableIntValue("QV_BENCH_RUNS");
    return given > 0 ? given : 5;
}

const QByteArray kIncrement10 = "[preferences]\r\nIncrement=10\r\n";

// The next run is to decode every file again: their modification time moves.
void markChanged(const PhotoSeries& s)
{
    static qint64 step = 0;
    const QDateTime when = QDateTime::currentDateTime().addMSecs(++step);
    for (const QString& path : s.paths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite) ||
            !f.setFileTime(when, QFileDevice::FileModificationTime))
            throw std::runtime_error("cannot touch a file of the series");
    }
}

struct Pairs
{
    std::vector<double> refs, ours, ratios;
    void add(benchmark::State& state, double ref, double run)
    {
        state.SetIterationTime(run);
        refs.push_back(ref);
        ours.push_back(run);
        ratios.push_back(run / ref);
    }
    void report(benchmark::State& state) const
    {
        state.counters["djpeg ms"] = medianOf(refs) * 1e3;
        state.counters["run ms"] = medianOf(ours) * 1e3;
        state.counters["run / djpeg"] = medianOf(ratios);
    }
};

// Runs a case, turning a failure into the benchmark's error instead of an abort.
template <typename F> void guarded(benchmark::State& state, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void BM_X11_FreshUser(benchmark::State& state)
{
    guarded(state, [&] {
        const PhotoSeries& s = photoSeries(static_cast<int>(state.range(0)));
        Pairs p;
        for (auto _ : state) {
            const double ref = djpegSeriesSeconds(s.paths);
            ProgramDriver program(session(), {});
            p.add(state, ref, program.createImage(s.paths[0]));
        }
        p.report(state);
    });
}

void BM_X11_Increment10Changed(benchmark::State& state)
{
    guarded(state, [&] {
        const PhotoSeries& s = photoSeries(static_cast<int>(state.range(0)));
        ProgramDriver program(session(), kIncrement10);
        program.createImage(s.paths[0]);
        Pairs p;
        for (auto _ : state) {
            const double ref = djpegSeriesSeconds(s.paths);
            markChanged(s);
            p.add(state, ref, program.createImage(s.paths[0]));
        }
        p.report(state);
    });
}

void BM_X11_Increment10Unchanged(benchmark::State& state)
{
    guarded(state, [&] {
        const PhotoSeries& s = photoSeries(static_cast<int>(state.range(0)));
        ProgramDriver program(session(), kIncrement10);
        program.createImage(s.paths[0]);
        Pairs p;
        for (auto _ : state) {
            const double ref = djpegSeriesSeconds(s.paths);
            p.add(state, ref, program.createImage(s.paths[0]));
        }
        p.report(state);
    });
}

void BM_X11_Increment10Fresh(benchmark::State& state)
{
    guarded(state, [&] {
        const PhotoSeries& s = photoSeries(static_cast<int>(state.range(0)));
        Pairs p;
        std::vector<double> peaks, absolute;
        for (auto _ : state) {
            const double ref = djpegSeriesSeconds(s.paths);
            ProgramDriver program(session(), kIncrement10);
            const double before = program.residentBytes();
            if (!program.resetPeak())
                throw std::runtime_error("the kernel did not reset the peak resident memory");
            const double run = program.createImage(s.paths[0]);
            const double peak = program.peakBytes();
            p.add(state, ref, run);
            peaks.push_back((peak - before) / s.decodedBytes());
            absolute.push_back(peak / s.decodedBytes());
        }
        p.report(state);
        state.counters["decoded MB"] = s.decodedBytes() / 1e6;
        state.counters["peak / decoded"] = medianOf(peaks);
        state.counters["peak incl. start / decoded"] = medianOf(absolute);
    });
}

void BM_X11_CompareAll(benchmark::State& state)
{
    guarded(state, [&] {
        const PhotoSeries& s = photoSeries(static_cast<int>(state.range(0)));
        ProgramDriver program(session(), kIncrement10);
        program.createImage(s.paths[0]);
        Pairs p;
        for (auto _ : state) {
            const double ref = djpegSeriesSeconds(s.paths);
            p.add(state, ref, program.compareAllMethods());
        }
        p.report(state);
    });
}

void registerAll()
{
    const auto add = [](const char* name, void (*f)(benchmark::State&), int pictures) {
        benchmark::RegisterBenchmark(name, f)
            ->Arg(pictures)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(runs());
    };
    add("BM_X11_FreshUser", BM_X11_FreshUser, 10);
    add("BM_X11_Increment10Changed", BM_X11_Increment10Changed, 10);
    add("BM_X11_Increment10Unchanged", BM_X11_Increment10Unchanged, 10);
    add("BM_X11_Increment10Unchanged", BM_X11_Increment10Unchanged, 30);
    add("BM_X11_Increment10Fresh", BM_X11_Increment10Fresh, 10);
    add("BM_X11_CompareAll", BM_X11_CompareAll, 10);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt's image code is used for the series; no window of our own is made.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
