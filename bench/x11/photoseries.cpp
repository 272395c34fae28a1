/*
 * Derives a JPEG series of the requested length from three source photographs and keeps it on
 * disk, so that later processes can reuse it. A request first consults a table in memory, then a
 * marker file in the cache folder, and only when both miss are the photographs located, loaded and
 * handed to worker threads. The marker is written after every worker has succeeded, so an
 * interrupted or failed build is made again in full.
 */
#include "bench/x11/photoseries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <map>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Changing how the pictures are made changes this, so old caches are not taken for new.
constexpr const char* kRecipe = "searock-v1";

QString photoFolder()
{
    // A folder given here is returned unchecked; a wrong one shows up in make(), when its
    // photographs fail to load.
    const QString given = qEnvironmentVariable("QV_BENCH_PHOTOS");
    if (!given.isEmpty())
        return given;
    for (const QString& start :
         {QCoreApplication::applicationDirPath(), QStringLiteral(QV_SOURCE_DIR)}) {
        QDir dir(start);
        // Looks in the start folder and up to five parents, stopping early at the root.
        for (int up = 0; up < 6; ++up) {
            if (dir.exists(QStringLiteral("shared/photos/searock/searock1.jpg")))
                return dir.filePath(QStringLiteral("shared/photos/searock"));
            if (!dir.cdUp())
                break;
        }
    }
    throw std::runtime_error("the searock photographs were not found: set QV_BENCH_PHOTOS to "
                             "the folder holding searock1.jpg .. searock3.jpg");
}

// Picture k of n: photograph (k - 1) mod 3, scaled up, its exposure stepped from dark to
// bright across the series, and noise of a few levels on every channel.
QImage makePicture(const QImage& photo, int k, int n)
{
    // The aspect ratio is ignored so that each picture has exactly the size decodedBytes() counts
    // on.
    QImage img = photo.scaled(PhotoSeries::kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(QImage::Format_RGB888);
    // For n = 10 the gain runs from 0.45 at k = 1 to 1.55 at k = 10; a lone picture gets 1.0,
    // which also avoids dividing by zero.
    const double gain = 0.45 + 1.1 * (n > 1 ? double(k - 1) / (n - 1) : 0.5);
    int lut[256];
    for (int v = 0; v < 256; ++v)
        lut[v] = std::min(255, static_cast<int>(v * gain + 0.5));
    // Seeded from k alone, so the noise does not depend on which thread makes the picture.
    std::uint32_t x = 0x9E3779B9u * static_cast<std::uint32_t>(k) + 1;
    for (int r = 0; r < img.height(); ++r) {
        uchar* p = img.scanLine(r);
        for (int i = 0; i < 3 * img.width(); ++i) {
            x = x * 1664525u + 1013904223u;
            // The remainder 0..12 becomes -6..6; the sum can leave the byte range, hence the
            // clamp.
            const int noise = static_cast<int>((x >> 24) % 13) - 6;
            p[i] = static_cast<uchar>(std::clamp(lut[p[i]] + noise, 0, 255));
        }
    }
    return img;
}

PhotoSeries make(int count)
{
    // The count is part of the name because a picture's exposure depends on it: shot02 of 10
    // differs from shot02 of 30.
    const QString folder =
        QDir(QCoreApplication::applicationDirPath())
            .filePath(QStringLiteral("bench-cache/%1-%2").arg(QLatin1String(kRecipe)).arg(count));
    PhotoSeries s;
    for (int k = 1; k <= count; ++k)
        s.paths << QDir(folder).filePath(
            QStringLiteral("shot%1.jpg").arg(k, 2, 10, QLatin1Char('0')));
    const QString done = QDir(folder).filePath(QStringLiteral("complete"));
    // Returning here means a finished cache needs no source photographs.
    if (QFileInfo::exists(done))
        return s;

    QDir().mkpath(folder);
    const QString photos = photoFolder();
    std::vector<QImage> sources;
    for (int p = 1; p <= 3; ++p) {
        QImage img(QDir(photos).filePath(QStringLiteral("searock%1.jpg").arg(p)));
        if (img.isNull())
            throw std::runtime_error("a searock photograph cannot be read");
        sources.push_back(img);
    }
    fprintf(stderr, "writing the benchmark series of %d pictures into %s\n", count,
            qPrintable(folder));
    std::vector<std::thread> workers;
    std::vector<int> failed(static_cast<std::size_t>(count), 0);
    // hardware_concurrency() may return 0, which still gives one thread.
    const int threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // With 8 threads and 10 pictures, the first thread makes 1 and 9; no two share a path
            // or a failure slot.
            for (int k = t + 1; k <= count; k += threads) {
                const QImage img =
                    makePicture(sources[static_cast<std::size_t>((k - 1) % 3)], k, count);
                QSaveFile out(s.paths[k - 1]);
                QImageWriter w(&out, "jpeg");
                w.setQuality(90);
                if (!out.open(QIODevice::WriteOnly) || !w.write(img) || !out.commit())
                    failed[static_cast<std::size_t>(k - 1)] = 1;
            }
        });
    for (std::thread& w : workers)
        w.join();
    if (std::find(failed.begin(), failed.end(), 1) != failed.end())
        throw std::runtime_error("the benchmark series could not be written");
    QFile marker(done);
    if (!marker.open(QIODevice::WriteOnly))
        throw std::runtime_error("the benchmark cache cannot be written");
    return s;
}

} // namespace

const PhotoSeries& photoSeries(int count)
{
    static std::map<int, std::unique_ptr<PhotoSeries>> made;
    std::unique_ptr<PhotoSeries>& slot = made[count];
    // If make() throws, the slot stays empty and the next call tries again.
    if (!slot)
        slot = std::make_unique<PhotoSeries>(make(count));
    return *slot;
}
