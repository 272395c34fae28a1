/*
 * Checks reading and writing of INI-style profile files, first on byte arrays and then on real
 * files. The in-memory tests fix the parsing rules, the buffer limit, the encoding and the exact
 * bytes a write produces. The on-disk tests go through a ProfileFile bound to one path, where a
 * read that fails yields the default "0" and a write that fails returns false with the old content
 * kept. The last tests cover what the lock and the single rewrite promise: concurrent writers lose
 * nothing, and a change is computed from the current content.
 */
#include "platform/runtime/vberror.h"
#include "platform/system/atomicfile.h"
#include "platform/system/profilefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened, so callers that
// compare with real content notice either.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates what was there. The data reaches the disk when the local QFile is destroyed on return,
// so the file is complete for the next call. A failed ASSERT leaves only this helper, not the
// calling test.
void writeRaw(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(ProfileFile, ReadRulesOfTheProfileFunctions)
{
    // One sample holds every special case, including a repeated key, a repeated section and a
    // commented-out key, so a lookup that picks the wrong line returns a visibly different value.
    const QByteArray file = "; settings\r\n"
                            "top=outside any section\r\n"
                            "[preferences]\r\n"
                            "Increment=20\r\n"
                            "  Target color  =  255  \r\n"
                            "recent file 0=\r\n"
                            "quoted=\"  kept blanks  \"\r\n"
                            "single='x'\r\n"
                            "half=\"open\r\n"
                            "two=\"\"a\"\"\r\n"
                            "eq=a=b\r\n"
                            "bare line\r\n"
                            ";Increment=99\r\n"
                            "Increment=30\r\n"
                            "\t tabbed\t=\tv\t\r\n"
                            "[ Project ]\r\n"
                            "  First file name =c:\\work\\a1.jpg\r\n"
                            "  Offset display method =Same\r\n"
                            "[preferences]\r\n"
                            "later=only in the second copy\r\n";
    struct Case
    {
        const char* section;
        const char* key;
        // No default is passed below, so "0" here means not found, while an empty string means
        // found without a value.
        const char* expected;
    } cases[] = {
        {"preferences", "Increment", "20"},           // first match wins
        {"PREFERENCES", "increment", "20"},           // case does not matter
        {" preferences ", " Increment  ", "20"},      // nor blanks around the names
        {"preferences", "target color", "255"},       // value blanks removed
        {"preferences", "recent file 0", ""},         // "key=" is empty, not the default
        {"preferences", "recent file 1", "0"},        // missing key
        {"preferences", "quoted", "  kept blanks  "}, // one pair of quotes removed
        {"preferences", "single", "x"},
        {"preferences", "half", "\"open"},  // unmatched quote stays
        {"preferences", "two", "\"a\""},    // only one pair goes
        {"preferences", "eq", "a=b"},       // the first "=" splits
        {"preferences", "bare line", ""},   // no "=": a key without value
        {"preferences", ";Increment", "0"}, // comments are no keys
        {"preferences", "tabbed", "v"},     // tabs are blanks
        {"preferences", "top", "0"},        // lines before any section
        {"preferences", "later", "0"},      // only the first matching section
        {"project", "first file name", "c:\\work\\a1.jpg"},
        {"project", "Offset display method  ", "Same"},
        {"nosuch", "Increment", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << "/" << c.key);
        const auto r =
            ProfileFile::readFrom(file, QString::fromUtf8(c.section), QString::fromUtf8(c.key));
        EXPECT_EQ(r.value, QString::fromUtf8(c.expected));
        // The count is the length of the value returned, without a terminator.
        EXPECT_EQ(r.count, r.value.size());
    }
}

TEST(ProfileFile, LineEndsOfEveryKindAreRead)
{
    for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(eol.toHex().toStdString());
        // The last line has no line end, so reading "b" also shows that the end of the data closes
        // a line.
        const QByteArray file = "[s]" + eol + "a=1" + eol + "b=2";
        EXPECT_EQ(ProfileFile::readFrom(file, "s", "a").value, "1");
        EXPECT_EQ(ProfileFile::readFrom(file, "s", "b").value, "2");
    }
    // A byte-order mark does not hide the first section.
    EXPECT_EQ(ProfileFile::readFrom("\xEF\xBB\xBF[s]\na=1\n", "s", "a").value, "1");
}

