#include "bench/benchseries.h"

#include "tests/support/seriesmaker.h"

#include <QFileInfo>
#include <memory>
#include <stdexcept>

const BenchSeries& benchSeries()
{
    static const std::unique_ptr<BenchSeries> made = [] {
        auto s = std::make_unique<BenchSeries>();
        if (!s->dir.isValid())
            throw std::runtime_error("no temporary folder for the benchmark series");
        s->paths = SeriesMaker(s->dir.filePath(QStringLiteral("series")))
                       .stem(QStringLiteral("shot"))
                       .digits(2)
                       .count(BenchSeries::kPictures)
                       .extension(QStringLiteral(".jpg"))
                       .size(BenchSeries::kSize)
                       .content(SeriesMaker::Content::Photo)
                       .write();
        for (const QString& p : s->paths)
            s->bytes += QFileInfo(p).size();
        return s;
    }();
    return *made;
}
