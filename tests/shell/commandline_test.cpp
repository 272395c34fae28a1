/*
 * Tests how the command line is split into a file, an increment and a resolution, and how names
 * that are not valid UTF-8 get through start-up. Arguments go from raw bytes to text with
 * argumentText, then through the parser, and argumentBytes must give the same bytes back at the
 * end. The table covers the splitting rules, and the tests after it the picture endings and the
 * byte conversions. The last two run Main with a name holding a Latin-1 byte, once for an existing
 * file and once for a missing one, and check the single message shown.
 */
#include "shell/commandline.h"
#include "shell/startup.h"
#include "tests/shell/shelltest.h"

#include <QFile>
#include <QLineEdit>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct ParseCase
{
    const char* name;
    QStringList args;
    QString file;
    // Kept apart from the text, because "-i" at the end is a switch without a number: true here,
    // with an empty increment.
    bool hasIncrement;
    QString increment;
    QString resolution;
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(CommandLineParse, SplitsFileAndSwitches)
{
    const ParseCase& c = GetParam();
    const CommandLine cl = parseCommandLine(c.args);
    EXPECT_EQ(cl.file, c.file);
    EXPECT_EQ(cl.hasIncrement, c.hasIncrement);
    EXPECT_EQ(cl.incrementText, c.increment);
    EXPECT_EQ(cl.resolution, c.resolution);
}

// A slash can begin a path or a switch, and these rows fix which one it is. "/i25" is an
// increment, but "/img/shot1.jpg" must not become an increment of "mg/shot1.jpg". In the same way
// "/resolutions/shot1.jpg" stays a file. Words of a path split at blanks are joined again with one
// blank, and a pair of quotes around the whole is removed, while a single quote character or one
// inside a name stays.
const ParseCase kParseCases[] = {
    {"Nothing", {}, "", false, "", ""},
    {"AbsolutePathIsAFile",
     {"/home/ann/pics/shot1.bmp"},
     "/home/ann/pics/shot1.bmp",
     false,
     "",
     ""},
    {"PathStartingWithSlashI", {"/img/shot1.jpg"}, "/img/shot1.jpg", false, "", ""},
    {"IncrementAloneAttached", {"/i25"}, "", true, "25", ""},
    {"IncrementDashUpperCase", {"-I30"}, "", true, "30", ""},
    {"IncrementSeparate", {"/home/a1.bmp", "/I", "30"}, "/home/a1.bmp", true, "30", ""},
    {"IncrementTextAsGiven", {"a1.bmp", "/i", "2.5x"}, "a1.bmp", true, "2.5x", ""},
    {"IncrementAtEndHasNoNumber", {"a1.bmp", "-i"}, "a1.bmp", true, "", ""},
    {"FirstIncrementWins", {"/i10", "/i20"}, "", true, "10", ""},
    {"OnlyTheNumberNotTheRest",
     {"/i25", "/RESOLUTION800X600"},
     "",
     true,
     "25",
     "/RESOLUTION800X600"},
    {"BlanksInAPathJoined",
     {"/home/ann/my", "pictures/shot1.bmp"},
     "/home/ann/my pictures/shot1.bmp",
     false,
     "",
     ""},
    {"EnclosingQuotesRemoved",
     {"\"/home/ann/my pictures/shot1.bmp\""},
     "/home/ann/my pictures/shot1.bmp",
     false,
     "",
     ""},
    {"QuotesAroundSplitArguments",
     {"\"/home/ann/my", "pictures/shot1.bmp\"", "/i", "5"},
     "/home/ann/my pictures/shot1.bmp",
     true,
     "5",
     ""},
    {"InnerQuoteKept", {"/home/ann/a\"b1.bmp"}, "/home/ann/a\"b1.bmp", false, "", ""},
    {"SingleQuoteCharacter", {"\""}, "\"", false, "", ""},
    {"ResolutionWithoutSlash", {"RESOLUTION800X600"}, "", false, "", "RESOLUTION800X600"},
    {"ResolutionAnyCase", {"/resolution1280x1024"}, "", false, "", "/resolution1280x1024"},
    {"ResolutionSeparateSize", {"RESOLUTION", "800X600"}, "", false, "", "RESOLUTION 800X600"},
    {"ResolutionDashSeparateSize",
     {"a1.bmp", "-resolution", "1280X1024"},
     "a1.bmp",
     false,
     "",
     "-resolution 1280X1024"},
    {"AbsolutePathStartingWithResolution",
     {"/resolutions/shot1.jpg"},
     "/resolutions/shot1.jpg",
     false,
     "",
     ""},
    {"AbsolutePathNamedLikeTheSwitch",
     {"/Resolution800X600/shot1.jpg", "/i", "4"},
     "/Resolution800X600/shot1.jpg",
     true,
     "4",
     ""},
    {"DashPathStartingWithResolution", {"-resolution.jpg"}, "-resolution.jpg", false, "", ""},
    {"ArgumentsAfterSwitchIgnored", {"/i5", "stray"}, "", true, "5", ""},
    {"BlanksTrimmed", {"  /home/a1.bmp  "}, "/home/a1.bmp", false, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, CommandLineParse, ::testing::ValuesIn(kParseCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CommandLine, PictureEndings)
{
    EXPECT_TRUE(hasPictureEnding("/p/a1.jpg"));
    EXPECT_TRUE(hasPictureEnding("/p/A1.BMP"));
    EXPECT_TRUE(hasPictureEnding("/p/a1.Gif"));
    // Just the three-letter forms count, in either case, and the dot is required: "gif" alone has
    // no ending.
    EXPECT_FALSE(hasPictureEnding("/p/shot1.jpeg"));
    EXPECT_FALSE(hasPictureEnding("/p/notes.txt"));
    EXPECT_FALSE(hasPictureEnding("gif"));
}

TEST(CommandLine, SwitchesTextCarriesOnlySwitches)
{
    const CommandLine cl = parseCommandLine({"/home/resolution/a1.bmp", "/i", "20"});
    // The number was given as a separate argument and comes back attached to its switch. The word
    // resolution inside the path must not count as a switch.
    EXPECT_EQ(cl.switchesText(), "/i20");
    EXPECT_TRUE(cl.resolution.isEmpty());
}

struct BytesCase
{
    const char* what;
    QByteArray bytes;
    // True if the bytes are valid UTF-8, in which case the text must equal the plain UTF-8
    // decoding.
    bool nameable;
};

TEST(CommandLine, ArgumentBytesSurviveWhetherOrNotTheyAreUtf8)
{
    // The invalid rows each break UTF-8 differently: a lone Latin-1 byte, continuation bytes
    // without a start, a slash coded in two bytes, a coded surrogate and a sequence cut short. Two
    // literals are split before "1.gif" because the digit would otherwise extend the hex escape.
    // The row outside the BMP is valid and takes two QChars, so a proper surrogate pair must be
    // accepted.
    const BytesCase cases[] = {
        {"ascii", "/pics/a1.bmp", true},
        {"utf-8", "/pics/caf\xc3\xa9 1.bmp", true},
        {"outside the BMP", "/pics/\xf0\x9f\x93\xb7 1.jpg", true},
        {"latin-1", "/pics/caf\xe9 1.bmp", false},
        {"stray continuation",
         "/pics/\x80\xbf"
         "1.gif",
         false},
        {"overlong slash",
         "/pics/\xc0\xaf"
         "1.gif",
         false},
        {"encoded surrogate", "/pics/\xed\xa0\x80.bmp", false},
        {"cut sequence at the end", "/pics/a1.bmp\xe2\x82", false},
        {"empty", "", true},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = argumentText(c.bytes);
        // Holds for valid and invalid rows alike; without it a file with such a name could not be
        // found again.
        EXPECT_EQ(argumentBytes(text), c.bytes);
        EXPECT_EQ(isNameableText(text), c.nameable);
        if (c.nameable) {
            EXPECT_EQ(text, QString::fromUtf8(c.bytes));
        }
        // U+DCE9 is half of a surrogate pair and not a character that can be shown; the check
        // after the loop expects the replacement character U+FFFD for the byte E9.
        EXPECT_FALSE(argumentDisplayText(text).contains(QChar(0xDCE9)));
    }
    EXPECT_EQ(argumentDisplayText(argumentText("caf\xe9")), QString::fromUtf8("caf\xef\xbf\xbd"));
}

TEST(CommandLine, ArgvSkipsTheProgramNameAndKeepsBytes)
{
    const char* argv[] = {"quorvix", "/pics/caf\xe9 1.bmp", "/i", "20"};
    const QStringList args = argumentsFromArgv(4, argv);
    // Four entries give three arguments, as the program name is left out.
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(argumentBytes(args[0]), QByteArray("/pics/caf\xe9 1.bmp"));
    const CommandLine cl = parseCommandLine(args);
    // The odd byte and the blank also have to survive the parser, not just the conversion.
    EXPECT_EQ(argumentBytes(cl.file), QByteArray("/pics/caf\xe9 1.bmp"));
    EXPECT_EQ(cl.incrementText, "20");
}

} // namespace

// --- start-up with a name that is no UTF-8 ------------------------------------------------

namespace {

class NonUtf8CommandLine : public ShellTest
{
protected:
    // A file whose name holds a Latin-1 "é", made through the raw bytes.
    QByteArray makeLatin1File()
    {
        const QByteArray raw = QFile::encodeName(programDir()) + "/caf\xe9 1.bmp";
        // O_EXCL makes the call fail if the name is already there, so the file is known to come
        // from this test.
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        EXPECT_GE(fd, 0);
        ::close(fd);
        return raw;
    }
};

} // namespace

TEST_F(NonUtf8CommandLine, ExistingFileIsNotCalledMissing)
{
    const QByteArray raw = makeLatin1File();
    ASSERT_EQ(Main({argumentText(raw), QStringLiteral("/i25")}, programDir()),
              StartupOutcome::Running);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().title, "Rename the file and try again");
    EXPECT_TRUE(msgBoxes->last().text.contains("not UTF-8 text"));
    // Start-up goes on as without a command line; the file is left alone.
    EXPECT_EQ(formMontage().TextIncrement->text(), "0");
    EXPECT_TRUE(shellRequests().isEmpty());
    // Asks with the raw bytes, so the check does not depend on how a QString name would be
    // encoded.
    EXPECT_EQ(::access(raw.constData(), F_OK), 0);
}

TEST_F(NonUtf8CommandLine, MissingFileIsReportedWithAReadableTitle)
{
    // This file is not created, so the missing-file message is expected and not the one about
    // renaming.
    const QByteArray raw = QFile::encodeName(programDir()) + "/gone\xe9 1.bmp";
    ASSERT_EQ(Main({argumentText(raw)}, programDir()), StartupOutcome::Running);
    ASSERT_EQ(msgBoxes->count(), 1);
    // The title carries U+FFFD where the name has the byte E9; the rest of the path stays
    // readable.
    EXPECT_EQ(msgBoxes->last().title, "The command line was " + programDir() +
                                          QString::fromUtf8("/gone\xef\xbf\xbd 1.bmp"));
}
