/*
 * Checks how a numbered series of picture files is named, counted and found. A typed name is
 * completed with a folder and an extension, split around the digits just before the first dot of
 * its file part, and reduced to a base number from which the names of later pictures are built.
 * The length tests run the same steps against an in-memory set of names, passed to seriesLength as
 * a callback, so they need no disk. Only the last test creates real files.
 */
#include "engine/fileexists.h"
#include "engine/seriesname.h"
#include "platform/runtime/vberror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(SeriesName, Completion)
{
    struct Case
    {
        const char* typed;
        const char* folder;
        const char* completed;
    };
    // A typed name that starts with a slash keeps its own folder; the others get the given one in
    // front. The extension is added only when the file part has no dot at all: dots in folder
    // names such as j.smith do not count, while the bare trailing dot of "img1." does. An empty
    // name still completes, to "/prog/.bmp", which a later test shows has no number.
    const Case cases[] = {
        {"photo1", "/prog/", "/prog/photo1.bmp"},
        {"/pics/img5", "/prog/", "/pics/img5.bmp"},
        {"/pics/img5.jpg", "/prog/", "/pics/img5.jpg"},
        {"/home/j.smith/img1.bmp", "/prog/", "/home/j.smith/img1.bmp"},
        {"/my.pics/img1", "/prog/", "/my.pics/img1.bmp"},
        {"sub/shot07.gif", "/prog/", "/prog/sub/shot07.gif"},
        {"a1", "/opt/q.v/", "/opt/q.v/a1.bmp"},
        {"Shot7", "/Prog/", "/Prog/Shot7.bmp"},
        {"img1.", "/prog/", "/prog/img1."},
        {"", "/prog/", "/prog/.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(completeFirstName(QString::fromUtf8(c.typed), QString::fromUtf8(c.folder)),
                  QString::fromUtf8(c.completed))
            << c.typed;
}

TEST(SeriesName, NamesOfTheFollowingPictures)
{
    struct Case
    {
        const char* first;
        std::vector<const char*> names; // pictures 1, 2, ...
    };
    // The width of the first number is a minimum: shot07 goes on to shot08 and shot10, while img9
    // simply grows to img10. The number ends at the first dot of the file part, so x1y2.tar.gz
    // counts up its 2 and keeps ".tar.gz" as it is.
    const std::vector<Case> cases = {
        {"/pics/shot07.bmp",
         {"/pics/shot07.bmp", "/pics/shot08.bmp", "/pics/shot09.bmp", "/pics/shot10.bmp"}},
        {"/pics/img9.jpg", {"/pics/img9.jpg", "/pics/img10.jpg", "/pics/img11.jpg"}},
        {"/pics/a0001.gif", {"/pics/a0001.gif", "/pics/a0002.gif"}},
        {"/pics/img98.bmp", {"/pics/img98.bmp", "/pics/img99.bmp", "/pics/img100.bmp"}},
        {"/home/j.smith/img1.bmp", {"/home/j.smith/img1.bmp", "/home/j.smith/img2.bmp"}},
        {"/my.pics/img1.bmp", {"/my.pics/img1.bmp", "/my.pics/img2.bmp"}},
        {"/pics/9.bmp", {"/pics/9.bmp", "/pics/10.bmp"}},
        {"/pics/x1y2.tar.gz", {"/pics/x1y2.tar.gz", "/pics/x1y3.tar.gz"}},
        {"/p/2024.shots/0.bmp", {"/p/2024.shots/0.bmp", "/p/2024.shots/1.bmp"}},
    };
    for (const Case& c : cases) {
        const auto name = splitSeriesName(QString::fromUtf8(c.first));
        ASSERT_TRUE(name.has_value()) << c.first;
        // The base is one less than the first number, because pictures count from 1. For shot07 it
        // is 6, so picture 4 gets number 10.
        const int base = seriesBaseOf(*name);
        for (std::size_t k = 0; k < c.names.size(); ++k)
            EXPECT_EQ(pictureFileName(*name, base, static_cast<int>(k) + 1),
                      QString::fromUtf8(c.names[k]));
    }
}

TEST(SeriesName, NoNumberBeforeTheFirstDot)
{
    // Digits in a folder name never count, and neither do digits that a letter separates from the
    // dot, as in img1a. In .hidden1.bmp the first dot opens the file part, so nothing stands
    // before it.
    for (const char* n : {"/pics/imgA.bmp", "/pics/.bmp", "/prog/.bmp", "/pics/img1a.bmp",
                          "/pi1.cs/img.bmp", "/pics/img", "/pics/7/.hidden1.bmp", "/pics/1/.bmp"})
        EXPECT_FALSE(splitSeriesName(QString::fromUtf8(n)).has_value()) << n;
}

TEST(SeriesName, SixteenBitNumbers)
{
    // 32768 is the largest first number accepted, since its base 32767 still fits a signed 16-bit
    // integer. Building the name of picture 1 then needs 32767 + 1, which overflows.
    const auto big = splitSeriesName(QStringLiteral("/p/i32768.bmp"));
    ASSERT_TRUE(big);
    EXPECT_EQ(seriesBaseOf(*big), 32767);
    EXPECT_THROW(pictureFileName(*big, 32767, 1), VbError);
    // The second number does not even fit in 64 bits, yet it has to end in the same overflow error
    // as 32769.
    for (const char* n : {"/p/i32769.bmp", "/p/i99999999999999999999999.bmp"}) {
        try {
            seriesBaseOf(*splitSeriesName(QString::fromUtf8(n)));
            ADD_FAILURE() << n;
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), kErrOverflow);
        }
    }
    // Leading zeros do not count towards the size of the number, only its value does.
    EXPECT_EQ(seriesBaseOf(*splitSeriesName(QStringLiteral("/p/i0000032768.bmp"))), 32767);
    // Zero is a valid first number, so a base can be -1.
    EXPECT_EQ(seriesBaseOf(*splitSeriesName(QStringLiteral("/p/i0.bmp"))), -1);
}

