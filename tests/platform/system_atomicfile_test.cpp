/*
 * Checks that a file written through AtomicFile is either replaced whole or left as it was, with
 * no temporary file behind. Failures come from two sources: a real file system filled to its last
 * byte, and a fault that setFaultForTests() switches on for one step of the write. After a failure
 * the tests compare the target's bytes and list the folder. ProfileFile and RegistryStore are put
 * through the same conditions, to see that they pass the failure on to their callers. The fault
 * setting is shared by the whole process, so it has to be switched off again after use.
 */
#include "platform/system/atomicfile.h"
#include "platform/system/profilefile.h"
#include "platform/system/registrystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A missing file and an empty one both give an empty array, so the tests compare with text that is
// not empty.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Nothing but the named files is left in the folder (no temporary file stays behind).
QStringList filesIn(const QString& folder)
{
    // Pipes are not listed because QDir::System is not asked for; the test with a pipe counts on
    // that. The names come sorted, so expected lists must be in the same order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

const QByteArray kOldSettings = "[preferences]\r\nMontage method=3\r\nIncrement=20\r\n";

// A tmpfs of a few pages, filled to the last byte once the settings file is in it. Needs
// root (mount); skipped otherwise.
class FullDiskTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp() leaves out the test body, but TearDown() still runs.
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        m_root = m_dir.filePath(QStringLiteral("disk"));
        ASSERT_TRUE(QDir().mkpath(m_root));
        if (::mount("tmpfs", QFile::encodeName(m_root).constData(), "tmpfs", 0,
                    "size=64k,mode=0700") != 0)
            GTEST_SKIP() << "tmpfs cannot be mounted here";
        // Set only once the mount has worked, so that TearDown() does not unmount something that
        // was never mounted.
        m_mounted = true;
        m_settings = QDir(m_root).filePath(QStringLiteral("Quorvix.ini"));
        QFile f(m_settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(kOldSettings), kOldSettings.size());
        f.close();
        // Has to come after the settings are written, as no room is left afterwards.
        fill();
    }
    void TearDown() override
    {
        // Must happen before m_dir is destroyed, since a folder cannot be removed while something
        // is mounted on it. MNT_DETACH lets the unmount go ahead even if a file there is still
        // open.
        if (m_mounted)
            ::umount2(QFile::encodeName(m_root).constData(), MNT_DETACH);
    }

    // Writes a filler file until the file system refuses another byte.
    void fill()
    {
        QFile filler(QDir(m_root).filePath(QStringLiteral("filler")));
        // Unbuffered, so that the result of each write is the file system's own answer; a buffer
        // would accept bytes that no longer fit.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size()) {
        }
        // The block loop stops at the first block that is short or refused; single bytes then use
        // up any remainder smaller than 512.
        while (filler.write("f", 1) == 1) {
        }
    }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_settings;
    bool m_mounted = false;
};

} // namespace

TEST_F(FullDiskTest, SettingsWriteFailsAndKeepsTheOldFileWhole)
{
    // A short value stays in the write buffer: only the flush before the rename meets the
    // full disk.
    EXPECT_FALSE(ProfileFile(m_settings)
                     .write(QStringLiteral("preferences"), QStringLiteral("filename"),
                            QStringLiteral("/pics/a1.jpg")));
    EXPECT_EQ(contentOf(m_settings), kOldSettings);
    // Neither the failed write's temporary file nor anything else new may show up, apart from the
    // lock file.
    EXPECT_EQ(filesIn(m_root),
              (QStringList{QStringLiteral("Quorvix.ini"), QStringLiteral("Quorvix.ini.lock"),
                           QStringLiteral("filler")}));
}

TEST_F(FullDiskTest, LargeWritesFailAtTheWriteAndOneShotReportsWhy)
{
    const QString target = QDir(m_root).filePath(QStringLiteral("big.bin"));
    QString error;
    // 1 MiB is sixteen times the size of the whole file system, so this cannot fit however it is
    // buffered.
    EXPECT_FALSE(writeFileAtomically(target, QByteArray(1 << 20, 'b'), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));

    AtomicFile f(m_settings);
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.write("x", 1)); // buffered
    // A successful write() does not mean that the byte reached the disk. The failure shows up only
    // here, so callers must check commit() as well.
    EXPECT_FALSE(f.commit());
    EXPECT_FALSE(f.errorString().isEmpty());
    EXPECT_EQ(contentOf(m_settings), kOldSettings);
}

