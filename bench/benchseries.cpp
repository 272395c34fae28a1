/*
 * Prepares the series on the first call and returns the same object afterwards. Without
 * QV_BENCH_SERIES_DIR it writes the pictures into its own temporary folder; with it, it only works
 * out their names in the given one. Both ways end by adding up the file sizes.
 */
#include "bench/benchseries.h"

#include "tests/support/seriesmaker.h"

#include <QFileInfo>
#include <memory>
#include <stdexcept>
#include <vector>

const BenchSeries& benchSeries()
{
    static const std::unique_ptr<BenchSeries> made = [] {
        auto s = std::make_unique<BenchSeries>();
        const QString given = qEnvironmentVariable("QV_BENCH_SERIES_DIR");
        if (given.isEmpty() && !s->dir.isValid())
            throw std::runtime_error("no temporary folder for the benchmark series");
        s->folder = given.isEmpty() ? s->dir.filePath(QStringLiteral("series")) : given;
        SeriesMaker maker(s->folder);
        maker.stem(QStringLiteral("shot"))
            .digits(2)
            .count(BenchSeries::kPictures)
            .extension(QStringLiteral(".jpg"))
            .size(BenchSeries::kSize)
            .content(SeriesMaker::Content::Photo);
        if (given.isEmpty()) {
            s->paths = maker.write();
        } else {
            // File numbers start at 1, and the maker's stem, digits and extension must match those
            // the files were written with.
            for (int k = 1; k <= BenchSeries::kPictures; ++k)
                s->paths << maker.fileName(k);
        }
        for (const QString& p : s->paths)
            s->bytes += QFileInfo(p).size();
        return s;
    }();
    return *made;
}
