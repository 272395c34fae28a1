/*
 * Checks a file reader with a size cap on real files, links, FIFOs and devices. A successful read
 * returns the bytes, possibly none; a failed one returns no value and sets a kind that tells
 * missing, unreadable, too large and not regular apart. The fixture makes the files in a temporary
 * folder, and each test then compares the returned content or the kind, in some cases also the
 * message, with what that sort of file must give.
 */
#include "platform/system/regularfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class RegularFileTest : public testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // Returns the full path, ready to pass to the reader. The file is closed when f goes out of
    // scope, so the bytes are written by then. EXPECT is used because ASSERT needs a function
    // returning void.
    QString write(const char* name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(RegularFileTest, ReadsAWholeFileAndAnEmptyOne)
{
    QByteArray big(200000, 'x');
    // A zero byte in the middle shows that the content is handled by length and not as a C string.
    big[123456] = '\0';
    FileReadError error;
    const auto content = readRegularFile(write("a.ini", big), 1 << 20, &error);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(*content, big);
    EXPECT_EQ(error.kind, FileReadError::None);

    const auto empty = readRegularFile(write("e.ini", QByteArray()), 10, &error);
    // An empty file is a success with no bytes, which differs from the missing value of a failed
    // read.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

TEST_F(RegularFileTest, MissingFileIsToldApartFromAnUnreadableOne)
{
    FileReadError error;
    EXPECT_FALSE(readRegularFile(path("none.ini"), 100, &error).has_value());
    EXPECT_EQ(error.kind, FileReadError::Missing);
    // A missing folder on the way counts as a missing file too.
    EXPECT_FALSE(readRegularFile(path("none/deeper.ini"), 100, &error).has_value());
    EXPECT_EQ(error.kind, FileReadError::Missing);

    // Mode 0 does not stop root, so the rest could not fail as expected. The checks above have
    // already run.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files without permission";
    const QString locked = write("locked.ini", "[preferences]\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    EXPECT_FALSE(readRegularFile(locked, 100, &error).has_value());
    EXPECT_EQ(error.kind, FileReadError::Unreadable);
    EXPECT_TRUE(error.message.contains(QLatin1String("locked.ini")));
}

TEST_F(RegularFileTest, CapIsHeldWithAMessage)
{
    const QString file = write("big.ini", QByteArray(101, 'x'));
    FileReadError error;
    // The cap is inclusive: 101 bytes pass with a cap of 101 and fail with 100.
    EXPECT_TRUE(readRegularFile(file, 101, &error).has_value());
    EXPECT_FALSE(readRegularFile(file, 100, &error).has_value());
    EXPECT_EQ(error.kind, FileReadError::TooLarge);
    EXPECT_TRUE(error.message.contains(QLatin1String("big.ini")));
    EXPECT_TRUE(error.message.contains(QLatin1String("100")));
}

TEST_F(RegularFileTest, FifoDevicesAndFoldersAreNotRead)
{
    // A FIFO without a writer: the read must return at once, not wait for one.
    const QString fifo = path("fifo.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = path("zero.ini");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& p : {fifo, zero, m_dir.path(), QStringLiteral("/dev/null")}) {
        // Declared inside the loop so that a kind left by the previous path cannot satisfy the
        // check.
        FileReadError error;
        EXPECT_FALSE(readRegularFile(p, kDataFileCap, &error).has_value()) << p.toStdString();
        EXPECT_EQ(error.kind, FileReadError::NotRegular) << p.toStdString();
        EXPECT_FALSE(error.message.isEmpty());
    }
}

TEST_F(RegularFileTest, LinkToARegularFileIsFollowed)
{
    const QString target = write("real.ini", "abc");
    const QString link = path("link.ini");
    ASSERT_TRUE(QFile::link(target, link));
    const auto content = readRegularFile(link, 100);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(*content, QByteArray("abc"));
}

TEST_F(RegularFileTest, ProcFileOfSizeZeroIsReadToItsEndWithinTheCap)
{
    // /proc files report size 0 but hold text: the cap holds on what is read, not on stat.
    const auto small = readRegularFile(QStringLiteral("/proc/self/status"), 1 << 20);
    ASSERT_TRUE(small.has_value());
    EXPECT_FALSE(small->isEmpty());
    FileReadError error;
    // The text is longer than 10 bytes although its reported size is 0, so a check of the size
    // alone would let it through.
    EXPECT_FALSE(readRegularFile(QStringLiteral("/proc/self/status"), 10, &error).has_value());
    EXPECT_EQ(error.kind, FileReadError::TooLarge);
}
