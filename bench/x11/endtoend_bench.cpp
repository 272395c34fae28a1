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
// QV_BENCH_BASELINE names a second program (another build) that each iteration also runs,
// in an X session of its own (on the next display number), the two in turns: its figures
// come as "base ..." beside the program's, so the two are compared under the same load.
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

int displayNumber(int which)
{
    const QString given = qEnvironmentVariable("QV_BENCH_DISPLAY");
    return given.isEmpty() ? -1 : given.toInt() + which;
}

// The X session of the program (0) or of the baseline (1).
XSession& session(int which)
{
    static std::unique_ptr<XSession> x[2];
    if (!x[which])
        x[which] = std::make_unique<XSession>(displayNumber(which));
    return *x[which];
}

// The programs to drive: the one built beside the benchmark (or QV_BENCH_PROGRAM), and the
// baseline when one is named.
QStringList programs()
{
    const QString given = qEnvironmentVariable("QV_BENCH_PROGRAM");
    QStringList p{given.isEmpty() ? QStringLiteral(QV_PROGRAM_PATH) : given};
    const QString baseline = qEnvironmentVariable("QV_BENCH_BASELINE");
    if (!baseline.isEmpty())
        p << baseline;
    return p;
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
    std::vector<double> refs;
    std::vector<double> ours[2], ratios[2];
    // One iteration: the reference, then each program's seconds (its run(which)), the two
    // in turns so neither always runs first.
    template <typename Run> void add(benchmark::State& state, double ref, int programCount, Run run)
    {
        const int n = static_cast<int>(refs.size());
        double seconds[2] = {0, 0};
        for (int k = 0; k < programCount; ++k) {
            const int which = (n + k) % programCount;
            seconds[which] = run(which);
        }
        state.SetIterationTime(seconds[0]);
        refs.push_back(ref);
        for (int w = 0; w < programCount; ++w) {
            ours[w].push_back(seconds[w]);
            ratios[w].push_back(seconds[w] / ref);
        }
    }
    void report(benchmark::State& state) const
    {
        state.counters["djpeg ms"] = medianOf(refs) * 1e3;
        state.counters["run ms"] = medianOf(ours[0]) * 1e3;
        state.counters["run / djpeg"] = medianOf(ratios[0]);
        if (!ours[1].empty()) {
            state.counters["base run ms"] = medianOf(ours[1]) * 1e3;
            state.counters["base / djpeg"] = medianOf(ratios[1]);
        }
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
        const QStringList p = programs();
        Pairs pairs;
        for (auto _ : state)
            pairs.add(state, djpegSeriesSeconds(s.paths), p.size(), [&](int w) {
                ProgramDriver program(session(w), p[w], {});
                return program.createImage(s.paths[0]);
            });
        pairs.report(state);
    });
}

// One process per program for the whole case, each past its first Create Image.
template <typename Step> void inOneProcess(benchmark::State& state, Step step, bool touch)
{
    guarded(state, [&] {
        const PhotoSeries& s = photoSeries(static_cast<int>(state.range(0)));
        const QStringList p = programs();
        std::vector<std::unique_ptr<ProgramDriver>> running;
        for (int w = 0; w < p.size(); ++w) {
            running.push_back(std::make_unique<ProgramDriver>(session(w), p[w], kIncrement10));
            running.back()->createImage(s.paths[0]);
        }
        Pairs pairs;
        for (auto _ : state)
            pairs.add(state, djpegSeriesSeconds(s.paths), p.size(), [&](int w) {
                if (touch)
                    markChanged(s);
                return step(*running[static_cast<std::size_t>(w)], s);
            });
        pairs.report(state);
    });
}

double createImageStep(ProgramDriver& program, const PhotoSeries& s)
{
    return program.createImage(s.paths[0]);
}

double compareStep(ProgramDriver& program, const PhotoSeries&)
{
    return program.compareAllMethods();
}

void BM_X11_Increment10Changed(benchmark::State& state)
{
    inOneProcess(state, createImageStep, true);
}

void BM_X11_Increment10Unchanged(benchmark::State& state)
{
    inOneProcess(state, createImageStep, false);
}

void BM_X11_CompareAll(benchmark::State& state)
{
    inOneProcess(state, compareStep, false);
}

void BM_X11_Increment10Fresh(benchmark::State& state)
{
    guarded(state, [&] {
        const PhotoSeries& s = photoSeries(static_cast<int>(state.range(0)));
        const QStringList p = programs();
        Pairs pairs;
        std::vector<double> peaks[2], absolute[2];
        for (auto _ : state)
            pairs.add(state, djpegSeriesSeconds(s.paths), p.size(), [&](int w) {
                ProgramDriver program(session(w), p[w], kIncrement10);
                const double before = program.residentBytes();
                if (!program.resetPeak())
                    throw std::runtime_error("the kernel did not reset the peak resident memory");
                const double run = program.createImage(s.paths[0]);
                const double peak = program.peakBytes();
                peaks[w].push_back((peak - before) / s.decodedBytes());
                absolute[w].push_back(peak / s.decodedBytes());
                return run;
            });
        pairs.report(state);
        state.counters["decoded MB"] = s.decodedBytes() / 1e6;
        state.counters["peak / decoded"] = medianOf(peaks[0]);
        state.counters["peak incl. start / decoded"] = medianOf(absolute[0]);
        if (!peaks[1].empty()) {
            state.counters["base peak / decoded"] = medianOf(peaks[1]);
            state.counters["base peak incl. start / decoded"] = medianOf(absolute[1]);
        }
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
