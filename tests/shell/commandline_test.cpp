#include "shell/commandline.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase
{
    const char* name;
    QStringList args;
    QString file;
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
    EXPECT_FALSE(hasPictureEnding("/p/shot1.jpeg"));
    EXPECT_FALSE(hasPictureEnding("/p/notes.txt"));
    EXPECT_FALSE(hasPictureEnding("gif"));
}

TEST(CommandLine, SwitchesTextCarriesOnlySwitches)
{
    const CommandLine cl = parseCommandLine({"/home/resolution/a1.bmp", "/i", "20"});
    EXPECT_EQ(cl.switchesText(), "/i20");
    EXPECT_TRUE(cl.resolution.isEmpty());
}

} // namespace
