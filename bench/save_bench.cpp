// Saving a 4000 x 3000 montage as BMP, JPEG (bitmap and converter, end to end) and GIF, each
// read against cjpeg (libjpeg-turbo, one thread, the same quality) compressing the same
// bitmap from disk. The montage is a decoded picture of the benchmark series, so the JPEG
// encoders see camera-like content.
#include "bench/benchseries.h"
#include "output/bmpwriter.h"
#include "output/gif.h"
#include "output/picturehandoff.h"
#include "output/saveassub.h"
#include "platform/runtime/stage.h"
#include "platform/runtime/vberror.h"
#include "platform/system/privatetemp.h"
#include "platform/system/shell.h"
#include "shell/mainmodule.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Montage
{
    QImage picture;
    QTemporaryDir dir;
    // The private temporary folder lives under $XDG_RUNTIME_DIR, a memory file system in a
    // desktop session (/run/user/UID); /dev/shm stands in for it here.
    QTemporaryDir runtime{QStringLiteral("/dev/shm/qv_bench-XXXXXX")};
    QString bitmap; // the same picture as a bitmap file, for cjpeg
};

const Montage& montage()
{
    static const std::unique_ptr<Montage> m = [] {
        auto made = std::make_unique<Montage>();
        if (made->runtime.isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(made->runtime.path()));
        QImageReader reader(benchSeries().paths.front());
        reader.setAllocationLimit(0);
        made->picture = reader.read().convertToFormat(QImage::Format_BGR888);
        made->bitmap = made->dir.filePath(QStringLiteral("montage.bmp"));
        if (made->picture.isNull() || !saveBmpFile(made->picture, made->bitmap))
            throw std::runtime_error("no montage for the save benchmarks");
        return made;
    }();
    return *m;
}

void setRate(benchmark::State& state)
{
    const QSize size = BenchSeries::kSize;
    state.counters["MP/s"] = benchmark::Counter(size.width() * size.height() / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// The yardstick: cjpeg on the bitmap, at the converter's quality.
void BM_Save_CjpegReference(benchmark::State& state)
{
    const Montage& m = montage();
    const QString target = m.dir.filePath(QStringLiteral("cjpeg.jpg"));
    for (auto _ : state) {
        const ProgramRun run = runProgramAndWait(QStringLiteral("cjpeg"),
                                                 {QStringLiteral("-quality"), QStringLiteral("90"),
                                                  QStringLiteral("-outfile"), target, m.bitmap},
                                                 kConverterLimitMs, {});
        if (!run.succeeded())
            state.SkipWithError("cjpeg failed (is libjpeg-turbo-progs installed?)");
    }
    setRate(state);
}
BENCHMARK(BM_Save_CjpegReference)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Save_Bmp(benchmark::State& state)
{
    const Montage& m = montage();
    const QString target = m.dir.filePath(QStringLiteral("save.bmp"));
    for (auto _ : state)
        if (!saveBmpFile(m.picture, target))
            state.SkipWithError("BMP save failed");
    setRate(state);
}
BENCHMARK(BM_Save_Bmp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The JPEG way's first half: the temporary bitmap the converter reads.
void BM_Save_TemporaryBitmap(benchmark::State& state)
{
    const Montage& m = montage();
    for (auto _ : state) {
        const QString path = createTemporaryBitmap();
        if (path.isEmpty() || !writeTemporaryBitmap(m.picture, path))
            state.SkipWithError("temporary bitmap not written");
        QFile::remove(path);
    }
    setRate(state);
}
BENCHMARK(BM_Save_TemporaryBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();

// What "Save As" does for a name ending in jpg, from the window's picture to the JPEG file.
void BM_Save_JpegEndToEnd(benchmark::State& state)
{
    const Montage& m = montage();
    mainModule().appFolder = QStringLiteral(QV_BUILD_DIR "/");
    const QString target = m.dir.filePath(QStringLiteral("save.jpg"));
    for (auto _ : state) {
        Stage stage(QStringLiteral("SaveAsSub"));
        try {
            saveJpegFile(m.picture, target, stage);
        } catch (const VbError& e) {
            state.SkipWithError(("JPEG save failed: " + e.description()).toStdString().c_str());
        }
    }
    setRate(state);
}
BENCHMARK(BM_Save_JpegEndToEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Save_Gif(benchmark::State& state)
{
    const Montage& m = montage();
    const QString target = m.dir.filePath(QStringLiteral("save.gif"));
    for (auto _ : state) {
        GIF gif;
        gif.setYield({});
        if (!gif.SaveGIF(m.picture, target, false, 0))
            state.SkipWithError("GIF save failed");
    }
    setRate(state);
}
BENCHMARK(BM_Save_Gif)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
