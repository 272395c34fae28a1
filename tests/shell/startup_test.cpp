/*
 * Runs start-up with chosen arguments and stored settings, then checks what it leaves: the boxes,
 * the preferences, the windows, the messages, the requests to the desktop and the outcome.
 * Settings must be stored before start(), which reads them. For the first-file box a usable file
 * on the command line comes before the stored one, and that before the bundled sample; the
 * increment follows the same order, down to 0. Single keys are covered by a table whose rows carry
 * their own check.
 */
#include "output/formpicture.h"
#include "platform/forms/menus.h"
#include "platform/forms/shape.h"
#include "shell/settingskeys.h"
#include "shell/startup.h"
#include "tests/shell/shelltest.h"

#include <QFile>
#include <QLineEdit>

namespace {

class Startup : public ShellTest
{
public:
    StartupOutcome start(const QStringList& args) { return Main(args, programDir()); }

    // Plain text under a picture's name is enough, because these tests follow where the path goes
    // and not what the file holds.
    QString picture(const QString& relative) { return writeFile(relative, "not decoded here"); }

    // formMontage() creates the main window if there is none, so a test that expects no window
    // must ask formMontageIfLoaded() instead.
    QString box() const { return formMontage().textFileName->text(); }
    QString increment() const { return formMontage().TextIncrement->text(); }
    QString designBox() const { return programDir() + "/samples/scene1.jpg"; }
};

// --- command line ---------------------------------------------------------------------------

TEST_F(Startup, NoArgumentsNoSettings)
{
    ASSERT_EQ(start({}), StartupOutcome::Running);
    const MainModule& mm = mainModule();
    EXPECT_EQ(mm.appFolder, programDir() + "/");
    // Still set because the main window has not been activated yet; its first activation does the
    // load that ends the silent phase.
    EXPECT_TRUE(mm.silentLoad);
    EXPECT_EQ(mm.dragX, -999);
    EXPECT_EQ(mm.twipsPerPixel, 15);
    EXPECT_EQ(mm.captionHeight, 18);
    EXPECT_EQ(mm.menuHeight, 19);
    EXPECT_FALSE(mm.projectLoading);
    EXPECT_FALSE(mm.evaluating);
    EXPECT_EQ(box(), designBox());
    EXPECT_EQ(increment(), "0");
    EXPECT_TRUE(msgBoxes->empty());
    EXPECT_TRUE(formMontage().isVisible());
    EXPECT_TRUE(mainMontageWindowLoaded());
    EXPECT_FALSE(mainMontageWindowVisible());
    // The source windows are numbered 0 to 30, and start-up loads them all in advance.
    for (int s = 0; s <= 30; ++s)
        EXPECT_TRUE(pictureWindowLoaded(s)) << s;
}

TEST_F(Startup, ExistingPictureGoesIntoTheBoxKeepingItsCase)
{
    const QString file = picture("My Pics/Shot1.BMP");
    // A stored file competes with the argument here, so the test also shows that the command line
    // wins.
    store(SettingsKeys::kFirstFile, "/stored/a1.bmp");
    ASSERT_EQ(start({file}), StartupOutcome::Running);
    EXPECT_EQ(box(), file);
    // The upper-case extension still counts as a picture; otherwise the file would be handed to
    // the desktop.
    EXPECT_TRUE(shellRequests().isEmpty());
}

TEST_F(Startup, PathWithBlanksInQuotes)
{
    const QString file = picture("my pictures/shot1.bmp");
    // The quotes are characters of the argument itself, and start-up has to take them off before
    // it looks for the file.
    ASSERT_EQ(start({'"' + file + '"'}), StartupOutcome::Running);
    EXPECT_EQ(box(), file);
    EXPECT_TRUE(msgBoxes->empty());
}

TEST_F(Startup, QuotedPathFollowedByASwitchIsFound)
{
    const QString file = picture("my pictures/shot1.bmp");
    ASSERT_EQ(start({'"' + file + '"', "/i", "30"}), StartupOutcome::Running);
    EXPECT_EQ(box(), file);
    EXPECT_EQ(increment(), "30");
}

TEST_F(Startup, IncrementAloneKeepsTheStoredFile)
{
    store(SettingsKeys::kFirstFile, "  /stored/a1.bmp ");
    store(SettingsKeys::kIncrement, "20");
    // The switch and its number are one argument here. It overrides the stored 20 but says nothing
    // about a file, so the stored name is used, with its outer blanks removed.
    ASSERT_EQ(start({"/i25"}), StartupOutcome::Running);
    EXPECT_EQ(box(), "/stored/a1.bmp");
    EXPECT_EQ(increment(), "25");
}

TEST_F(Startup, SeparateIncrementGivesOnlyTheNumber)
{
    const QString file = picture("pics/a1.bmp");
    // The switch is accepted in upper case with its number as the next argument, and the word
    // after that must not run into the increment.
    ASSERT_EQ(start({file, "/I", "30", "RESOLUTION800X600"}), StartupOutcome::Running);
    EXPECT_EQ(increment(), "30");
    EXPECT_EQ(mainModule().commandLine.resolution, "RESOLUTION800X600");
}

TEST_F(Startup, ResolutionAloneIsASwitchNotAFile)
{
    // This word has no slash, so it must be recognised by its text; taken for a file name it would
    // bring up the missing-file message.
    ASSERT_EQ(start({"RESOLUTION800X600"}), StartupOutcome::Running);
    EXPECT_TRUE(msgBoxes->empty());
    EXPECT_EQ(mainModule().commandLine.resolution, "RESOLUTION800X600");
    EXPECT_EQ(box(), designBox());
}

TEST_F(Startup, MissingFileIsReportedAndItsSwitchesLost)
{
    store(SettingsKeys::kIncrement, "12");
    const QString missing = pathIn("pics") + "/none1.bmp";
    // The file was never written. Its loss discards the whole command line, so the increment comes
    // from the stored 12 and not from the 40 given here.
    ASSERT_EQ(start({missing, "/i", "40"}), StartupOutcome::Running);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text,
              "I am sorry, but I cannot find the file that is on the Shortcut or Command Line "
              "used to call this  'Quorvix'  program.");
    // The title quotes the path alone, without the switch that followed it.
    EXPECT_EQ(msgBoxes->last().title, "The command line was " + missing);
    EXPECT_EQ(msgBoxes->last().flags, vbOKOnly | vbExclamation);
    EXPECT_TRUE(mainModule().commandLine.empty());
    EXPECT_EQ(increment(), "12");
    EXPECT_EQ(box(), designBox());
}

