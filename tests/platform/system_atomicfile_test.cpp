#include "platform/system/atomicfile.h"
#include "platform/system/profilefile.h"
#include "platform/system/registrystore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Nothing but the named files is left in the folder (no temporary file stays behind).
QStringList filesIn(const QString& folder)
{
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
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        m_root = m_dir.filePath(QStringLiteral("disk"));
        ASSERT_TRUE(QDir().mkpath(m_root));
        if (::mount("tmpfs", QFile::encodeName(m_root).constData(), "tmpfs", 0,
                    "size=64k,mode=0700") != 0)
            GTEST_SKIP() << "tmpfs cannot be mounted here";
        m_mounted = true;
        m_settings = QDir(m_root).filePath(QStringLiteral("Quorvix.ini"));
        QFile f(m_settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(kOldSettings), kOldSettings.size());
        f.close();
        fill();
    }
    void TearDown() override
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_root).constData(), MNT_DETACH);
    }

    // Writes a filler file until the file system refuses another byte.
    void fill()
    {
        QFile filler(QDir(m_root).filePath(QStringLiteral("filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size()) {
        }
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
    EXPECT_EQ(filesIn(m_root),
              (QStringList{QStringLiteral("Quorvix.ini"), QStringLiteral("filler")}));
}

TEST_F(FullDiskTest, LargeWritesFailAtTheWriteAndOneShotReportsWhy)
{
    const QString target = QDir(m_root).filePath(QStringLiteral("big.bin"));
    QString error;
    EXPECT_FALSE(writeFileAtomically(target, QByteArray(1 << 20, 'b'), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(target));

    AtomicFile f(m_settings);
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.write("x", 1)); // buffered
    EXPECT_FALSE(f.commit());
    EXPECT_FALSE(f.errorString().isEmpty());
    EXPECT_EQ(contentOf(m_settings), kOldSettings);
}

TEST_F(FullDiskTest, RegistryChangeIsRefused)
{
    RegistryStore store(m_root);
    EXPECT_EQ(store.createKey(RegistryStore::ClassesRoot, QStringLiteral("*\\shell\\Quorvix")),
              RegistryStore::AccessDenied);
    EXPECT_FALSE(QFile::exists(store.filePath()));
}

namespace {

class FaultTest : public testing::TestWithParam<AtomicFile::Fault>
{
protected:
    void TearDown() override { AtomicFile::setFaultForTests(AtomicFile::Fault::None); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_P(FaultTest, FailedStepKeepsTheOldFileAndLeavesNoTemporary)
{
    const QString path = m_dir.filePath(QStringLiteral("Quorvix.ini"));
    ASSERT_TRUE(writeFileAtomically(path, kOldSettings));
    AtomicFile::setFaultForTests(GetParam());
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "[preferences]\r\n", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ProfileFile(path).write(QStringLiteral("preferences"), QStringLiteral("Increment"),
                                         QStringLiteral("30")));
    EXPECT_EQ(contentOf(path), kOldSettings);
    EXPECT_EQ(filesIn(m_dir.path()), QStringList{QStringLiteral("Quorvix.ini")});

    AtomicFile::setFaultForTests(AtomicFile::Fault::None);
    EXPECT_TRUE(ProfileFile(path).write(QStringLiteral("preferences"), QStringLiteral("Increment"),
                                        QStringLiteral("30")));
    EXPECT_EQ(
        ProfileFile(path).readString(QStringLiteral("preferences"), QStringLiteral("Increment")),
        QStringLiteral("30"));
}

std::string faultName(const testing::TestParamInfo<AtomicFile::Fault>& step)
{
    static const char* const names[] = {"None", "Write", "Flush", "Sync", "Rename"};
    return names[static_cast<int>(step.param)];
}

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
    EXPECT_FALSE(inMissingFolder.write("x", 1));
    EXPECT_FALSE(inMissingFolder.commit());
    EXPECT_FALSE(inMissingFolder.errorString().isEmpty());
}
