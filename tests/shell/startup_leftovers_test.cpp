#include "platform/system/privatetemp.h"
#include "shell/startup.h"
#include "tests/shell/shelltest.h"

#include <QDir>
#include <QFile>

namespace {

using StartupLeftovers = ShellTest;

TEST_F(StartupLeftovers, EditorBitmapsOfAnEarlierRunGo)
{
    const QString folder = privateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString leftover = folder + QStringLiteral("/qvdtempabc.bmp");
    const QString other = folder + QStringLiteral("/keep.txt");
    for (const QString& path : {leftover, other}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(Main({}, programDir()), StartupOutcome::Running);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(other));
}

} // namespace
