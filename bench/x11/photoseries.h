#pragma once

#include <QSize>
#include <QStringList>

// Series of real photographs for the end-to-end benchmarks: the searock pictures of the
// project's shared folder, scaled up to 4000 x 3000, each with its own exposure and sensor
// noise, as JPEGs of quality 90. Written once into a cache folder beside the benchmark
// program (bench-cache/) and reused by later runs.
struct PhotoSeries
{
    static constexpr QSize kSize{4000, 3000};
    QStringList paths;
    double decodedBytes() const
    {
        return double(paths.size()) * kSize.width() * kSize.height() * 3;
    }
};

// The series of `count` pictures, made when the cache does not hold it. The photographs are
// looked for in QV_BENCH_PHOTOS, else in shared/photos/searock of a folder above the
// benchmark program or its sources. Throws std::runtime_error when they cannot be found.
const PhotoSeries& photoSeries(int count);
