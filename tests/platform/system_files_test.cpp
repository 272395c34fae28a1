/*
 * Checks the private temporary folder, the desktop launcher and the configuration folder against a
 * real file system, with temporary directories standing in for the user's own. The temporary-file
 * tests redirect the base folder through a fixture, then inspect names, modes and sizes of what
 * was created. The launcher tests first compare the generated text byte for byte, then write it to
 * disk and read it back. Tests that depend on the home directory set the environment before the
 * first lookup, since the folder functions derive their answers from it.
 */
#include "platform/runtime/random.h"
#include "platform/runtime/vberror.h"
#include "platform/system/configfolder.h"
#include "platform/system/desktopshortcut.h"
#include "platform/system/privatetemp.h"
#include "tests/support/envguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Uses lstat, so a symbolic link is reported as a link and not as the folder it points to. If the
// call fails, the expectation is recorded and the zeroed struct gives mode 0, which matches
// neither a directory nor the expected permissions.
mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode;
}

// Points the private temporary base at a new directory for each test. The member directory is
// created before SetUp and removed after TearDown, so the override is gone before its folder is.
class PrivateTempTest : public testing::Test
{
protected:
    void SetUp() override { setPrivateTempBaseForTests(m_base.path()); }
    void TearDown() override { setPrivateTempBaseForTests(QString()); }
    QTemporaryDir m_base;
};

} // namespace

TEST_F(PrivateTempTest, FolderIsOursAndClosedToOthers)
{
    const QString folder = privateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(folder, m_base.path() + QStringLiteral("/quorvix"));
    EXPECT_TRUE(S_ISDIR(modeOf(folder)));
    // The mask leaves the nine permission bits, without the file type that st_mode also carries.
    EXPECT_EQ(modeOf(folder) & 0777, 0700u);

    // Opened up by someone: closed again on the next use.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    EXPECT_EQ(privateTempFolder(), folder);
    EXPECT_EQ(modeOf(folder) & 0777, 0700u);
}