TEST(ProfileFile, BufferLimitsTheValue)
{
    const QString longValue(300, u'x');
    const QByteArray file = "[s]\r\nk=" + longValue.toUtf8() + "\r\n";
    struct Case
    {
        int bufferSize;
        // One place of the buffer is kept for a terminator, so at most bufferSize - 1 characters
        // come back: 255 gives 254 of the 300, 301 gives all 300, and 300 loses the last one.
        // Sizes 1 and 0 both give nothing, so the count never goes below zero.
        int count;
    } cases[] = {{255, 254}, {4096, 300}, {301, 300}, {300, 299}, {1, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bufferSize);
        const auto r = ProfileFile::readFrom(file, "s", "k", "0", c.bufferSize);
        EXPECT_EQ(r.count, c.count);
        EXPECT_EQ(r.value, longValue.left(c.count));
    }
    // The default is cut the same way, after losing its trailing blanks.
    EXPECT_EQ(ProfileFile::readFrom("", "s", "k", "abc  ", 3).value, "ab");
    // With no size given only the trailing blanks go, and the five characters become three.
    EXPECT_EQ(ProfileFile::readFrom("", "s", "k", "abc  ").count, 3);
}

TEST(ProfileFile, ValuesAreUtf8AndOtherBytesSurvive)
{
    EXPECT_EQ(ProfileFile::readFrom("[s]\nname=Ärger ü\n", "s", "name").value,
              QStringLiteral("Ärger ü"));
    // A Latin-1 line from another system is read as such and written back byte for byte.
    const QByteArray latin = "[s]\nold=caf\xE9\n";
    // The byte E9 followed by a line end is not valid UTF-8, so the line is taken as Latin-1,
    // where E9 is "é".
    EXPECT_EQ(ProfileFile::readFrom(latin, "s", "old").value, QStringLiteral("café"));
    // The write puts CR LF at the end of this line too, but must not re-encode its text: "é" as
    // UTF-8 would be the two bytes C3 A9.
    EXPECT_TRUE(ProfileFile::writeInto(latin, "s", "new", "1").contains("old=caf\xE9\r\n"));
}

TEST(ProfileFile, WritesCreateReplaceAndKeepOtherLines)
{
    struct Case
    {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        // The whole file comes out with CR LF line ends, whatever it had before. A new key goes
        // after the last line of its section that is not blank, and a new section goes at the end.
        // A replaced line keeps the key's spelling from the file but loses the blanks around it,
        // so "  Key = old " becomes "Key=new".
        const char* after;
    } cases[] = {
        {"new file", "", "preferences", "Increment", "20", "[preferences]\r\nIncrement=20\r\n"},
        {"new section", "[other]\nx=1\n", "preferences", "shortcut", "1",
         "[other]\r\nx=1\r\n[preferences]\r\nshortcut=1\r\n"},
        {"new key before the blank line", "[a]\nx=1\n\n[b]\ny=2\n", "a", "z", "3",
         "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n"},
        {"first match replaced, spelling kept", "; note\n[P]\n  Key = old \nkey=second\n", "p",
         "KEY", "new", "; note\r\n[P]\r\nKey=new\r\nkey=second\r\n"},
        {"empty value", "[s]\nrecent file 3=c:\\a.jpg\n", "s", "recent file 3", "",
         "[s]\r\nrecent file 3=\r\n"},
        {"last line without line end", "[s]\ra=1", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\n"},
        {"value with blanks written as given", "", "s", "k", " a ", "[s]\r\nk= a \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileFile::writeInto(c.before, QString::fromUtf8(c.section),
                                         QString::fromUtf8(c.key), QString::fromUtf8(c.value)),
                  QByteArray(c.after));
    }
}

TEST(ProfileFile, LineBreaksInNamesOrValuesAreRefused)
{
    // One bad argument at a time, in the order value, key and section, since a line break in any
    // of them would add lines to the file.
    const QString bad[][3] = {{"s", "k", "a\r\nb=c"}, {"s", "k\n", "v"}, {"s\r", "k", "v"}};
    for (const auto& b : bad) {
        try {
            ProfileFile::writeInto("", b[0], b[1], b[2]);
            ADD_FAILURE() << "written";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
}

// Gives each test a path in a directory of its own. The file does not exist until the test makes
// it.
class ProfileFileOnDisk : public testing::Test
{
protected:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("Quorvix.ini")); }
};

