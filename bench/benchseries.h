#pragma once

#include "bench/djpegreference.h"

#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

// The series the decode and montage benchmarks share: ten 12-megapixel JPEGs of camera-like
// content (texture and sensor noise, about 3 MB each), written once per benchmark run into a
// temporary folder that goes when the program ends. A benchmark process started by another
// one (QV_BENCH_SERIES_DIR names the folder) reads the series its parent wrote.
struct BenchSeries
{
    static constexpr int kPictures = 10;
    static constexpr QSize kSize{4000, 3000};

    QTemporaryDir dir;
    QString folder;
    QStringList paths;
    qint64 bytes = 0;
};

const BenchSeries& benchSeries();
