/*
 * Checks that start-up deletes the temporary files an earlier run left and spares their
 * neighbours. Each test puts a file to be removed and one to be kept into the same folder, runs
 * Main() and looks at both.
 */
#include "platform/system/privatetemp.h"
#include "shell/startup.h"
#include "tests/shell/shelltest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using StartupLeftovers = ShellTest;

// A failed assertion here leaves only this helper, not the calling test. The folder must exist
// already, as opening a file does not create one.
void makeEmptyFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    }
}

TEST_F(StartupLeftovers, EditorBitmapsOfAnEarlierRunGo)
{
    const QString folder = privateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QString leftover = folder + QStringLiteral("/qvdtempabc.bmp");
    const QString other = folder + QStringLiteral("/keep.txt");
    makeEmptyFiles({leftover, other});
    ASSERT_EQ(Main({}, programDir()), StartupOutcome::Running);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(other));
}

// What a write of the settings file left when the program was killed between naming its
// temporary file and the rename; the settings themselves and other files stay.
TEST_F(StartupLeftovers, SettingsTemporariesOfAKilledRunGo)
{
    store(QStringLiteral("Increment"), QStringLiteral("20"));
    const QString folder = QFileInfo(settings().path()).absolutePath();
    const QString leftover = folder + QStringLiteral("/Quorvix.ini.k3Xy9Q");
    const QString other = folder + QStringLiteral("/Quorvix.ini.old");
    makeEmptyFiles({leftover, other});
    ASSERT_EQ(Main({}, programDir()), StartupOutcome::Running);
    EXPECT_FALSE(QFile::exists(leftover));
    // Beginning with the settings file's name is not enough to be deleted: the ending "old" stays,
    // the six-character one goes.
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(settings().read(QStringLiteral("Increment")), QStringLiteral("20"));
}

} // namespace