TEST_F(Startup, DocumentIsHandedToTheDesktopAndTheProgramEnds)
{
    // The extension "jpeg" is treated as a document like "txt", although the bundled sample with
    // "jpg" is a picture of the program's own.
    for (const char* relative : {"docs/notes.txt", "pics/shot1.jpeg"}) {
        // A new recorder for each file, so that exactly one request can be expected in every
        // round.
        shell.emplace();
        const QString file = writeFile(QString::fromLatin1(relative), "hello");
        EXPECT_EQ(start({file}), StartupOutcome::Ended) << relative;
        ASSERT_EQ(shellRequests().size(), 1) << relative;
        EXPECT_EQ(shellRequests()[0].url, QUrl::fromLocalFile(file));
        EXPECT_EQ(formMontageIfLoaded(), nullptr) << "no window is shown";
    }
}

TEST_F(Startup, ExecutableOrLauncherIsNeverOpened)
{
    store(SettingsKeys::kFirstFile, "/stored/a1.bmp");
    const QString script = writeFile("bin/run.sh", "#!/bin/sh\necho hi\n");
    const QString launcher = writeFile("bin/app.desktop", "[Desktop Entry]\nExec=x\n");
    for (const QString& file : {script, launcher}) {
        // Both files exist, yet they are passed over and not opened. Unlike a missing file, they
        // do not cost the switch beside them: the increment is 5, and the box falls back to the
        // stored name.
        ASSERT_EQ(start({file, "/i5"}), StartupOutcome::Running) << file.toStdString();
        EXPECT_TRUE(shellRequests().isEmpty());
        EXPECT_EQ(box(), "/stored/a1.bmp");
        EXPECT_EQ(increment(), "5");
    }
}