TEST_F(ProfileFileOnDisk, MissingFileReadsZeroAndFirstWriteCreatesIt)
{
    ProfileFile ini(path());
    EXPECT_EQ(ini.read("preferences", "filename").value, "0");
    // The default is a value like any other, so its count is 1 and not 0.
    EXPECT_EQ(ini.read("preferences", "filename").count, 1);
    EXPECT_TRUE(ini.write("preferences", "filename", "c:\\pics\\a1.jpg"));
    EXPECT_EQ(ini.readString("preferences", "FILENAME"), "c:\\pics\\a1.jpg");
    EXPECT_EQ(readAll(path()), "[preferences]\r\nfilename=c:\\pics\\a1.jpg\r\n");
    EXPECT_TRUE(ini.write("preferences", "recent file 0", ""));
    // The key is now stored as "recent file 0=", which reads as empty; before this write it would
    // have read as "0".
    EXPECT_EQ(ini.readString("preferences", "recent file 0"), "");
}

TEST_F(ProfileFileOnDisk, RefusedWriteLeavesTheFileAlone)
{
    writeRaw(path(), "[s]\nk=v\n");
    ProfileFile ini(path());
    // A value that can never be stored throws, unlike a failure of the file system, which makes
    // write return false.
    EXPECT_THROW(ini.write("s", "k", "two\nlines"), VbError);
    EXPECT_EQ(readAll(path()), "[s]\nk=v\n");
}

TEST_F(ProfileFileOnDisk, FailedWriteReportsAndKeepsTheOldFile)
{
    // Two folders of this path do not exist, and write does not create them.
    ProfileFile nowhere(m_dir.filePath(QStringLiteral("missing/folder/Quorvix.ini")));
    EXPECT_FALSE(nowhere.write("s", "k", "v"));
    EXPECT_EQ(nowhere.readString("s", "k"), "0");

    // A folder in place of the file: unreadable, so it reads as missing and is not replaced.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Quorvix.ini")));
    ProfileFile ini(path());
    EXPECT_EQ(ini.readString("s", "k"), "0");
    EXPECT_FALSE(ini.write("s", "k", "v"));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(ProfileFileOnDisk, UnreadableFileIsNotOverwritten)
{
    // Permission bits do not stop root from reading, so the refusal tested here could not occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeRaw(path(), "[s]\nkeep=1\n");
    // Writing stays permitted and only reading is barred. The write must still fail, because a
    // rewrite made without the old content would drop the "keep" key.
    QFile::setPermissions(path(), QFileDevice::WriteOwner);
    ProfileFile ini(path());
    EXPECT_EQ(ini.readString("s", "keep"), "0");
    EXPECT_FALSE(ini.write("s", "k", "v"));
    // Reading is allowed again first; otherwise readAll would return an empty array and the
    // comparison would fail.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(path()), "[s]\nkeep=1\n");
}

TEST_F(ProfileFileOnDisk, FileThatIsNoRegularFileOrTooLargeReadsAsMissingAndIsKept)
{
    // Neither blocks (FIFO) nor eats all memory (/dev/zero); each is reported once by
    // problem() and never written over.
    struct Case
    {
        const char* what;
        // Puts the unusual object at the given path. The path must be free beforehand, as neither
        // mkfifo nor a new link replaces an existing entry.
        std::function<void(const QString&)> make;
        FileReadError::Kind kind;
    } cases[] = {
        {"fifo", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); },
         FileReadError::NotRegular},
        {"link to /dev/zero", [](const QString& p) { QFile::link("/dev/zero", p); },
         FileReadError::NotRegular},
        {"over the cap",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write("[preferences]\r\nIncrement=20\r\n");
             // One byte over the cap. The start is still a valid profile with Increment=20, so a
             // reader that ignored the cap or read only the beginning would return "20" instead of
             // "0".
             f.resize(ProfileFile::kFileCap + 1);
         },
         FileReadError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left. For the link this removes the link and not
        // /dev/zero; on the first pass there is nothing to remove and the result is ignored.
        QFile::remove(path());
        c.make(path());
        const QFileInfo before(path());
        ProfileFile ini(path());
        EXPECT_EQ(ini.readString("preferences", "Increment"), "0");
        const std::optional<FileReadError> problem = ini.problem();
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->kind, c.kind);
        EXPECT_TRUE(problem->message.contains(QLatin1String("Quorvix.ini")));
        EXPECT_FALSE(ini.write("preferences", "Increment", "30"));
        const QFileInfo after(path());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.size(), before.size());
    }
    QFile::remove(path());
    EXPECT_FALSE(ProfileFile(path()).problem().has_value()); // missing is no problem
    writeRaw(path(), "[s]\nk=v\n");
    EXPECT_FALSE(ProfileFile(path()).problem().has_value());
}

