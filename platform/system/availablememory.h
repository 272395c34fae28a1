#pragma once

#include <QByteArray>
#include <QString>

// How much memory the program could still take now: the system's MemAvailable and, where
// the program's control group has a memory limit, what is left under it at every level up
// to the root; the smaller. -1 when neither can be read.
qint64 availableMemory();
// Replaces the figure; a value below 0 returns to the system's. For tests.
void setAvailableMemoryForTests(qint64 bytes);

// The pieces, on texts and folders given:
// MemAvailable of a /proc/meminfo text, in bytes; -1 when it has none.
qint64 memAvailableFrom(const QByteArray& meminfo);
// The room left under the memory limits of the control group that a /proc/self/cgroup text
// names, with the control groups mounted at cgroupRoot: version 2 (memory.max less
// memory.current) or version 1 (memory.limit_in_bytes less memory.usage_in_bytes), at the
// group and each group above it. -1 when no limit is set.
qint64 cgroupRoomFrom(const QByteArray& selfCgroup, const QString& cgroupRoot);
