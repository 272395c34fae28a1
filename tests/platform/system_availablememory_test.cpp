#include "platform/system/availablememory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void put(const QString& path, const QByteArray& text)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(AvailableMemory, MemAvailableFromMeminfo)
{
    EXPECT_EQ(memAvailableFrom("MemTotal:       24000000 kB\nMemFree:          500000 kB\n"
                               "MemAvailable:   18000000 kB\nBuffers:  1 kB\n"),
              qint64{18000000} * 1024);
    EXPECT_EQ(memAvailableFrom("MemTotal:       24000000 kB\n"), -1); // a kernel without it
    EXPECT_EQ(memAvailableFrom("MemAvailable: lots kB\n"), -1);
    EXPECT_EQ(memAvailableFrom(""), -1);
}

// The tightest limit on the way to the root counts, less what each group already uses.
TEST(AvailableMemory, RoomUnderTheControlGroupLimits)
{
    QTemporaryDir root;
    const QString r = root.path();
    // Version 2: a limit on the parent, none on the group itself.
    put(r + "/user.slice/memory.max", "1000000\n");
    put(r + "/user.slice/memory.current", "300000\n");
    put(r + "/user.slice/app.scope/memory.max", "max\n");
    put(r + "/user.slice/app.scope/memory.current", "200000\n");
    EXPECT_EQ(cgroupRoomFrom("0::/user.slice/app.scope\n", r), 700000);
    // A tighter limit on the group itself.
    put(r + "/user.slice/app.scope/memory.max", "500000\n");
    EXPECT_EQ(cgroupRoomFrom("0::/user.slice/app.scope\n", r), 300000);
    // Used past its limit: no room at all, never a negative figure.
    put(r + "/user.slice/app.scope/memory.current", "900000\n");
    EXPECT_EQ(cgroupRoomFrom("0::/user.slice/app.scope\n", r), 0);

    // Version 1: the memory controller's own hierarchy; "unlimited" is a huge number.
    put(r + "/memory/job/memory.limit_in_bytes", "2000000\n");
    put(r + "/memory/job/memory.usage_in_bytes", "500000\n");
    put(r + "/memory/memory.limit_in_bytes", "9223372036854771712\n");
    put(r + "/memory/memory.usage_in_bytes", "9000000\n");
    EXPECT_EQ(cgroupRoomFrom("4:memory:/job\n1:cpu:/\n", r), 1500000);
    EXPECT_EQ(cgroupRoomFrom("4:cpu,memory:/job\n", r), 1500000);

    // No limit anywhere, or nothing to go by.
    EXPECT_EQ(cgroupRoomFrom("0::/other\n", r), -1);
    EXPECT_EQ(cgroupRoomFrom("", r), -1);
    EXPECT_EQ(cgroupRoomFrom("0::/../user.slice\n", r), -1);
}

TEST(AvailableMemory, InjectedFigureAndTheMachines)
{
    setAvailableMemoryForTests(12345);
    EXPECT_EQ(availableMemory(), 12345);
    setAvailableMemoryForTests(-1);
    EXPECT_GT(availableMemory(), 0); // this machine has /proc/meminfo
}
