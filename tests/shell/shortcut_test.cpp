/*
 * Tests the two ways the program offers itself to the desktop: a launcher in the Desktop folder,
 * and a file manager entry made of registry keys and an "Open With" file. Each test calls the
 * program's own function, then reads back what was left on disk, with desktop-file-validate as the
 * judge of the launcher format. The program's folder comes from mainModule().appFolder, so a test
 * that needs another folder sets it before the call. The removal cases run from a table, each
 * arranging its own starting state.
 */
#include "platform/system/configfolder.h"
#include "platform/system/desktopshortcut.h"
#include "platform/system/registrystore.h"
#include "shell/desktopentries.h"
#include "shell/startup.h"
#include "shell/startupseams.h"
#include "tests/shell/shelltest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The helpers are public because the lambdas of the removal table, which are not members, call
// them through a Launchers reference.
class Launchers : public ShellTest
{
public:
    QString desktop() const { return homeDir() + "/Desktop"; }
    QString launcher() const { return desktop() + "/Quorvix.desktop"; }
    QString program(const QString& name = "quorvix") const { return programDir() + '/' + name; }

    // desktop-file-validate's verdict: "" when the file is valid, its complaints otherwise.
    static QString validate(const QString& path)
    {
        const QString tool = QStandardPaths::findExecutable("desktop-file-validate");
        // A missing tool counts as a complaint, so the tests fail openly and do not pass with
        // nothing checked.
        if (tool.isEmpty())
            return "desktop-file-validate is not installed";
        QProcess p;
        p.start(tool, {path});
        p.waitForFinished(30000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        // The output is searched as well as the exit code, and either can fail the file. Other
        // remarks of the tool, such as hints, do not.
        return p.exitCode() == 0 && !out.contains("error:") ? QString() : out;
    }
    // The Exec= line as the desktop reads it: string escapes undone.
    QString execLine(const QString& path) const
    {
        for (const QString& line : QString::fromUtf8(readFile(path)).split('\n'))
            if (line.startsWith("Exec="))
                return line.mid(5);
        return QString();
    }

    // A new store over the program's configuration folder at each call, so a test keeps no copy of
    // its own that could fall behind.
    RegistryStore registry() const { return RegistryStore(configFolder()); }
    // Gives the status of opening the key, Success or FileNotFound, which the tests use to ask
    // whether the key exists.
    long keyState(const char* key) const
    {
        return registry().openKey(RegistryStore::ClassesRoot, QLatin1String(key));
    }
};

TEST_F(Launchers, RenewingTwiceLeavesOneValidLauncher)
{
    ASSERT_TRUE(renewDesktopShortcutFor(program()));
    // Kept so that the second run can be compared byte for byte: renewing must neither add to the
    // file nor change it.
    const QByteArray first = readFile(launcher());
    ASSERT_TRUE(renewDesktopShortcutFor(program()));
    EXPECT_EQ(readFile(launcher()), first);
    // Hidden files are listed too, so a temporary file left behind would be seen.
    EXPECT_EQ(QDir(desktop()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Quorvix.desktop"});
    EXPECT_EQ(validate(launcher()), "");
    const QString text = QString::fromUtf8(first);
    EXPECT_TRUE(text.contains("\nName=Quorvix\n"));
    EXPECT_TRUE(text.contains("\nComment=This is my Quorvix shortcut!\n"));
    EXPECT_TRUE(text.contains("\nExec=\"" + program() + "\"\n"));
    EXPECT_TRUE(text.contains("\nPath=" + programDir() + "/\n"));
    EXPECT_TRUE(QFileInfo(launcher()).isExecutable());
}

TEST_F(Launchers, StartUpRenewsOnlyForShortcutOne)
{
    for (const char* value : {"2", "0", "1"}) {
        // Removed before each start, so a launcher found afterwards was made by this start and not
        // by the one before.
        QFile::remove(launcher());
        store("shortcut", value);
        ASSERT_EQ(Main({}, programDir()), StartupOutcome::Running);
        // Only "1" asks for the launcher. "2" does not, so the setting is not a plain zero or
        // non-zero switch.
        EXPECT_EQ(QFile::exists(launcher()), QByteArray(value) == "1") << value;
    }
}

TEST_F(Launchers, ARenamedProgramIsNamedByItsOwnName)
{
    ASSERT_TRUE(renewDesktopShortcutFor(program("photomix")));
    EXPECT_EQ(execLine(launcher()), "\"" + program("photomix") + "\"");
    // runningProgram() joins this folder to the file name of the running executable. The folder
    // need not exist, and the name is not fixed to "quorvix".
    mainModule().appFolder = pathIn("elsewhere/bin") + '/';
    EXPECT_TRUE(runningProgram().startsWith(mainModule().appFolder));
    EXPECT_EQ(QFileInfo(runningProgram()).fileName(),
              QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

TEST_F(Launchers, OddFolderNamesInjectNothing)
{
    // Quotes, dollars, percents, backslashes, backquotes and blanks stay part of the one path.
    const QString folder = pathIn("odd \"q\" $HOME %f `id` back\\slash; x") + "/bin";
    QDir().mkpath(folder);
    mainModule().appFolder = folder + '/';
    ASSERT_TRUE(renewDesktopShortcutFor(folder + "/quorvix"));
    EXPECT_EQ(validate(launcher()), "");
    // execLine cuts off "Exec=" and returns the rest as it stands in the file, so the expected
    // text needs both layers of escaping.
    const QString exec = execLine(launcher());
    // Exec is a string value (backslashes doubled) holding one quoted argument, in which ",
    // `, $ and \ are escaped, and % is doubled so no field code expands.
    QString quoted = folder + "/quorvix";
    // The backslash goes first. Later it would also double the backslashes put in front of quotes,
    // backquotes and dollars.
    quoted.replace('\\', "\\\\").replace('"', "\\\"").replace('`', "\\`").replace('$', "\\$");
    quoted.replace('%', "%%");
    // The outer quotes are added after the escaping, or they would be escaped themselves.
    quoted = '"' + quoted + '"';
    // The second layer doubles every backslash again. A quote in the folder name becomes \" and
    // then \\", and a single backslash ends up as four.
    quoted.replace('\\', "\\\\");
    EXPECT_EQ(exec, quoted);
    // The text before the first "=" of each line, in order. The exact list is compared, so a line
    // smuggled in through the folder name would appear as an extra key.
    QStringList keys;
    for (const QString& line :
         QString::fromUtf8(readFile(launcher())).split('\n', Qt::SkipEmptyParts))
        keys << line.section('=', 0, 0);
    EXPECT_EQ(keys, (QStringList{"[Desktop Entry]", "Type", "Version", "Name", "Comment", "Exec",
                                 "Path", "Icon", "Terminal"}))
        << "no line was added";
}

TEST_F(Launchers, AFolderWithALineBreakWritesNothing)
{
    const QString folder = pathIn("two\nlines") + "/bin";
    mainModule().appFolder = folder + '/';
    // A line break would end the Exec line early and turn the rest of the path into a line of its
    // own, so no launcher is written at all.
    EXPECT_FALSE(renewDesktopShortcutFor(folder + "/quorvix"));
    EXPECT_FALSE(QFile::exists(launcher()));
}

TEST_F(Launchers, NoDesktopFolderWritesNothing)
{
    ASSERT_TRUE(QDir(desktop()).removeRecursively());
    EXPECT_FALSE(renewDesktopShortcutFor(program()));
    renewDesktopShortcut(); // start-up's call gives up quietly
    EXPECT_TRUE(msgBoxes->empty());
    // Without a Desktop folder the launcher must not land in the home folder instead.
    EXPECT_EQ(QDir(homeDir()).entryList({"*.desktop"}, QDir::Files), QStringList{});

    // A desktop that names the home folder itself.
    writeFile("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/\"\n");
    // By the convention of user-dirs, a folder set to the home folder itself is switched off, so
    // this counts as having no desktop.
    EXPECT_EQ(desktopFolder(), "");
    EXPECT_FALSE(renewDesktopShortcutFor(program()));
    EXPECT_EQ(QDir(homeDir()).entryList({"*.desktop"}, QDir::Files), QStringList{});
}

TEST_F(Launchers, FileManagerEntryOffersTheProgramForPictures)
{
    mainModule().appFolder = pathIn("my programs/bin") + '/';
    ASSERT_TRUE(addExplorerEntry());
    RegistryStore::Value v;
    // The empty name asks for the key's default value, which is where the command is kept.
    ASSERT_EQ(registry().queryValue(RegistryStore::ClassesRoot, kExplorerCommandKey, "", &v), 0);
    EXPECT_EQ(v.type, RegistryStore::RegSz);
    EXPECT_EQ(v.text(), '"' + runningProgram() + "\" \"%1\"") << "the path with blanks is quoted";
    EXPECT_EQ(explorerCommand("/my progs/quorvix"), "\"/my progs/quorvix\" \"%1\"");

    const QString entry = openWithEntryPath();
    EXPECT_EQ(entry, homeDir() + "/.local/share/applications/quorvix-open-with.desktop");
    EXPECT_EQ(validate(entry), "");
    const QString text = QString::fromUtf8(readFile(entry));
    EXPECT_TRUE(text.contains("\nMimeType=image/bmp;image/jpeg;image/gif;\n"));
    EXPECT_TRUE(text.contains("\nNoDisplay=true\n"));
    // The file stands as %f outside the quotes, unlike the quoted "%1" of the registry command:
    // the desktop entry format does not allow a field code inside a quoted argument.
    EXPECT_EQ(execLine(entry), '"' + runningProgram() + "\" %f");
}

struct RemovalCase
{
    const char* name;
    // Runs inside the test body with the live fixture, not when the table is built.
    std::function<void(Launchers&)> arrange;
    bool removed;         // the first message, not the second
    long quorvixKeyAfter; // openKey result for "*\shell\Quorvix" afterwards
};

class LauncherRemoval : public Launchers, public ::testing::WithParamInterface<RemovalCase>
{
};

TEST_P(LauncherRemoval, ReportsHowItWent)
{
    const RemovalCase& c = GetParam();
    // A failed ASSERT in the lambda leaves only the lambda, so the checks below still run and may
    // fail as well.
    c.arrange(*this);
    EXPECT_EQ(removeExplorerEntry(), c.removed);
    ASSERT_EQ(msgBoxes->count(), 1);
    if (c.removed) {
        EXPECT_EQ(msgBoxes->last().text, "The 'Quorvix' item has been removed from the Windows "
                                         "Explorer Right Mouse Click context menu");
        EXPECT_EQ(msgBoxes->last().title, "To restore it, you need to run setup again");
    } else {
        EXPECT_EQ(msgBoxes->last().text,
                  "I have struck problems with removing the 'Quorvix' item "
                  "from the Windows Explorer Right Mouse Click context menu");
        EXPECT_EQ(msgBoxes->last().title, "Maybe it has already been removed????");
    }
    EXPECT_EQ(msgBoxes->last().flags, vbOKOnly | vbInformation);
    // Holds in every case: the command key is gone afterwards, whichever message was shown.
    EXPECT_EQ(keyState(kExplorerCommandKey), RegistryStore::FileNotFound);
    EXPECT_EQ(keyState(kExplorerKey), c.quorvixKeyAfter);
    EXPECT_FALSE(QFile::exists(openWithEntryPath())) << "the Open With entry goes with the keys";
}

// Success in the last column means that the Quorvix key is still there. It stays when its command
// key was already missing, and when another subkey stands under it. Both count as a failed
// removal, as does an entry that was never added.
const RemovalCase kRemovalCases[] = {
    {"WholeEntry", [](Launchers&) { ASSERT_TRUE(addExplorerEntry()); }, true,
     RegistryStore::FileNotFound},
    {"CommandDeletedByHand",
     [](Launchers& t) {
         ASSERT_TRUE(addExplorerEntry());
         ASSERT_EQ(t.registry().deleteKey(RegistryStore::ClassesRoot, kExplorerCommandKey), 0);
     },
     false, RegistryStore::Success},
    {"FurtherSubkey",
     [](Launchers& t) {
         ASSERT_TRUE(addExplorerEntry());
         ASSERT_EQ(t.registry().createKey(RegistryStore::ClassesRoot, "*\\shell\\Quorvix\\other"),
                   0);
     },
     false, RegistryStore::Success},
    {"NeverAdded", [](Launchers&) {}, false, RegistryStore::FileNotFound},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, LauncherRemoval, ::testing::ValuesIn(kRemovalCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
