/*
 * Writes and reads the preferences file through SettingsFile, then starts the program and loads a
 * series on values that a hand edit could leave there. The file is plain text: a [preferences]
 * heading and key=value lines, each ended by CR LF. Reads go to the file at the time of the call,
 * so a test may change it behind an existing SettingsFile. A missing key reads "0" and an empty
 * value reads "", and several tests rest on that difference.
 */
#include "shell/settingsfile.h"
#include "shell/settingskeys.h"
#include "shell/startup.h"
#include "tests/shell/series_fixture.h"
#include "tests/support/qvtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace {

class Settings : public QvTest
{
};

TEST_F(Settings, LivesInTheConfigurationFolder)
{
    EXPECT_EQ(SettingsFile().path(), QDir(configDir()).filePath("Quorvix.ini"));
}

TEST_F(Settings, MissingFileAndMissingKeyReadZero)
{
    const SettingsFile s;
    int copied = -1;
    EXPECT_EQ(s.read("Montage method", &copied), "0");
    // Reading must not create the file. The write that follows makes one, so the next read tests a
    // missing key in a file that exists.
    EXPECT_FALSE(QFile::exists(s.path()));
    ASSERT_TRUE(s.write("Increment", "20"));
    EXPECT_EQ(s.read("Target color"), "0");
}

struct WriteCase
{
    const char* key;
    QString value;
    const char* line; // as it stands in the file
};

// The table ties each key constant to its spelling in the file, for example kFirstFile to
// "filename". A changed spelling would lose the values users have already stored.
TEST_F(Settings, EveryKeyWrittenUnderPreferences)
{
    const SettingsFile s;
    const WriteCase cases[] = {
        {SettingsKeys::kMontageMethod, "3", "Montage method=3"},
        {SettingsKeys::kIncrement, "12.5", "Increment=12.5"},
        {SettingsKeys::kOriginatingImage, "1", "Originating image=1"},
        {SettingsKeys::kLoadImages, "0", "Load images=0"},
        {SettingsKeys::kTargetColor, "16711680", "Target color=16711680"},
        {SettingsKeys::kShortcut, "1", "shortcut=1"},
        {SettingsKeys::kRightMouse, "0", "rightmouse=0"},
        {SettingsKeys::kAutoSmooth, "1", "autoSmooth=1"},
        {SettingsKeys::kEdgeFactor, "90", "edgeFactor=90"},
        {SettingsKeys::kFocusFactor, "10", "focusFactor=10"},
        {SettingsKeys::kDiffFactor, "250", "diffFactor=250"},
        {SettingsKeys::kEdgeFactor2, "75", "edgefactor2=75"},
        {SettingsKeys::kFirstFile, "/home/ann/My Shots/a01.jpg",
         "filename=/home/ann/My Shots/a01.jpg"},
        {"recent file 0", "", "recent file 0="},
        {"recent file 11", "project /p/x", "recent file 11=project /p/x"},
    };
    // All keys are written before the first is checked, so a write that spoils a neighbour's line
    // shows up.
    for (const WriteCase& c : cases)
        ASSERT_TRUE(s.write(QString::fromLatin1(c.key), c.value)) << c.key;
    const QString text = QString::fromUtf8(readFile(s.path()));
    EXPECT_TRUE(text.startsWith("[preferences]\r\n"));
    for (const WriteCase& c : cases) {
        // The line end is part of the search, so a value with something extra behind it does not
        // match.
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.line) + "\r\n")) << c.line;
        EXPECT_EQ(s.read(QString::fromLatin1(c.key)), c.value) << c.key;
    }
}

TEST_F(Settings, NumbersAreWrittenWithoutBlanks)
{
    const SettingsFile s;
    // Overwritten by 12.5 further down: a second write replaces the value. The searches start at
    // the key and leave no room for a blank between "=" and the number.
    ASSERT_TRUE(s.writeNumber("Increment", 20));
    ASSERT_TRUE(s.writeNumber("Target color", 16777215));
    ASSERT_TRUE(s.writeNumber("edgeFactor", -5));
    ASSERT_TRUE(s.writeNumber("Increment", 12.5));
    const QString text = QString::fromUtf8(readFile(s.path()));
    EXPECT_TRUE(text.contains("Increment=12.5\r\n"));
    EXPECT_TRUE(text.contains("Target color=16777215\r\n"));
    EXPECT_TRUE(text.contains("edgeFactor=-5\r\n"));
}