TEST_F(FullDiskTest, RegistryChangeIsRefused)
{
    RegistryStore store(m_root);
    // The caller learns of the full disk as AccessDenied, and no store file is left behind.
    EXPECT_EQ(store.createKey(RegistryStore::ClassesRoot, QStringLiteral("*\\shell\\Quorvix")),
              RegistryStore::AccessDenied);
    EXPECT_FALSE(QFile::exists(store.filePath()));
}

namespace {

class FaultTest : public testing::TestWithParam<AtomicFile::Fault>
{
protected:
    // The setting outlives the test object and would make later tests fail. TearDown() also runs
    // when an ASSERT ends the body early.
    void TearDown() override { AtomicFile::setFaultForTests(AtomicFile::Fault::None); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_P(FaultTest, FailedStepKeepsTheOldFileAndLeavesNoTemporary)
{
    const QString path = m_dir.filePath(QStringLiteral("Quorvix.ini"));
    // The old file has to be in place before the fault is switched on, or this write would fail
    // too.
    ASSERT_TRUE(writeFileAtomically(path, kOldSettings));
    AtomicFile::setFaultForTests(GetParam());
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "[preferences]\r\n", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ProfileFile(path).write(QStringLiteral("preferences"), QStringLiteral("Increment"),
                                         QStringLiteral("30")));
    EXPECT_EQ(contentOf(path), kOldSettings);
    // The settings writes' lock file stays; no temporary file does.
    EXPECT_EQ(filesIn(m_dir.path()),
              (QStringList{QStringLiteral("Quorvix.ini"), QStringLiteral("Quorvix.ini.lock")}));

    AtomicFile::setFaultForTests(AtomicFile::Fault::None);
    // The same change goes through once the fault is off, so a failed try must not leave anything
    // that blocks the next one.
    EXPECT_TRUE(ProfileFile(path).write(QStringLiteral("preferences"), QStringLiteral("Increment"),
                                        QStringLiteral("30")));
    EXPECT_EQ(
        ProfileFile(path).readString(QStringLiteral("preferences"), QStringLiteral("Increment")),
        QStringLiteral("30"));
}

std::string faultName(const testing::TestParamInfo<AtomicFile::Fault>& step)
{
    // Indexed by the enumerator's value, so the names must follow the order of AtomicFile::Fault.
    // "None" is not used by the suite below but holds its place.
    static const char* const names[] = {"None", "Write", "Flush", "Sync", "Rename"};
    return names[static_cast<int>(step.param)];
}

// Fault::None is left out because the test expects the first writes to fail.
INSTANTIATE_TEST_SUITE_P(EveryStep, FaultTest,
                         testing::Values(AtomicFile::Fault::Write, AtomicFile::Fault::Flush,
                                         AtomicFile::Fault::Sync, AtomicFile::Fault::Rename),
                         faultName);

TEST(AtomicFileTest, WriteAfterAFailureAndCommitWithoutOpenAreRefused)
{
    QTemporaryDir dir;
    AtomicFile unopened(dir.filePath(QStringLiteral("a")));
    EXPECT_FALSE(unopened.commit());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a"))));

    AtomicFile inMissingFolder(dir.filePath(QStringLiteral("none/a")));
    EXPECT_FALSE(inMissingFolder.open());
    // After the failed open(), later calls must return false, and an error text must still be
    // there at the end.
    EXPECT_FALSE(inMissingFolder.write("x", 1));
    EXPECT_FALSE(inMissingFolder.commit());
    EXPECT_FALSE(inMissingFolder.errorString().isEmpty());
}

TEST(AtomicFileTest, LinkIsWrittenThroughAndStays)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.bmp"));
    const QString link = dir.filePath(QStringLiteral("link.bmp"));
    const QString dangling = dir.filePath(QStringLiteral("dangling.bmp"));
    ASSERT_TRUE(writeFileAtomically(real, "old"));
    // The link's target is relative, so it has to be resolved from the link's folder and not from
    // the current directory.
    ASSERT_TRUE(QFile::link(QStringLiteral("real.bmp"), link));
    ASSERT_TRUE(QFile::link(QStringLiteral("sub/new.bmp"), dangling));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    EXPECT_TRUE(writeFileAtomically(link, "new"));
    // Renaming a new file onto the link's own path would have turned the link into a plain file
    // and left real.bmp old.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    EXPECT_EQ(contentOf(real), "new");
    // A link to a file not there yet makes that file.
    EXPECT_TRUE(writeFileAtomically(dangling, "made"));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("sub/new.bmp"))), "made");
}