struct LengthCase
{
    const char* name;
    const char* first;
    std::vector<int> present; // numbers of the files that exist
    SeriesOutcome outcome;
    int count;
    // Whether the message about the picture limit is expected.
    bool limit;
};

TEST(SeriesLength, Table)
{
    auto range = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    };
    // Counting stops at the first gap or at 30 pictures, and the limit flag is already set when
    // exactly 30 files exist. Number 32768 passes the base check but has no valid picture name, so
    // it loads 0 pictures, while 32769 fails at the base itself. Starting from 32760, the numbers
    // up to 32767 give 8 pictures although more files exist.
    const std::vector<LengthCase> cases = {
        {"one", "/s/img1.bmp", {1}, SeriesOutcome::Loaded, 1, false},
        {"gap at 3", "/s/img1.bmp", {1, 2, 4, 5}, SeriesOutcome::Loaded, 2, false},
        {"gap at 4", "/s/img1.bmp", {1, 2, 3, 5}, SeriesOutcome::Loaded, 3, false},
        {"29 files", "/s/img1.bmp", range(1, 29), SeriesOutcome::Loaded, 29, false},
        {"30 files", "/s/img1.bmp", range(1, 30), SeriesOutcome::Loaded, 30, true},
        {"31 files", "/s/img1.bmp", range(1, 31), SeriesOutcome::Loaded, 30, true},
        {"40 files", "/s/img1.bmp", range(1, 40), SeriesOutcome::Loaded, 30, true},
        {"from 09", "/s/img09.bmp", range(9, 12), SeriesOutcome::Loaded, 4, false},
        {"from 9", "/s/img9.bmp", range(9, 12), SeriesOutcome::Loaded, 4, false},
        {"first 32768", "/s/img32768.bmp", {32768}, SeriesOutcome::Loaded, 0, false},
        {"first 32769", "/s/img32769.bmp", {32769}, SeriesOutcome::FirstNumberTooLarge, 0, false},
        {"ends at 32767", "/s/img32760.bmp", range(32760, 32790), SeriesOutcome::Loaded, 8, false},
        {"first missing", "/s/img1.bmp", {2, 3}, SeriesOutcome::MissingFirstFile, 0, false},
        {"no number", "/s/imgA.bmp", {}, SeriesOutcome::NoNumber, 0, false},
    };
    for (const LengthCase& c : cases) {
        const QString first = QString::fromUtf8(c.first);
        const auto name = splitSeriesName(first);
        std::set<QString> files;
        // A name without a number cannot be split, so its set of files stays empty.
        if (name)
            for (int n : c.present) {
                SeriesName exact = *name;
                QString digits = QString::number(n);
                // Pads as the series does: 9 becomes 09 for a first name img09, while 10 stays as
                // it is.
                if (digits.size() < exact.digits.size())
                    digits =
                        QString(exact.digits.size() - digits.size(), QLatin1Char('0')) + digits;
                files.insert(exact.head + digits + exact.tail);
            }
        int probes = 0;
        const SeriesLength got = seriesLength(first, [&](const QString& f) {
            ++probes;
            return files.count(f) > 0;
        });
        EXPECT_EQ(got.outcome, c.outcome) << c.name;
        EXPECT_EQ(got.imageCount, c.count) << c.name;
        EXPECT_EQ(got.limitMessage, c.limit) << c.name;
        // Bounds the number of lookups too, so a long series such as the 40 files is not probed to
        // its end.
        EXPECT_LE(probes, 32) << c.name;
    }
}

