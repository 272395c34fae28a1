#include "platform/forms/screeninfo.h"
#include "platform/forms/windowmetrics.h"
#include "platform/runtime/clock.h"
#include "platform/system/configfolder.h"
#include "platform/system/shell.h"
#include "tests/support/qvtest.h"

#include <QDir>
#include <QFileInfo>

class Harness : public QvTest
{
};

TEST_F(Harness, EachTestHasItsOwnFoldersAndScreen)
{
    EXPECT_TRUE(QFileInfo(programDir()).isDir());
    EXPECT_EQ(qEnvironmentVariable("HOME"), homeDir());
    EXPECT_EQ(QDir::homePath(), homeDir());
    EXPECT_EQ(configFolder(), configDir());
    EXPECT_TRUE(configDir().startsWith(rootDir()));
    EXPECT_EQ(screenInfo().widthPixels, 1024);
    EXPECT_EQ(screenInfo().heightPixels, 768);
    EXPECT_EQ(screenInfo().twipsPerPixelX, 15);
    EXPECT_EQ(windowMetrics().twipsPerPixel, 15);

    const QString path = writeFile("program/Quorvix.ini", "[preferences]\r\n");
    EXPECT_EQ(path, programDir() + "/Quorvix.ini");
    EXPECT_EQ(readFile(path), "[preferences]\r\n");
}

TEST_F(Harness, WaitsTakeNoRealTimeAndTheShellOnlyRecords)
{
    const qint64 before = monotonicMs();
    sleepMs(3000);
    EXPECT_EQ(monotonicMs() - before, 3000);
    EXPECT_EQ(clock->totalSleptMs(), 3000);

    const QString doc = writeFile("program/quorvix.html", "<html></html>");
    EXPECT_TRUE(shellOpen(doc));
    EXPECT_TRUE(startProgram("/usr/bin/true", {"a b", "c"}));
    ASSERT_EQ(shell->count(), 2);
    EXPECT_EQ(shell->opened(), QStringList{doc});
    EXPECT_EQ(shell->started().value(0), (QStringList{"/usr/bin/true", "a b", "c"}));
}