TEST(AtomicFileTest, ReplacedFileKeepsItsPermissionsAndSpecialFilesAreNotReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvix.ini"));
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    // The replacement is a new file, so the old one's mode must be carried over to it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    EXPECT_TRUE(writeFileAtomically(path, "new"));
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type and keeps the permission bits: 0100640 becomes 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const QString fifo = dir.filePath(QStringLiteral("pipe.bmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString error;
    // Nobody reads from the pipe, so an ordinary blocking open for writing would hang here; the
    // write has to be refused instead.
    EXPECT_FALSE(writeFileAtomically(fifo, "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("Quorvix.ini")});
}

// Two files as one change: a failure of either before the renames leaves both targets as
// they were; a finished pair lands together.
TEST(CommitTogetherTest, EachStepOfEitherFile)
{
    using Fault = AtomicFile::Fault;
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("scene.qvd"));
    const QString b = dir.filePath(QStringLiteral("scene.mon"));
    for (const QString& failing : {a, b}) {
        for (const Fault step : {Fault::Write, Fault::Flush, Fault::Sync, Fault::Rename}) {
            SCOPED_TRACE(testing::Message() << failing.toStdString() << static_cast<int>(step));
            ASSERT_TRUE(writeFileAtomically(a, "old a"));
            ASSERT_TRUE(writeFileAtomically(b, "old b"));
            // The fault is tied to one path, so the other file of the pair goes through its steps
            // normally.
            AtomicFile::setFaultForTests(step, failing);
            AtomicFile first(a);
            AtomicFile second(b);
            // The chain stops at the first failure. A fault may show up here or only in
            // commitTogether(), and the check below accepts both.
            const bool written =
                first.open() && second.open() && first.write("new a") && second.write("new b");
            EXPECT_FALSE(written && commitTogether(first, second));
            AtomicFile::setFaultForTests(Fault::None);
            EXPECT_FALSE((failing == a ? first : second).errorString().isEmpty());
            EXPECT_EQ(contentOf(b), "old b");
            // Of the eight rounds, only a rename fault on b leaves a unchecked, since a may
            // already have been renamed by then.
            if (failing == a || step != Fault::Rename) {
                EXPECT_EQ(contentOf(a), "old a");
            }
            // Both objects are still alive, so their temporary files have to be dropped by hand
            // before the folder is listed.
            first.cancel();
            second.cancel();
            EXPECT_EQ(filesIn(dir.path()),
                      (QStringList{QStringLiteral("scene.mon"), QStringLiteral("scene.qvd")}));
        }
    }
    AtomicFile first(a);
    AtomicFile second(b);
    ASSERT_TRUE(first.open() && second.open() && first.write("new a") && second.write("new b"));
    EXPECT_TRUE(commitTogether(first, second));
    EXPECT_EQ(contentOf(a), "new a");
    EXPECT_EQ(contentOf(b), "new b");
}

TEST(AtomicFileTest, AbandonedWriteLeavesNothingAndLeftoversOfAKillAreFound)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvix.ini"));
    {
        // The block ends without a commit(), so the destructor has to clean up.
        AtomicFile f(path);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write(QByteArray(200000, 'x')));
    }
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());

    // What a kill between naming the temporary file and its rename leaves, and files that
    // only look alike.
    const QStringList leftovers{QStringLiteral("Quorvix.ini.aB3dE9"),
                                QStringLiteral("Quorvix.ini.Zz0000")};
    // Each name misses the pattern of six letters or digits after the target's name and a dot:
    // "lock" and "ab" are too short, "abc-ef" has a hyphen, "abcdefg" has seven characters, and
    // the last belongs to another file.
    const QStringList others{QStringLiteral("Quorvix.ini.lock"), QStringLiteral("Quorvix.ini.ab"),
                             QStringLiteral("Quorvix.ini.abc-ef"),
                             QStringLiteral("Quorvix.ini.abcdefg"), QStringLiteral("other.abcdef")};
    for (const QString& name : leftovers + others)
        ASSERT_TRUE(writeFileAtomically(dir.filePath(name), "x"));
    ASSERT_TRUE(writeFileAtomically(path, "kept"));
    // Only the two leftovers count; the target itself must survive with its content.
    EXPECT_EQ(removeLeftoverTemporaries(path), 2);
    QStringList expected = others;
    expected << QStringLiteral("Quorvix.ini");
    expected.sort();
    EXPECT_EQ(filesIn(dir.path()), expected);
    EXPECT_EQ(contentOf(path), "kept");
}