TEST_F(PrivateTempTest, LinkOrFileInPlaceOfTheFolderIsRefused)
{
    QTemporaryDir elsewhere;
    // The link has the exact name the folder would have and leads to an existing, writable
    // directory, so code that merely asked whether a directory is there would accept it.
    ASSERT_TRUE(QFile::link(elsewhere.path(), m_base.filePath(QStringLiteral("quorvix"))));
    QString error;
    EXPECT_TRUE(privateTempFolder(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(createPrivateTempFile(QStringLiteral("qvdtemp"), QStringLiteral(".bmp")).isEmpty());
    // The target must stay empty: neither the folder call nor the file call may create anything
    // through the link.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());

    // Removing a symbolic link deletes the link itself, which frees the name for the plain file
    // tried next.
    ASSERT_TRUE(QFile::remove(m_base.filePath(QStringLiteral("quorvix"))));
    QFile plain(m_base.filePath(QStringLiteral("quorvix")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_TRUE(privateTempFolder().isEmpty());
}

TEST_F(PrivateTempTest, FilesAreNewPrivateAndUnpredictable)
{
    // A set drops duplicates, so a size of 20 after 20 insertions proves that no name came up
    // twice.
    std::set<QString> names;
    for (int i = 0; i < 20; ++i) {
        const QString path =
            createPrivateTempFile(QStringLiteral("qvdtempabc-"), QStringLiteral(".bmp"));
        ASSERT_FALSE(path.isEmpty());
        const QString name = QFileInfo(path).fileName();
        EXPECT_TRUE(name.startsWith(QStringLiteral("qvdtempabc-")));
        EXPECT_TRUE(name.endsWith(QStringLiteral(".bmp")));
        // The prefix "qvdtempabc-" is 11 characters and ".bmp" is 4, so at least 12 must lie
        // between them: 27 or more in total.
        EXPECT_GE(name.size(), 11 + 12 + 4); // a random part of its own
        EXPECT_EQ(modeOf(path) & 0777, 0600u);
        EXPECT_EQ(QFileInfo(path).size(), 0);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 20u);

    auto file = openPrivateTempFile(QStringLiteral("qvd"), QStringLiteral(".bmp"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->write("BM"), 2);
    // Closing flushes the two buffered bytes, so the size read from disk is 2. The object must
    // still know its file name after the close.
    file->close();
    ASSERT_FALSE(file->fileName().isEmpty());
    EXPECT_EQ(QFileInfo(file->fileName()).size(), 2) << file->fileName().toStdString();
    // A prefix holding a path separator would place the file outside the private folder, so the
    // result is an empty path.
    EXPECT_TRUE(createPrivateTempFile(QStringLiteral("../x"), QStringLiteral(".bmp")).isEmpty());
}

TEST_F(PrivateTempTest, TemporaryBitmapTakesItsLettersFromTheGenerator)
{
    // The unseeded start 0.7055475, 0.5334240, 0.5795186 gives 97 + 25 r = 114.64, 110.34 and
    // 111.49: the letters "s", "n" and "o".
    resetRandom();
    const QString path = createTemporaryBitmap();
    // The generator is shared state: the bitmap name used up draws, and this puts it back to its
    // start for whatever runs next in the process.
    resetRandom();
    ASSERT_FALSE(path.isEmpty());
    const QString name = QFileInfo(path).fileName();
    EXPECT_EQ(name, QStringLiteral("qvdtempsno.bmp"));
    EXPECT_EQ(QFileInfo(path).dir().path(), privateTempFolder());
}

TEST(DesktopShortcut, LauncherTextQuotesTheCommand)
{
    DesktopShortcut s;
    s.name = QStringLiteral("Quorvix");
    s.target = QStringLiteral("/opt/my apps/quorvix");
    s.arguments = {QStringLiteral("100% \"sure\" $HOME\\x")};
    s.workingFolder = QStringLiteral("/opt/my apps");
    s.icon = QStringLiteral("/opt/my apps/quorvix.png");
    s.description = QStringLiteral("This is my Quorvix shortcut!");
    // The argument passes through two layers of escaping. Quoting puts a backslash before each
    // quote, dollar sign and backslash; the string layer then doubles every backslash, so a quote
    // ends up with two before it and a single backslash becomes four. The percent sign is doubled
    // because a single one starts a field code. Path and Icon keep their blanks without quotes.
    EXPECT_EQ(
        shortcutText(s),
        QByteArray("[Desktop Entry]\n"
                   "Type=Application\n"
                   "Version=1.0\n"
                   "Name=Quorvix\n"
                   "Comment=This is my Quorvix shortcut!\n"
                   "Exec=\"/opt/my apps/quorvix\" \"100%% \\\\\"sure\\\\\" \\\\$HOME\\\\\\\\x\"\n"
                   "Path=/opt/my apps\n"
                   "Icon=/opt/my apps/quorvix.png\n"
                   "Terminal=false\n"));
}

TEST(DesktopShortcut, LineBreaksAreRefused)
{
    DesktopShortcut base;
    base.name = QStringLiteral("Quorvix");
    base.target = QStringLiteral("/usr/bin/quorvix");
    auto withName = base;
    // Written unchecked, this name would end its own line and add a second Exec line to the
    // launcher.
    withName.name = QStringLiteral("Q\nExec=/bin/sh");
    auto withArg = base;
    withArg.arguments = {QStringLiteral("a\rb")};
    auto withFolder = base;
    withFolder.workingFolder = QStringLiteral("/tmp\n");
    for (const DesktopShortcut& s : {withName, withArg, withFolder}) {
        try {
            shortcutText(s);
            // Reached only if no exception came, so a silently accepted line break fails the test.
            ADD_FAILURE() << "accepted";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
}

TEST(DesktopShortcut, RenewingReplacesOneExecutableFile)
{
    QTemporaryDir home;
    const QString desktop = home.filePath(QStringLiteral("Desktop"));
    // Both variables are set, so that the folder is found under the temporary home and not from
    // the settings of the user running the tests.
    EnvGuard h("HOME", QFile::encodeName(home.path()));
    EnvGuard x("XDG_CONFIG_HOME", QByteArray());
    EXPECT_TRUE(desktopFolder().isEmpty()); // no such folder yet
    ASSERT_TRUE(QDir().mkpath(desktop));
    ASSERT_EQ(desktopFolder(), desktop);

    DesktopShortcut s;
    s.name = QStringLiteral("Quorvix");
    s.target = QStringLiteral("/usr/bin/quorvix");
    const QString path = desktop + QStringLiteral("/Quorvix.desktop");
    ASSERT_TRUE(writeShortcut(path, s));
    s.description = QStringLiteral("second");
    ASSERT_TRUE(writeShortcut(path, s));
    // Hidden files are listed too, so a temporary file left behind by either write would show up
    // here.
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Quorvix.desktop")});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The description changed between the two writes, so equality shows that the second text
    // replaced the first.
    EXPECT_EQ(f.readAll(), shortcutText(s));
    EXPECT_TRUE(QFileInfo(path).isExecutable());
    // Missing parent folders are not created; the write reports false.
    EXPECT_FALSE(writeShortcut(home.filePath(QStringLiteral("no/such/x.desktop")), s));
}

TEST(ConfigFolder, EnvironmentChoosesAndFolderIsMade)
{
    QTemporaryDir home;
    EnvGuard h("HOME", QFile::encodeName(home.path()));
    struct Case
    {
        // The override wins over both other sources and is used as it stands, with no "Quorvix"
        // added. Next comes an absolute XDG path, then ".config" under the home directory; a
        // relative XDG path counts as not set.
        QByteArray override;
        QByteArray xdg;
        QString expected;
    } cases[] = {
        {QByteArray(), QByteArray(), home.path() + QStringLiteral("/.config/Quorvix")},
        {QByteArray(), QFile::encodeName(home.filePath(QStringLiteral("xdg"))),
         home.path() + QStringLiteral("/xdg/Quorvix")},
        {QByteArray(), "relative/ignored", home.path() + QStringLiteral("/.config/Quorvix")},
        {QFile::encodeName(home.filePath(QStringLiteral("mine"))), "/elsewhere",
         home.path() + QStringLiteral("/mine")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EnvGuard o("QUORVIX_CONFIG_DIR", c.override);
        EnvGuard x("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(configFolder(), c.expected);
        EXPECT_TRUE(QFileInfo(c.expected).isDir());
    }
}