TEST(SeriesName, CaptionsAndMessages)
{
    EXPECT_EQ(sourceWindowCaption(3, QStringLiteral("/pics/shot07.bmp")),
              QStringLiteral("Image 3 -- /pics/shot07.bmp"));
    EXPECT_EQ(pictureLimitMessage().text,
              QStringLiteral("I can only cope with  30 pictures, so I will use the first ones."));
    EXPECT_EQ(pictureLimitMessage().title, QStringLiteral("No wuckas mate"));
    EXPECT_EQ(namingMessageOfLoad().text,
              QStringLiteral("You must have a number as the last letter in the file name,  eg "
                             "c:\\myfile1.bmp, or c:\\myotherfile6"));
    EXPECT_EQ(missingFileMessage().title, QStringLiteral("roll the dice again"));
}

TEST(SeriesName, RecentEntriesMatchExactly)
{
    // Results are zero-based positions in this list. Entries match only as a whole and with the
    // same case, and the duplicate at 4 is reported along with 1.
    const QString captions[] = {QStringLiteral("/p/Img1.bmp"), QStringLiteral("/p/img1.bmp"),
                                QString(), QStringLiteral("project /p/x"),
                                QStringLiteral("/p/img1.bmp")};
    EXPECT_EQ(recentEntriesToBlank(captions, QStringLiteral("/p/img1.bmp")),
              (std::vector<int>{1, 4}));
    EXPECT_EQ(recentEntriesToBlank(captions, QStringLiteral("/p/Img1.bmp")), (std::vector<int>{0}));
    // The empty entry at position 2 must not match an empty name.
    EXPECT_TRUE(recentEntriesToBlank(captions, QString()).empty());
}

TEST(FileExists, TrueWhenTheModificationTimeCanBeRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("My.Pics 1.bmp"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The link itself exists but its target does not, so there is no modification time to read
    // through it.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")),
                            dir.filePath(QStringLiteral("dangling"))));
    EXPECT_TRUE(fileExists(file));
    EXPECT_TRUE(fileExists(dir.path()));
    // Differs from the real name only in case, so this expects a file system that tells case
    // apart.
    EXPECT_FALSE(fileExists(dir.filePath(QStringLiteral("my.pics 1.bmp"))));
    EXPECT_FALSE(fileExists(dir.filePath(QStringLiteral("dangling"))));
    EXPECT_FALSE(fileExists(QString()));
    // Cutting the name at the embedded null would leave the path of the existing file, so the
    // whole name has to be refused.
    EXPECT_FALSE(fileExists(file + QChar(0) + QStringLiteral("x")));
}

} // namespace
