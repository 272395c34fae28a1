#pragma once

// What the fuzz targets share: a private scratch folder for the files they feed to the code
// under test, and a check that stops the run (a finding) when a property does not hold.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzz {

// Made once per process, mode 0700, removed at exit.
inline const QString& scratchFolder()
{
    static const QString folder = [] {
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/qvfuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        static QByteArray keep = pattern;
        std::atexit([] { QDir(QString::fromLocal8Bit(keep)).removeRecursively(); });
        return QString::fromLocal8Bit(pattern);
    }();
    return folder;
}

inline QString scratchPath(const char* name)
{
    return scratchFolder() + u'/' + QLatin1String(name);
}

// Replaces the file with exactly these bytes.
inline void writeBytes(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

[[noreturn]] inline void failed(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::fuzz::failed(#cond, __FILE__, __LINE__);                                             \
    } while (0)
