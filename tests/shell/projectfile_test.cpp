// Reading a project file back: the keys by the profile rules, the checked numbers, the text
// and the map, and files that are no project.
#include "platform/runtime/vberror.h"
#include "shell/projectfile.h"
#include "shell/projecttext.h"
#include "tests/support/qvtest.h"

#include <QDir>
#include <QFile>

namespace {

// Feeds small project files, mostly built in memory, to parseProject and checks the ProjectContent
// that comes back or the number of the VbError thrown. project() puts the section line in front of
// a body, and failureOf() turns a throw into a number, so a table can hold readings and failures
// side by side. One test goes the whole way round, through buildPropertiesText and
// projectFileBytes and back. readProjectFile is tested by itself: it judges a path's kind and size
// and returns the raw bytes, which parseProject then takes.
QByteArray project(const QString& body)
{
    return ("[project]\r\n" + body).toUtf8();
}

// 0 stands for "it reads", so a table can use 0 in its failure column. An exception that is no
// VbError is not caught here and fails the test.
int failureOf(const QByteArray& content)
{
    try {
        parseProject(content);
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

TEST(ProjectFile, KeysMatchRegardlessOfCaseAndBlanks)
{
    // Blanks are dropped around the section name, the key and the value, and keys match in any
    // case, but the value keeps its own: /Pics/Scene1.JPG comes back unchanged.
    const ProjectContent p = parseProject("  [ PROJECT ]\n"
                                          "first FILE name=  /Pics/Scene1.JPG  \n"
                                          "\tmontage METHOD used   = 3 (Linear Color Focus)\n"
                                          "INCREMENT SIZE= 20 \n");
    EXPECT_EQ(p.firstFileName, "/Pics/Scene1.JPG");
    // Only the number at the front counts; the method's name in brackets is not read.
    EXPECT_EQ(p.method, 3);
    EXPECT_EQ(p.increment, "20");
    EXPECT_FALSE(p.offsetsOn);
}

TEST(ProjectFile, MissingKeysReadAsZero)
{
    const ProjectContent p = parseProject(project("  First file name =/p/a1.bmp\r\n"));
    EXPECT_EQ(p.method, 0); // no method line checks item 0
    // The increment is kept as text, so a missing line gives "0" and not an empty string.
    EXPECT_EQ(p.increment, "0");
    EXPECT_FALSE(p.offsetsOn);
    EXPECT_EQ(p.ignored, (std::array<bool, 10>{}));
    EXPECT_EQ(p.area, ProjectContent::Area::Keep);
}

TEST(ProjectFile, MethodNumbersTable)
{
    // The value is rounded first and checked against 0 to 6 afterwards. So 6.5 becomes 6 and
    // reads, while 7.5 becomes 8 and fails like 7 does. A number too large to convert fails
    // earlier, with overflow instead of the subscript error, and text without a number counts as
    // 0.
    struct Case
    {
        const char* value;
        int method;  // when it reads
        int failure; // otherwise
    } cases[] = {
        {"0 (3D Color Space Focus)", 0, 0},
        {"6 (Preference Blue Focus)", 6, 0},
        {"2.5", 2, 0}, // halves to even
        {"5.5", 6, 0},
        {"7", 0, kErrSubscript},
        {"-1", 0, kErrSubscript},
        {"6.5", 6, 0}, // 6 by the halves rule
        {"7.5", 0, kErrSubscript},
        {"99999999999999", 0, kErrOverflow},
        {"1e300", 0, kErrOverflow},
        {"nonsense", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QByteArray content =
            project(QString("  First file name =/p/a1.bmp\r\n  Montage method used =%1\r\n")
                        .arg(QString::fromLatin1(c.value)));
        EXPECT_EQ(failureOf(content), c.failure);
        // A second parse of a failing text would throw out of the test, so the method is compared
        // only in rows that read; the 0 in the other rows is a filler.
        if (c.failure == 0) {
            EXPECT_EQ(parseProject(content).method, c.method);
        }
    }
}

TEST(ProjectFile, OffsetsAndDisplayAreaTable)
{
    using Area = ProjectContent::Area;
    // An offset line turns the offsets on by being there, whatever its value: 0, abc and an empty
    // value all do. The display method alone does not, and without an offset line the area stays
    // Keep even for "Same". An unknown word such as Wide also leaves Keep. Values are read from
    // the front, so "2.5px" gives 2.5.
    struct Case
    {
        const char* lines;
        bool on;
        Area area;
        float x1, y1, x3, y3;
    } cases[] = {
        {"", false, Area::Keep, 0, 0, 0, 0},
        {"  Offset display method =Same\r\n", false, Area::Keep, 0, 0, 0, 0},
        {"  Offset display method =Minimum\r\n  Image 1 offset X =5\r\n  Image 1 offset Y =-7\r\n",
         true, Area::Minimum, 5, -7, 0, 0},
        {"  Offset display method =MAXIMUM \r\n  Image 1 offset X =0\r\n  Image 1 offset Y =0\r\n",
         true, Area::Maximum, 0, 0, 0, 0},
        {"  Offset display method =same\r\n  Image 3 offset X =118\r\n  Image 3 offset Y =-4\r\n",
         true, Area::Same, 0, 0, 118, -4}, // picture 1 ignored: on all the same
        {"  Image 1 offset X =12\r\n  Image 1 offset Y =8\r\n", true, Area::Keep, 12, 8, 0, 0},
        {"  Offset display method =Wide\r\n  Image 1 offset X = 2.5px\r\n", true, Area::Keep, 2.5,
         0, 0, 0},
        {"  image 1 OFFSET x=abc\r\n  Image 1 offset Y =\r\n", true, Area::Keep, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const ProjectContent p = parseProject(
            project("  First file name =/p/a1.bmp\r\n" + QString::fromLatin1(c.lines)));
        EXPECT_EQ(p.offsetsOn, c.on);
        EXPECT_EQ(p.area, c.area);
        // centres is indexed by the picture number itself, so picture 1 is at 1, unlike the ignore
        // marks, which start at 0.
        EXPECT_FLOAT_EQ(p.centres[1].x, c.x1);
        EXPECT_FLOAT_EQ(p.centres[1].y, c.y1);
        EXPECT_FLOAT_EQ(p.centres[3].x, c.x3);
        EXPECT_FLOAT_EQ(p.centres[3].y, c.y3);
    }
}

TEST(ProjectFile, OffsetBeyondSixteenBitsFails)
{
    // The range is -32768 to 32767. In the second text X is valid and Y is one below the range, so
    // the failure must come from the check on Y.
    for (const char* line : {"  Image 2 offset X =40000\r\n", "  Image 2 offset X =1\r\n"
                                                              "  Image 2 offset Y =-32769\r\n"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(
            failureOf(project("  First file name =/p/a1.bmp\r\n" + QString::fromLatin1(line))),
            kErrOverflow);
    }
}

TEST(ProjectFile, IgnoreListTable)
{
    // Picture n has its mark at n - 1, so "2, 10" sets places 1 and 9; places not listed in a row
    // are false. Blanks inside an item do not count, so "1 0" is picture 10, but "02" is not taken
    // as picture 2. Items that name no picture from 1 to 10 are passed over without a failure.
    struct Case
    {
        const char* value;
        std::array<bool, 10> marks;
    } cases[] = {
        {"2, 10", {false, true, false, false, false, false, false, false, false, true}},
        {"1,2 ,  3", {true, true, true}},
        {"12, 0, x, 1 0", {false, false, false, false, false, false, false, false, false, true}},
        {"02", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ProjectContent p = parseProject(project(
            QString("  First file name =/p/a1.bmp\r\n  Ignore image number =%1\r\n").arg(c.value)));
        EXPECT_EQ(p.ignored, c.marks);
    }
}

TEST(ProjectFile, NotAProjectIsRefused)
{
    constexpr int kInvalidFormat = 321;
    EXPECT_EQ(failureOf(""), kInvalidFormat);
    EXPECT_EQ(failureOf("First file name=/p/a1.bmp\r\n"), kInvalidFormat); // no section
    EXPECT_EQ(failureOf("[other]\r\nFirst file name=/p/a1.bmp\r\n"), kInvalidFormat);
    // The length is given because the bytes hold NULs, at which a plain C string would end: 9
    // bytes up to and including the second NUL, then 8 for "[project".
    EXPECT_EQ(failureOf(QByteArray("BM\x00\x01\xff\xfe\r\n\x00[project", 17)), kInvalidFormat);
    // Cut short after the first-file line: it still reads.
    EXPECT_EQ(failureOf("[project]\r\n\r\n  First file name =/p/a1.bmp"), 0);
}

TEST(ProjectFile, TextAndMapAreReadBackAsWritten)
{
    // No map, a map of two lines, and one with an empty line inside, which must not be taken for
    // the map's end.
    for (const char* map : {"", "123\r\n321", "1\r\n\r\n2"}) {
        SCOPED_TRACE(map);
        PropertiesInput in;
        in.firstFileName = "/p/a1.bmp";
        in.imageCount = 2;
        in.methods[2] = true;
        in.methodNames[2] = "Average Color Difference";
        in.incrementText = "16";
        in.useOffsets = true;
        in.offsets[1] = {4, 5};
        in.offsets[2] = {-6, 7};
        in.dominantMap = QString::fromLatin1(map);
        const QString text = buildPropertiesText(in);

        const ProjectContent p = parseProject(projectFileBytes(text));
        // projectFileBytes adds the section line in front and one line end behind; both must be
        // gone again, or each save would make the file longer.
        EXPECT_EQ(p.propertiesText, text);
        EXPECT_EQ(p.dominantMap, in.dominantMap);
        EXPECT_EQ(p.method, 2);
        EXPECT_EQ(p.increment, "16");
        EXPECT_EQ(p.picturesFound, 2);
        EXPECT_TRUE(p.offsetsOn);
        EXPECT_FLOAT_EQ(p.centres[2].x, -6);
        EXPECT_FLOAT_EQ(p.centres[2].y, 7);
        // Saved again at once, the file is the same.
        EXPECT_EQ(projectFileBytes(p.propertiesText), projectFileBytes(text));
    }
}

// The marker is a line of its own: a name holding its words does not start the map.
TEST(ProjectFile, MapStartsAfterTheMarkerLineOnly)
{
    const ProjectContent p = parseProject(
        project("\r\n  First file name =/dominant image numbers:/a1.bmp\r\n  Increment size =5\r\n"
                "  Montage made from dominant image numbers:\r\nAB\r\n\r\n"));
    // Both line ends after AB go: one closes the map in the text, the other closes the file.
    EXPECT_EQ(p.dominantMap, "AB");
    EXPECT_EQ(p.firstFileName, "/dominant image numbers:/a1.bmp");
}

TEST(ProjectFile, LongPathIsNotCut)
{
    // The path is 608 characters long: the slash, 600 letters and the 7 of "/a1.bmp".
    const QString path = "/" + QString(600, u'd') + "/a1.bmp";
    EXPECT_EQ(parseProject(project("  First file name =" + path + "\r\n")).firstFileName, path);
}

TEST(ProjectFile, LineEndsOfAnyKindAndLatin1)
{
    // The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
    // here the 1 of "1.bmp". The byte E9 before a 1 is not valid UTF-8, so it has to be read as
    // Latin-1. The lines end in LF, in a lone CR and in LF again.
    const ProjectContent p = parseProject("[project]\n\n  First file name =/p/caf\xe9"
                                          "1.bmp\r  Increment size =3\n");
    EXPECT_EQ(p.firstFileName, QString::fromUtf8("/p/caf\xc3\xa9"
                                                 "1.bmp"));
    EXPECT_EQ(p.increment, "3");
    // The kept text has CR LF line ends, even though the file had none.
    EXPECT_TRUE(p.propertiesText.startsWith("\r\n  First file name =/p/caf"));
}

TEST(ProjectFile, NamesBeside)
{
    // The last three characters are replaced by "qvd", whatever they are, so a name of two
    // characters leaves only "qvd". The recent entry loses its last four, the dot included.
    EXPECT_EQ(companionName("/work/scene.mon"), "/work/scene.qvd");
    EXPECT_EQ(projectRecentEntry("/Work/Scene.mon"), "project /Work/Scene");
    EXPECT_EQ(companionName("ab"), "qvd");
    EXPECT_EQ(projectRecentEntry("ab"), "project ");
}

// Adds nothing to QvTest; it gives the tests that need real files a suite name of their own.
class ProjectFileOnDisk : public QvTest
{
};

TEST_F(ProjectFileOnDisk, ReadsOnlyRegularFilesOfAProjectsSize)
{
    const QString good = writeFile("a.mon", "[project]\r\n");
    EXPECT_EQ(readProjectFile(good), "[project]\r\n");

    const auto failure = [](const QString& path) {
        try {
            readProjectFile(path);
        } catch (const VbError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(failure(pathIn("missing.mon")), kErrFileNotFound);
    ASSERT_TRUE(QDir().mkpath(pathIn("folder.mon")));
    EXPECT_EQ(failure(pathIn("folder.mon")), kErrPathFileAccess);
    // This path exists but is no regular file, and reading it would never come to an end, so it
    // must be refused by its kind.
    EXPECT_EQ(failure("/dev/zero"), kErrPathFileAccess);
    const QString big = writeFile("big.mon", QByteArray(kMaxProjectFileBytes + 1, 'x'));
    EXPECT_EQ(failure(big), 321);
    // The limit itself is still allowed; only one byte more fails. The x's come back although they
    // are no project, since the content is not judged here.
    const QString limit = writeFile("limit.mon", QByteArray(kMaxProjectFileBytes, 'x'));
    EXPECT_EQ(readProjectFile(limit).size(), kMaxProjectFileBytes);
}

} // namespace

// A NUL in a value ends it, as the profile buffer ends it: found by fuzzing, a first-file
// name that began with a NUL came back holding it.
TEST(ProjectFile, ValueEndsAtANul)
{
    const ProjectContent found = parseProject(
        readProjectFile(QStringLiteral(QV_TEST_DATA_DIR "/project/nul-in-first-file.mon")));
    EXPECT_EQ(found.firstFileName, "");
    EXPECT_FALSE(found.offsetsOn);

    struct Case
    {
        // Rows with a NUL give their length, or the line would be cut before it reached the
        // parser. In the first row the increment is 2, NUL, 0 and must read as "2", not "20"; the
        // literal is split there so that the 0 does not join the octal escape.
        QByteArray line;
        QString name;
        QString increment;
    } cases[] = {
        {QByteArray("  First file name =/p/a1.bmp\0/etc/x\r\n  Increment size =2\0"
                    "0\r\n",
                    60),
         "/p/a1.bmp", "2"},
        {QByteArray("  First file name =\0/p/a1.bmp\r\n", 31), "", "0"},
        {"  First file name =/p/a1.bmp\r\n", "/p/a1.bmp", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const ProjectContent p = parseProject("[project]\r\n" + c.line);
        EXPECT_EQ(p.firstFileName, c.name);
        EXPECT_EQ(p.increment, c.increment);
    }
}