TEST_F(Startup, RelativeFileBecomesAbsolute)
{
    const QString file = picture("pics/a1.bmp");
    const QString old = QDir::currentPath();
    QDir::setCurrent(pathIn("pics"));
    const StartupOutcome outcome = start({"a1.bmp"});
    // The folder is restored before the outcome is asserted. A failing assertion returns at once
    // and would leave the whole process, and the tests after this one, in the wrong folder.
    QDir::setCurrent(old);
    ASSERT_EQ(outcome, StartupOutcome::Running);
    EXPECT_EQ(box(), file);
}

TEST_F(Startup, LongStoredPathsAreReadWhole)
{
    // The path has 3 + 300 + 5 = 308 characters, more than the 255-character buffer that applies
    // to other keys.
    const QString longPath = "/p/" + QString(300, u'x') + "1.bmp";
    store(SettingsKeys::kFirstFile, longPath);
    // Recent files are numbered 0 to 11, so this is the last of them.
    store(SettingsKeys::recentFileKey(11), longPath);
    store(SettingsKeys::kIncrement, QString(300, u'7'));
    ASSERT_EQ(start({}), StartupOutcome::Running);
    EXPECT_EQ(box(), longPath);
    EXPECT_EQ(formMontage().recentFileCaption(11), longPath);
    // Of the 300 digits 254 arrive, one fewer than the size of the buffer.
    EXPECT_EQ(increment(), QString(254, u'7')) << "other keys keep the 255-character buffer";
}

// --- settings ---------------------------------------------------------------------------------

TEST_F(Startup, MissingSettingsGiveTheDefaults)
{
    ASSERT_EQ(start({}), StartupOutcome::Running);
    const MainModule& mm = mainModule();
    EXPECT_TRUE(formMontage().isMethodChecked(0));
    for (int k = 1; k < 7; ++k)
        EXPECT_FALSE(formMontage().isMethodChecked(k));
    EXPECT_EQ(mm.prefs.showOriginatingImage, 0);
    EXPECT_EQ(mm.prefs.autoSmooth, 0);
    EXPECT_EQ(mm.prefs.makeShortcut, 0);
    EXPECT_EQ(mm.prefs.explorerMenu, 0);
    EXPECT_EQ(mm.prefs.edgeFactor, 0.0f);
    EXPECT_EQ(mm.prefs.focusFactor, 0.0f);
    EXPECT_EQ(mm.prefs.diffFactor, 0);
    EXPECT_EQ(mm.prefs.edgefactor2, 0.0f);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(formMontage().recentFileCaption(k), "") << k;
    EXPECT_FALSE(QFile::exists(settings().path())) << "start-up writes nothing";
}

// One row of the table: a key, its stored text, and a check that runs after start-up. The check
// receives the fixture so that it can read the boxes through it.
struct KeyCase
{
    const char* name;
    const char* key;
    const char* stored;
    std::function<void(const Startup&)> check;
};

class StoredKeys : public Startup, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(StoredKeys, ReadIntoTheirHolders)
{
    const KeyCase& c = GetParam();
    store(QString::fromLatin1(c.key), QString::fromUtf8(c.stored));
    ASSERT_EQ(start({}), StartupOutcome::Running);
    c.check(*this);
}

