/*
 * Estimates how many bytes can still be allocated, from the system's own figure and the limits of
 * the control groups the process is in. The two parsers take text and a root folder as arguments,
 * so they can run on prepared data. Throughout, -1 means unknown, while 0 is a real answer meaning
 * nothing is left. A value set for tests takes precedence over both sources.
 */
#include "platform/system/availablememory.h"

#include "platform/system/regularfile.h"

#include <QList>
#include <algorithm>
#include <atomic>
#include <optional>

namespace {

std::atomic<qint64> g_override{-1};

// The small text files of /proc and /sys; empty when they cannot be read.
QByteArray smallFile(const QString& path)
{
    return readRegularFile(path, 1 << 20).value_or(QByteArray());
}

std::optional<qint64> numberIn(const QByteArray& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok && n >= 0 ? std::optional<qint64>(n) : std::nullopt;
}

// The room under one group's limit, when it has one.
std::optional<qint64> roomAt(const QString& group, const char* limitFile, const char* usageFile)
{
    const std::optional<qint64> limit =
        numberIn(smallFile(group + u'/' + QLatin1String(limitFile)));
    if (!limit)
        return std::nullopt; // "max", or no such file
    // A usage file that cannot be read counts as 0 used, which leaves the whole limit as room.
    const qint64 used = numberIn(smallFile(group + u'/' + QLatin1String(usageFile))).value_or(0);
    // Usage can exceed a limit that was lowered later; the room is then 0, since a negative result
    // would read as unknown.
    return std::max<qint64>(0, *limit - used);
}

// The group and every group above it, below the mount point.
QStringList groupAndParents(const QString& mount, QByteArray path)
{
    QStringList groups;
    for (;;) {
        // Stripping slashes turns "/" into an empty path, which stands for the mount point and
        // ends the loop. "/a/b" yields the mount with "/a/b", then with "/a", then the mount
        // alone.
        while (path.endsWith('/'))
            path.chop(1);
        groups << mount + QString::fromUtf8(path);
        if (path.isEmpty())
            return groups;
        path.truncate(std::max<qsizetype>(0, path.lastIndexOf('/')));
    }
}

} // namespace

qint64 memAvailableFrom(const QByteArray& meminfo)
{
    for (const QByteArray& line : meminfo.split('\n')) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        const QList<QByteArray> parts = line.mid(13).simplified().split(' ');
        const std::optional<qint64> kb = numberIn(parts.value(0));
        // The bound keeps the multiplication in range: 2^52 times 1024 is 2^62, which fits a
        // signed 64-bit number.
        if (!kb || *kb > (qint64{1} << 52))
            return -1;
        return *kb * 1024;
    }
    return -1;
}

qint64 cgroupRoomFrom(const QByteArray& selfCgroup, const QString& cgroupRoot)
{
    std::optional<qint64> room;
    // Keeps the smallest room seen: a limit on a parent group binds its children too, so the
    // tightest level decides.
    const auto take = [&](std::optional<qint64> r) {
        if (r)
            room = room ? std::min(*room, *r) : *r;
    };
    for (const QByteArray& line : selfCgroup.split('\n')) {
        // "hierarchy-id:controllers:path"
        const qsizetype first = line.indexOf(':');
        const qsizetype second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const QByteArray path = line.mid(second + 1);
        if (!path.startsWith('/') || path.contains("/.."))
            continue;
        // The unified hierarchy has id 0 and no controller list; older ones name their controllers
        // and keep memory limits in a folder and files of their own.
        if (line.startsWith("0::") && controllers.isEmpty()) {
            for (const QString& group : groupAndParents(cgroupRoot, path))
                take(roomAt(group, "memory.max", "memory.current"));
        } else if (controllers.split(',').contains("memory")) {
            for (const QString& group :
                 groupAndParents(cgroupRoot + QStringLiteral("/memory"), path))
                take(roomAt(group, "memory.limit_in_bytes", "memory.usage_in_bytes"));
        }
    }
    return room.value_or(-1);
}

qint64 availableMemory()
{
    if (const qint64 given = g_override; given >= 0)
        return given;
    const qint64 system = memAvailableFrom(smallFile(QStringLiteral("/proc/meminfo")));
    const qint64 group = cgroupRoomFrom(smallFile(QStringLiteral("/proc/self/cgroup")),
                                        QStringLiteral("/sys/fs/cgroup"));
    // With one figure unknown, the larger is the known one; with both unknown the result stays -1.
    // Taking the minimum here would let -1 win.
    if (system < 0 || group < 0)
        return std::max(system, group);
    return std::min(system, group);
}

void setAvailableMemoryForTests(qint64 bytes)
{
    g_override = bytes >= 0 ? bytes : -1;
}