TEST_F(Settings, LineBreaksAreNeverWritten)
{
    const SettingsFile s;
    ASSERT_TRUE(s.write("filename", "/p/a1.bmp"));
    const QByteArray before = readFile(s.path());
    // Written as it stands, this value would add a line of its own and set "Load images" to 1. The
    // write is refused as a whole, neither cut nor cleaned, and the file keeps its bytes.
    EXPECT_FALSE(s.write("filename", "/p/a1.bmp\r\nLoad images=1"));
    EXPECT_FALSE(s.write("recent file 2", "/p/\nx"));
    // The key is held to the same rule as the value.
    EXPECT_FALSE(s.write("bad\rkey", "1"));
    EXPECT_EQ(readFile(s.path()), before);
    EXPECT_EQ(s.read("Load images"), "0");
}

TEST_F(Settings, PathKeysReadThroughALongBuffer)
{
    const SettingsFile s;
    // Longer than the 254 characters that an ordinary key gives back. Path keys return all 300,
    // and the file itself holds the full text for every key.
    const QString longText(300, u'a');
    for (const char* key : {"filename", "recent file 4", "Increment", "Target color"})
        ASSERT_TRUE(s.write(QString::fromLatin1(key), longText));
    int copied = 0;
    EXPECT_EQ(s.read("filename", &copied), longText);
    EXPECT_EQ(copied, 300);
    // Written as "recent file 4": keys are found whatever their case, and the long buffer applies
    // just the same.
    EXPECT_EQ(s.read("Recent File 4"), longText);
    EXPECT_EQ(s.read("Increment", &copied), longText.left(254));
    EXPECT_EQ(copied, 254);
    EXPECT_EQ(s.read("Target color").size(), 254);
}

TEST_F(Settings, EmptyValueReadsEmptyNotZero)
{
    const SettingsFile s;
    ASSERT_TRUE(s.write("recent file 5", ""));
    int copied = -1;
    EXPECT_EQ(s.read("recent file 5", &copied), "");
    // The count starts at -1, so 0 shows that it was really set.
    EXPECT_EQ(copied, 0);
}

TEST_F(Settings, ValueEndsAtANulHeldInTheFile)
{
    const SettingsFile s;
    QFile f(s.path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split after the second \0 because "\020" would be read as one octal escape, a
    // single character, and not as a NUL followed by "20".
    const char raw[] = "[preferences]\r\nfilename=/pics/a1.jpg\0/other\r\nIncrement=\0"
                       "20\r\nMontage method=3\r\n";
    // The length comes from the array, less its closing NUL. Measured as a C string the text would
    // end at the NUL inside the file name.
    f.write(raw, sizeof raw - 1);
    f.close();
    int copied = 0;
    EXPECT_EQ(s.read("filename", &copied), "/pics/a1.jpg");
    EXPECT_EQ(s.read("Increment"), "");
    EXPECT_EQ(s.readNumber("Increment"), 0.0);
    EXPECT_EQ(s.read("Montage method"), "3"); // the line after is read as usual
}

TEST_F(Settings, NumbersAndTheTargetColourNeverOverflow)
{
    const SettingsFile s;
    ASSERT_TRUE(s.write("Load images", "1e309"));
    ASSERT_TRUE(s.write("Target color", "1e39"));
    // 1e309 is beyond the largest double, about 1.8e308, and reads as infinity without an error.
    EXPECT_EQ(s.readNumber("Load images"), std::numeric_limits<double>::infinity());
    // 1e39 fits a double but not a float, whose top is about 3.4e38. The remainder by 2^24 must
    // therefore be taken before the value is narrowed.
    EXPECT_EQ(s.readTargetColor(), static_cast<float>(std::fmod(1e39, 16777216.0)));
    ASSERT_TRUE(s.write("Target color", "-1"));
    // Negative values wrap upwards: -1 + 16777216 = 16777215.
    EXPECT_EQ(s.readTargetColor(), 16777215.0f);
    ASSERT_TRUE(s.write("Target color", "-1e309"));
    // An infinite value has no remainder, so it falls back to 0.
    EXPECT_EQ(s.readTargetColor(), 0.0f);
}

TEST_F(Settings, AnUnwritableFolderIsReportedNotThrown)
{
    const SettingsFile s(pathIn("missing-parent") + "/no/such/Quorvix.ini");
    EXPECT_FALSE(s.write("Increment", "20"));
}

} // namespace

