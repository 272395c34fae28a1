#include "bench/benchseries.h"

#include "tests/support/seriesmaker.h"

#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <vector>

extern char** environ;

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
            for (int k = 1; k <= BenchSeries::kPictures; ++k)
                s->paths << maker.fileName(k);
        }
        for (const QString& p : s->paths)
            s->bytes += QFileInfo(p).size();
        return s;
    }();
    return *made;
}

double djpegSeriesSeconds(const QStringList& paths)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (const QString& path : paths) {
        const QByteArray file = path.toLocal8Bit();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char prog[] = "djpeg";
        char bmp[] = "-bmp";
        char* argv[] = {prog, bmp, const_cast<char*>(file.constData()), nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "djpeg", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            throw std::runtime_error("djpeg -bmp failed");
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}