// Two writers, each rewriting the file with keys of its own as fast as it can: every key of
// both is there at the end. Without the lock, a rewrite made from what one writer read
// before the other's rename would drop the other's latest key.
TEST_F(ProfileFileOnDisk, TwoWritersInterleavingLoseNoKey)
{
    constexpr int kKeys = 150;
    const auto writer = [this](char name) {
        // The name is captured by value because the outer lambda has returned by the time the
        // thread runs. The fixture outlives both threads, as they are joined below.
        return [this, name] {
            // Each thread has its own ProfileFile, so the exclusion has to work between objects
            // that share only the path.
            const ProfileFile ini(path());
            for (int i = 0; i < kKeys; ++i)
                EXPECT_TRUE(ini.write("preferences", QStringLiteral("%1%2").arg(name).arg(i),
                                      QString::number(i)));
        };
    };
    std::thread a(writer('a'));
    std::thread b(writer('b'));
    a.join();
    b.join();
    // Read once after both joins, so the check sees the final file and no state in between.
    const QByteArray content = readAll(path());
    int missing = 0;
    for (const char name : {'a', 'b'})
        for (int i = 0; i < kKeys; ++i)
            if (ProfileFile::readFrom(content, "preferences",
                                      QStringLiteral("%1%2").arg(name).arg(i))
                    .value != QString::number(i))
                ++missing;
    EXPECT_EQ(missing, 0);
}

// Keys written together are one rewrite (a second rewrite here would fail), and a change made
// from what is stored sees the file as it is under the lock.
TEST_F(ProfileFileOnDisk, SeveralKeysInOneRewriteAndChangesFromWhatIsStored)
{
    const ProfileFile ini(path());
    bool sawMissing = false;
    EXPECT_TRUE(ini.update("s", [&](const std::optional<QByteArray>& current) {
        // The file does not exist yet, so the callback is handed no content at all, which differs
        // from an existing but empty file. The pairs it returns are what gets written.
        sawMissing = !current.has_value();
        return ProfileFile::KeyValues{{"n", "1"}};
    }));
    EXPECT_TRUE(sawMissing);

    // The 1 lets one rename of this path succeed and makes the next one fail. If the three keys
    // below were written one by one, the second would already be refused.
    AtomicFile::setFaultForTests(AtomicFile::Fault::Rename, path(), 1);
    EXPECT_TRUE(ini.write("s", ProfileFile::KeyValues{{"a", "1"}, {"b", "2"}, {"n", "3"}}));
    EXPECT_FALSE(ini.write("s", "c", "4"));
    // The fault is set through a static function and would outlast this test, so it is switched
    // off before the next update.
    AtomicFile::setFaultForTests(AtomicFile::Fault::None);
    // "n" keeps its old place with its new value, "a" and "b" follow in the order given, and the
    // refused "c" has left no trace.
    EXPECT_EQ(readAll(path()), "[s]\r\nn=3\r\na=1\r\nb=2\r\n");

    EXPECT_TRUE(ini.update("s", [](const std::optional<QByteArray>& current) {
        // Parses the bytes handed in instead of reading the file again, so the sum rests on the
        // content the rewrite will replace: the stored 3 becomes 4.
        const QString n = ProfileFile::readFrom(current.value_or(QByteArray()), "s", "n").value;
        return ProfileFile::KeyValues{{"n", QString::number(n.toInt() + 1)}};
    }));
    EXPECT_EQ(ini.readString("s", "n"), "4");

    // A file that cannot be read is neither shown to the change nor written over.
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    bool called = false;
    // The update returns false before running the callback, so no change can be worked out from
    // content that was never read.
    EXPECT_FALSE(ProfileFile(fifo).update("s", [&](const std::optional<QByteArray>&) {
        called = true;
        return ProfileFile::KeyValues{{"k", "v"}};
    }));
    EXPECT_FALSE(called);
}