// --- hand-edited values as start-up and the series loader meet them ------------------------

namespace {

class HandEditedSettings : public SeriesFixture
{
};

} // namespace

TEST_F(HandEditedSettings, OverflowingNumbersStartTheProgramNormally)
{
    // Every number that start-up meets here is infinite, and converting infinity straight to an
    // integer is undefined in C++. Each value has to be limited first.
    for (const char* key :
         {SettingsKeys::kAutoSmooth, SettingsKeys::kEdgeFactor, SettingsKeys::kFocusFactor,
          SettingsKeys::kDiffFactor, SettingsKeys::kEdgeFactor2, SettingsKeys::kShortcut,
          SettingsKeys::kRightMouse, SettingsKeys::kMontageMethod, SettingsKeys::kOriginatingImage,
          SettingsKeys::kTargetColor, SettingsKeys::kLoadImages})
        store(QString::fromLatin1(key), QStringLiteral("1e309"));
    ASSERT_EQ(Main({}, programDir()), StartupOutcome::Running);
    EXPECT_TRUE(fm().isVisible());
    EXPECT_TRUE(fm().isChecked(fm().mnusimpleCol[0]));
    // Held at the top of a signed 16-bit number.
    EXPECT_EQ(mainModule().prefs.autoSmooth, 32767);
    EXPECT_EQ(mainModule().prefs.explorerMenu, 1);
    EXPECT_EQ(pictureWindow(30).Shape1[0]->borderColor(), 0);
}

TEST_F(HandEditedSettings, LoaderTakesTheTargetColourModulo24Bits)
{
    store(QString::fromLatin1(SettingsKeys::kTargetColor), QStringLiteral("1e39"));
    const QStringList paths = series().count(2).write();
    load(paths[0]);
    EXPECT_TRUE(msgBoxes->empty()) << messageTitles().join(u'|').toStdString();
    EXPECT_EQ(visibleCaptions().size(), 2);
    // The remainder is below 2^24, so the conversion to int is exact.
    const auto expected = static_cast<int>(std::fmod(1e39, 16777216.0));
    EXPECT_EQ(pictureWindow(1).Shape1[0]->borderColor(), expected);
}

TEST_F(HandEditedSettings, SettingsFileThatIsNoFileIsToldOnceAndLeftAlone)
{
    // A FIFO would block the start for ever, /dev/zero would eat all memory.
    const QString path = settings().path();
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_EQ(Main({}, programDir()), StartupOutcome::Running);
    // One message for the whole start, however often the settings are read in it.
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_TRUE(msgBoxes->last().text.startsWith("The settings file is not read: " + path));
    EXPECT_TRUE(fm().isVisible());
    // Writing is refused too, and the next check shows that no regular file has taken the FIFO's
    // place.
    EXPECT_FALSE(settings().write(QString::fromLatin1(SettingsKeys::kFirstFile), "/p/a1.bmp"));
    EXPECT_FALSE(QFileInfo(path).isFile());

    QFile::remove(path);
    // This time the path is a link, and it is judged by what it leads to.
    ASSERT_TRUE(QFile::link("/dev/zero", path));
    EXPECT_FALSE(settings().problem().isEmpty());
    EXPECT_EQ(settings().read(QString::fromLatin1(SettingsKeys::kIncrement)), "0");
    QFile::remove(path);
    // With nothing at the path there is no problem to report: a missing file is an ordinary first
    // start.
    EXPECT_TRUE(settings().problem().isEmpty());
}
