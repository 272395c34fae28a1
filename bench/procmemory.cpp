/*
 * Reads and resets the kernel's memory figures for a process through /proc.
 */
#include "bench/procmemory.h"

#include <QFile>

double statusBytes(const QString& process, const char* key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(process));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // With the colon included, a longer key that begins alike cannot match.
    const QByteArray prefix = QByteArray(key) + ':';
    // The kernel reports kB, so "VmRSS: 2048 kB" gives 2048 * 1024 = 2097152.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() * 1024.0;
    return 0;
}

bool resetPeak(const QString& process)
{
    QFile f(QStringLiteral("/proc/%1/clear_refs").arg(process));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}