// The rows fix how text becomes a value: 90 / 100 = 0.9 for edgeFactor, but 75 / 10 = 7.5 for
// edgefactor2; 250.5 loses its fraction, and 99999 is held at 32767, the largest signed 16-bit
// number. A 2 is kept for the shortcut, while 5 for the right mouse becomes 1. Key names match in
// any case, so only the final digit tells the two edge keys apart.
const KeyCase kKeyCases[] = {
    {"AutoSmooth", "autoSmooth", "1",
     [](const Startup&) { EXPECT_EQ(mainModule().prefs.autoSmooth, 1); }},
    {"AutoSmoothOutOfRange", "autoSmooth", "99999",
     [](const Startup&) { EXPECT_EQ(mainModule().prefs.autoSmooth, 32767); }},
    {"EdgeFactor", "edgeFactor", "90",
     [](const Startup&) { EXPECT_FLOAT_EQ(mainModule().prefs.edgeFactor, 0.9f); }},
    {"FocusFactor", "focusFactor", "25",
     [](const Startup&) { EXPECT_FLOAT_EQ(mainModule().prefs.focusFactor, 0.25f); }},
    {"DiffFactor", "diffFactor", "250.5",
     [](const Startup&) { EXPECT_EQ(mainModule().prefs.diffFactor, 250); }},
    {"EdgeFactor2", "edgefactor2", "75",
     [](const Startup&) { EXPECT_FLOAT_EQ(mainModule().prefs.edgefactor2, 7.5f); }},
    {"ShortcutTwoIsKept", "shortcut", "2",
     [](const Startup&) { EXPECT_EQ(mainModule().prefs.makeShortcut, 2); }},
    {"RightMouseFiveIsOne", "rightmouse", "5",
     [](const Startup&) { EXPECT_EQ(mainModule().prefs.explorerMenu, 1); }},
    {"OriginatingImage", "Originating image", "1",
     [](const Startup&) { EXPECT_EQ(mainModule().prefs.showOriginatingImage, 1); }},
    {"KeyNamesMatchAnyCase", "ORIGINATING IMAGE", "1",
     [](const Startup&) { EXPECT_EQ(mainModule().prefs.showOriginatingImage, 1); }},
    {"MethodThree", "Montage method", "3",
     [](const Startup&) {
         // Comparing with k == 3 checks both sides at once: method 3 is marked and no other is.
         for (int k = 0; k < 7; ++k)
             EXPECT_EQ(formMontage().isMethodChecked(k), k == 3) << k;
     }},
    {"MethodOutOfRange", "Montage method", "9",
     [](const Startup&) {
         // Methods run from 0 to 6, so 9 names none of them and the mark goes to method 0.
         for (int k = 0; k < 7; ++k)
             EXPECT_EQ(formMontage().isMethodChecked(k), k == 0) << k;
     }},
    {"IncrementTrimmed", "Increment", "  20 ",
     [](const Startup& t) { EXPECT_EQ(t.increment(), "20"); }},
    {"FileNameTwoCharactersUnused", "filename", "ab",
     [](const Startup& t) { EXPECT_EQ(t.box(), t.designBox()); }},
    {"FileNameThreeCharactersUsed", "filename", "a1b",
     [](const Startup& t) { EXPECT_EQ(t.box(), "a1b"); }},
    {"RecentFileZeroIsEmpty", "recent file 3", "0",
     [](const Startup&) { EXPECT_EQ(formMontage().recentFileCaption(3), ""); }},
    {"RecentFileKeptAsStored", "recent file 0", " /p/My Shots/a&b1.jpg ",
     [](const Startup&) { EXPECT_EQ(formMontage().recentFileCaption(0), "/p/My Shots/a&b1.jpg"); }},
};

TEST_F(Startup, TargetColorColoursEverySourceWindow)
{
    // Colours are stored as decimal numbers with red in the lowest byte: 255 is red and 16711680
    // (0xFF0000) is blue. The stored -1 comes out as 16777215 (0xFFFFFF), which equals its low 24
    // bits.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"255", 255}, {"16711680", 16711680}, {"16777215", 16777215}, {"-1", 16777215}};
    for (const auto& [stored, colour] : cases) {
        store(SettingsKeys::kTargetColor, QString::fromLatin1(stored));
        // Start-up runs again in the same test for each colour, so it has to recolour windows that
        // may already exist.
        ASSERT_EQ(start({}), StartupOutcome::Running);
        // The first, the second and the last source window stand for the whole range.
        for (int s : {0, 1, 30}) {
            EXPECT_EQ(pictureWindow(s).Shape1[0]->borderColor(), colour) << stored << " " << s;
            EXPECT_EQ(pictureWindow(s).Shape1[1]->borderColor(), colour) << stored << " " << s;
        }
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Table, StoredKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
