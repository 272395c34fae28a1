/*
 * Drives the preferences window from loading to OK and compares three places that have to agree:
 * the controls, the settings file and mainModule().prefs. Tests put stored values or prefs in
 * place before the window is created, because loading reads them, then act on controls and press
 * OK, which stores and closes. The colour button is the exception and stores at once. Further
 * tables cover the file-manager entry, where OK acts on a difference between box and prefs, and
 * settings files full of unusable numbers.
 */
#include "output/offsetmarkers.h"
#include "platform/forms/menus.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/shape.h"
#include "platform/system/configfolder.h"
#include "platform/system/registrystore.h"
#include "shell/desktopentries.h"
#include "shell/formpreferences.h"
#include "shell/preferencesettings.h"
#include "shell/settingskeys.h"
#include "shell/startup.h"
#include "tests/shell/shelltest.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>

namespace {

class Preferences : public ShellTest
{
public:
    using QvTest::homeDir;
    using QvTest::writeFile;

    // Makes the main window first, since the option captions are the captions of its menus. OK
    // closes the preferences window, so a call after OK returns a new one and earlier references
    // are dead.
    FormPreferences& window()
    {
        formMontage();
        return formPreferences();
    }
    QString stored(const char* key) const { return settings().read(QLatin1String(key)); }
    void tick(QCheckBox* box, bool ticked) { box->setChecked(ticked); }
    // A failed ASSERT in a helper leaves the helper, not the test that called it.
    void ok() { ASSERT_TRUE(UserDriver(window()).click("CommandOK")); }
    RegistryStore registry() const { return RegistryStore(configFolder()); }
    // openKey reports success as 0; any other result counts as no entry.
    bool entryKeysExist() const
    {
        return registry().openKey(RegistryStore::ClassesRoot, QLatin1String(kExplorerCommandKey)) ==
               0;
    }
};

TEST_F(Preferences, LoadWithoutSettingsFile)
{
    FormPreferences& w = window();
    // The window has not been shown, so its activation is called by hand.
    w.formActivate();
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(w.OptionMontageMethod[k]->text(), menuCaption(formMontage().mnusimpleCol[k]))
            << k;
        EXPECT_EQ(w.OptionMontageMethod[k]->isChecked(), k == 0) << k;
    }
    EXPECT_EQ(w.OptionMontageMethod[6]->text(), "Preference Blue Focus");
    EXPECT_FALSE(w.CheckLoadImages->isChecked());
    EXPECT_FALSE(w.CheckShortcut->isChecked());
    EXPECT_FALSE(w.CheckRight->isChecked());
    EXPECT_FALSE(w.CheckUsed->isChecked());
    EXPECT_FALSE(w.CheckAutoSmooth->isChecked());
    EXPECT_EQ(w.PictureColor->backColor(), 0);
    EXPECT_EQ(w.Text1->text(), "0");
    EXPECT_EQ(w.VScroll1->value(), 0);
    // With nothing stored all factors are 0. Boxes 0 and 3 show 100 minus their factor, hence 100;
    // the other two show 0.
    const char* boxes[] = {"100", "0", "0", "100"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(w.TextSmooth[k]->text(), boxes[k]) << k;
    EXPECT_FALSE(w.isVisible()) << "loading shows nothing";
    EXPECT_FALSE(QFile::exists(settings().path()));

    // The hidden controls stay hidden once the window shows.
    w.showModeless(&formMontage());
    UserDriver user(w);
    for (const char* hidden : {"CheckUsed", "Frame2", "Text1", "VScroll1", "Label1"})
        EXPECT_FALSE(user.isVisible(hidden)) << hidden;
    for (const char* shown : {"CheckLoadImages", "CheckShortcut", "CheckRight", "Frame1",
                              "PictureColor", "CommandColor", "CommandOK"})
        EXPECT_TRUE(user.isVisible(shown)) << shown;
}

TEST_F(Preferences, LoadReadsTheSettings)
{
    // Stored before window() because loading reads them. The two entry boxes and the smoothing
    // values come from mainModule().prefs instead, as start-up would have left them.
    store(SettingsKeys::kMontageMethod, "3");
    store(SettingsKeys::kOriginatingImage, "1");
    store(SettingsKeys::kIncrement, "25");
    store(SettingsKeys::kTargetColor, "255");
    mainModule().prefs.makeShortcut = 1;
    mainModule().prefs.explorerMenu = 1;
    // Shown as 100 - 0.9 * 100 = 10.
    mainModule().prefs.edgeFactor = 0.9f;
    // Shown divided by 100, so 300 appears as 3.
    mainModule().prefs.diffFactor = 300;
    FormPreferences& w = window();
    EXPECT_TRUE(w.OptionMontageMethod[3]->isChecked());
    EXPECT_TRUE(w.CheckUsed->isChecked());
    EXPECT_EQ(w.Text1->text(), "25");
    EXPECT_EQ(w.VScroll1->value(), 25);
    EXPECT_EQ(w.PictureColor->backColor(), 255);
    EXPECT_TRUE(w.CheckShortcut->isChecked());
    EXPECT_TRUE(w.CheckRight->isChecked());
    EXPECT_EQ(w.TextSmooth[0]->text(), "10");
    EXPECT_EQ(w.TextSmooth[2]->text(), "3");
}

TEST_F(Preferences, HandEditedValuesNeverStopTheWindow)
{
    // The methods run from 0 to 6, so 9 selects no option.
    store(SettingsKeys::kMontageMethod, "9");
    store(SettingsKeys::kIncrement, "123456");
    // Shown as 0xFFFFFF, which is the low 24 bits of -1.
    store(SettingsKeys::kTargetColor, "-1");
    // Anything but 0 or 1 is foreign to this key; 5 ticks the box, and OK then writes the box's
    // state, 1.
    store(SettingsKeys::kLoadImages, "5");
    FormPreferences& w = window();
    w.formActivate();
    for (int k = 0; k < 7; ++k)
        EXPECT_FALSE(w.OptionMontageMethod[k]->isChecked()) << k;
    EXPECT_EQ(w.Text1->text(), "123456") << "kept whole";
    EXPECT_EQ(w.VScroll1->value(), 16383) << "out of the bar's range: the bar stays";
    EXPECT_EQ(w.PictureColor->backColor(), 0xFFFFFF);
    EXPECT_TRUE(w.CheckLoadImages->isChecked());
    ok();
    EXPECT_EQ(stored(SettingsKeys::kMontageMethod), "9") << "no option selected, nothing written";
    EXPECT_EQ(stored(SettingsKeys::kIncrement), "123456");
    EXPECT_EQ(stored(SettingsKeys::kLoadImages), "1");
}

TEST_F(Preferences, ChosenMethodHoldsAfterARestart)
{
    FormPreferences& w = window();
    w.OptionMontageMethod[6]->click();
    ok();
    EXPECT_EQ(stored(SettingsKeys::kMontageMethod), "6");
    EXPECT_FALSE(formPreferencesIfLoaded()) << "OK closes the window";

    // All windows go before the second start, so the checked method found afterwards comes from
    // the stored setting and not from a menu still in memory.
    destroyPictureWindows();
    destroyFormPreferences();
    destroyFormMontage();
    ASSERT_EQ(Main({}, programDir()), StartupOutcome::Running);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(formMontage().isMethodChecked(k), k == 6) << k;
    EXPECT_TRUE(formPreferences().OptionMontageMethod[6]->isChecked());
}

TEST_F(Preferences, OkStoresEveryValue)
{
    FormPreferences& w = window();
    tick(w.CheckLoadImages, true);
    tick(w.CheckUsed, true);
    w.Text1->setText("12.5");
    // Boxes 0 and 3 are stored as 100 minus their text: 10 gives "90" under kEdgeFactor and 90
    // gives "10" under kEdgeFactor2.
    w.TextSmooth[0]->setText("10");
    w.TextSmooth[3]->setText("90");
    ok();
    EXPECT_EQ(stored(SettingsKeys::kLoadImages), "1");
    EXPECT_EQ(stored(SettingsKeys::kOriginatingImage), "1");
    EXPECT_EQ(stored(SettingsKeys::kMontageMethod), "0");
    // Unticked boxes are written as "0" rather than left out of the file.
    EXPECT_EQ(stored(SettingsKeys::kShortcut), "0");
    EXPECT_EQ(stored(SettingsKeys::kRightMouse), "0");
    EXPECT_EQ(stored(SettingsKeys::kEdgeFactor), "90");
    EXPECT_EQ(stored(SettingsKeys::kEdgeFactor2), "10");
    EXPECT_EQ(mainModule().prefs.showOriginatingImage, 1);
    EXPECT_FLOAT_EQ(mainModule().prefs.edgeFactor, 0.9f);
    // This factor has a different scale: the stored 10 becomes 1.0, while the stored 90 of
    // edgeFactor becomes 0.9.
    EXPECT_FLOAT_EQ(mainModule().prefs.edgefactor2, 1.0f);
}

TEST_F(Preferences, ResetGivesTheSmoothingDefaults)
{
    FormPreferences& w = window();
    // The reset fills the controls and nothing else, so leaving without OK would lose it.
    w.CommandSmoothReset_Click();
    const char* boxes[] = {"90", "10", "1", "60"};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(w.TextSmooth[k]->text(), boxes[k]) << k;
    EXPECT_TRUE(w.CheckAutoSmooth->isChecked());
    EXPECT_FALSE(QFile::exists(settings().path())) << "nothing is stored before OK";
    ok();
    // The boxes turn into stored values as 100 - 90 = 10, 10 unchanged, 1 * 100 = 100 and 100 - 60
    // = 40.
    EXPECT_EQ(stored(SettingsKeys::kEdgeFactor), "10");
    EXPECT_EQ(stored(SettingsKeys::kFocusFactor), "10");
    EXPECT_EQ(stored(SettingsKeys::kDiffFactor), "100");
    EXPECT_EQ(stored(SettingsKeys::kEdgeFactor2), "40");
    EXPECT_EQ(stored(SettingsKeys::kAutoSmooth), "1");
    EXPECT_EQ(mainModule().prefs.autoSmooth, 1);
}

TEST_F(Preferences, ActivationRereadsLoadImages)
{
    FormPreferences& w = window();
    tick(w.CheckLoadImages, true);
    // Activation reads this box from the file again, so a tick not yet confirmed with OK is lost
    // when the window is activated.
    w.formActivate();
    EXPECT_FALSE(w.CheckLoadImages->isChecked()) << "the file says 0";
    store(SettingsKeys::kLoadImages, "1");
    w.formActivate();
    EXPECT_TRUE(w.CheckLoadImages->isChecked());
}

TEST_F(Preferences, BoxesAndBarsMirrorEachOther)
{
    FormPreferences& w = window();
    struct Case
    {
        const char* name;
        // Captures the window by reference, so the cases must not outlive it.
        std::function<void()> change;
        QLineEdit* box;
        QScrollBar* bar;
        QString text;
        int value;
    };
    // The order counts, because all cases share one window and each starts from what the last one
    // left. The bar value 50 expected for "150" and "0" is the one set by the first case: text
    // outside the range stays in the box and does not move the bar. For 12.5 the bar moves to 12
    // and its change writes "12" back, while "abc" takes the bar from 12 to 0 and leaves the text
    // alone.
    const Case cases[] = {
        {"smoothing box inside the range", [&] { w.TextSmooth[1]->setText("50"); }, w.TextSmooth[1],
         w.VScrollSmooth[1], "50", 50},
        {"smoothing box outside the range", [&] { w.TextSmooth[1]->setText("150"); },
         w.TextSmooth[1], w.VScrollSmooth[1], "150", 50},
        {"smoothing box below the range", [&] { w.TextSmooth[1]->setText("0"); }, w.TextSmooth[1],
         w.VScrollSmooth[1], "0", 50},
        {"smoothing bar", [&] { w.VScrollSmooth[2]->setValue(7); }, w.TextSmooth[2],
         w.VScrollSmooth[2], "7", 7},
        {"increment box", [&] { w.Text1->setText("300"); }, w.Text1, w.VScroll1, "300", 300},
        {"increment box with a half rounds to even, and the bar rewrites the box",
         [&] { w.Text1->setText("12.5"); }, w.Text1, w.VScroll1, "12", 12},
        {"increment box without a number moves the bar to 0 and stays",
         [&] { w.Text1->setText("abc"); }, w.Text1, w.VScroll1, "abc", 0},
        {"increment bar", [&] { w.VScroll1->setValue(32767); }, w.Text1, w.VScroll1, "32767",
         32767},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(c.box->text(), c.text) << c.name;
        EXPECT_EQ(c.bar->value(), c.value) << c.name;
    }
}

TEST_F(Preferences, TargetColourIsStoredAtOnce)
{
    store(SettingsKeys::kTargetColor, "65280");
    FormPreferences& w = window();
    setTargetColor(65280);
    // The answer is queued before the click, because the dialog opens and ends inside it.
    dialogs->answerColor(255);
    ASSERT_TRUE(UserDriver(w).click("CommandColor"));
    ASSERT_EQ(dialogs->count(), 1);
    EXPECT_EQ(dialogs->last().kind, CommonDialog::Kind::Color);
    EXPECT_EQ(dialogs->last().flags, cdlCCRGBInit);
    EXPECT_EQ(dialogs->last().color, 65280) << "opens on the current colour";
    // No OK has been pressed: the file, the swatch and the markers in the picture windows all
    // change with the dialog's answer.
    EXPECT_EQ(stored(SettingsKeys::kTargetColor), "255");
    EXPECT_EQ(w.PictureColor->backColor(), 255);
    EXPECT_EQ(pictureWindow(7).Shape1[0]->borderColor(), 255);

    // Cancel changes nothing; closing without OK keeps the chosen colour.
    dialogs->answerCancel();
    ASSERT_TRUE(UserDriver(w).click("CommandColor"));
    EXPECT_EQ(stored(SettingsKeys::kTargetColor), "255");
    EXPECT_EQ(w.PictureColor->backColor(), 255);
    EXPECT_EQ(pictureWindow(7).Shape1[1]->borderColor(), 255);
    w.close();
    EXPECT_FALSE(formPreferencesIfLoaded());
    EXPECT_EQ(stored(SettingsKeys::kTargetColor), "255");
}

TEST_F(Preferences, CancelledColourKeepsFileSwatchAndMarkers)
{
    FormPreferences& w = window();
    dialogs->answerCancel();
    ASSERT_TRUE(UserDriver(w).click("CommandColor"));
    // No file at all, so a cancelled dialog does not even write the old colour back.
    EXPECT_FALSE(QFile::exists(settings().path()));
    EXPECT_EQ(w.PictureColor->backColor(), 0);
}

TEST_F(Preferences, ShortcutBoxRenewsTheLauncherEveryTime)
{
    const QString launcher = homeDir() + "/Desktop/Quorvix.desktop";
    // A pointer, because each OK destroys the window and the next one has to be fetched again.
    FormPreferences* w = &window();
    tick(w->CheckShortcut, true);
    ok();
    EXPECT_TRUE(QFile::exists(launcher));
    EXPECT_EQ(stored(SettingsKeys::kShortcut), "1");
    EXPECT_EQ(mainModule().prefs.makeShortcut, 1);

    // Removed so that its return proves OK writes it again although the tick did not change.
    QFile::remove(launcher);
    w = &window();
    EXPECT_TRUE(w->CheckShortcut->isChecked());
    ok();
    EXPECT_TRUE(QFile::exists(launcher)) << "written again";

    w = &window();
    tick(w->CheckShortcut, false);
    ok();
    EXPECT_TRUE(QFile::exists(launcher)) << "unticking deletes nothing";
    EXPECT_EQ(stored(SettingsKeys::kShortcut), "0");

    // With box and setting both at 0, a launcher found after OK could only have been made by it.
    QFile::remove(launcher);
    w = &window();
    EXPECT_FALSE(w->CheckShortcut->isChecked());
    ok();
    EXPECT_FALSE(QFile::exists(launcher)) << "unticked, no launcher is made";
}

// --- the file-manager entry --------------------------------------------------------------------

struct EntryCase
{
    const char* name;
    bool ticked;
    std::int16_t before; // explorerMenu as start-up read it
    bool keysThere;      // the entry exists before OK
    bool addingFails;    // the applications folder cannot be made
    bool keysAfter;      // the entry exists after OK
    const char* stored;  // "rightmouse" after OK
    const char* message; // the title of the one message, or "" for none
};

class FileManagerEntry : public Preferences, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(FileManagerEntry, FollowsTheBoxWhenItDisagrees)
{
    const EntryCase& c = GetParam();
    if (c.keysThere) {
        // Uses the program's own function, so the entry to be removed has the form the program
        // gives it.
        ASSERT_TRUE(addExplorerEntry());
    }
    // A plain file in the folder's place makes creating the folder fail.
    if (c.addingFails)
        writeFile("home/.local/share/applications", "a file where the folder should be");
    // Taken before OK, because setting up an existing entry creates the registry file already; the
    // last check applies just when there was none.
    const bool registryBefore = QFile::exists(registry().filePath());
    // Set before the window loads, since the box is first ticked from it and OK later compares
    // against it.
    mainModule().prefs.explorerMenu = c.before;
    FormPreferences& w = window();
    tick(w.CheckRight, c.ticked);
    ok();
    // Registry key and open-with file must exist together or not at all; a half-made entry fails
    // one of the two.
    EXPECT_EQ(entryKeysExist(), c.keysAfter);
    EXPECT_EQ(QFile::exists(openWithEntryPath()), c.keysAfter);
    EXPECT_EQ(stored(SettingsKeys::kRightMouse), c.stored);
    // The value in memory has to match the stored one, or the next OK in the same run would decide
    // from an outdated state.
    EXPECT_EQ(mainModule().prefs.explorerMenu, QString(c.stored).toInt());
    if (*c.message == '\0') {
        EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join(" | ").toStdString();
    } else {
        ASSERT_EQ(msgBoxes->count(), 1);
        EXPECT_EQ(msgBoxes->last().title, c.message);
        EXPECT_EQ(msgBoxes->last().flags, vbOKOnly | vbInformation);
    }
    // The box agrees with the earlier state, so OK should do nothing, and a registry file that has
    // appeared shows that it did.
    if (!registryBefore && c.ticked == (c.before == 1)) {
        EXPECT_FALSE(QFile::exists(registry().filePath())) << "agreeing boxes touch no key";
    }
}

// OK compares the box with the earlier value, not with the registry: ticked with 1 adds nothing
// even though no entry exists. Ticked with 0 adds, unticked with 1 removes, and the message tells
// whether there was something to remove. When adding fails, 0 is stored in spite of the tick, so
// the setting records the result and not the wish.
const EntryCase kEntryCases[] = {
    {"TickedAdds", true, 0, false, false, true, "1", ""},
    {"TickedAndThereTouchesNothing", true, 1, false, false, false, "1", ""},
    {"UntickedRemoves", false, 1, true, false, false, "0",
     "To restore it, you need to run setup again"},
    {"UntickedButAlreadyGone", false, 1, false, false, false, "0",
     "Maybe it has already been removed????"},
    {"UntickedAndNeverAddedDoesNothing", false, 0, false, false, false, "0", ""},
    {"AddingFailsKeepsZero", true, 0, false, true, false, "0", "Maybe you can try again later"},
};

INSTANTIATE_TEST_SUITE_P(Table, FileManagerEntry, ::testing::ValuesIn(kEntryCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace

// A settings file edited by hand with every numeric key at one value the program never
// writes: start-up, File > Preferences, OK, the reset and the close box go through without a
// message, and what OK stores is a number again.
class HandEditedNumbers : public Preferences, public ::testing::WithParamInterface<QByteArray>
{
protected:
    // The list is static and outlives a test, so it is emptied before the handler starts filling
    // it.
    void SetUp() override
    {
        Preferences::SetUp();
        failures().clear();
        m_previous = qInstallMessageHandler(&HandEditedNumbers::record);
    }
    // The earlier handler returns before the base class tears down, so messages from that phase
    // are not recorded here.
    void TearDown() override
    {
        qInstallMessageHandler(m_previous);
        Preferences::TearDown();
    }
    // What the event handlers report of a failure no handler of theirs caught.
    static QStringList& failures()
    {
        static QStringList list;
        return list;
    }

private:
    // While installed it replaces the earlier handler: warnings containing "unhandled" are kept
    // and all other messages are dropped.
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg && text.contains(QLatin1String("unhandled")))
            failures() << text;
    }
    QtMessageHandler m_previous = nullptr;
};

TEST_P(HandEditedNumbers, NeverStopThePreferencesWindow)
{
    using namespace SettingsKeys;
    const char* numericKeys[] = {kMontageMethod, kIncrement,   kOriginatingImage, kLoadImages,
                                 kTargetColor,   kShortcut,    kRightMouse,       kAutoSmooth,
                                 kEdgeFactor,    kFocusFactor, kDiffFactor,       kEdgeFactor2};
    // Written as raw bytes and not through the settings class, so that a value with a zero byte
    // reaches the file unchanged.
    QByteArray ini = "[preferences]\r\n";
    for (const char* key : numericKeys)
        ini += QByteArray(key) + '=' + GetParam() + "\r\n";
    QFile f(settings().path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(ini), ini.size());
    f.close();
    // The text as the program reads it, which can differ from the bytes written. It marks the keys
    // OK left alone in the last loop.
    const QString asRead = stored(kEdgeFactor);
    // A new recorder, so the list checked at the end starts empty.
    msgBoxes.emplace();

    ASSERT_EQ(Main({}, programDir()), StartupOutcome::Running);
    // The first round ends with OK, so the second opens on rewritten values and leaves through the
    // close box.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(UserDriver(formMontage()).trigger("mnuPreferences"));
        FormPreferences& w = formPreferences();
        w.formActivate();
        w.CommandSmoothReset->click();
        if (round == 0)
            ok();
        else
            w.unload(vbFormControlMenu);
        EXPECT_FALSE(formPreferencesIfLoaded());
    }
    EXPECT_EQ(msgBoxes->texts(), QStringList());
    EXPECT_TRUE(failures().isEmpty()) << failures().join(u'\n').toStdString();
    // A key OK writes holds a finite number; one it passes over keeps the hand-edited text.
    for (const char* key : numericKeys) {
        const QString value = stored(key);
        // OK passed this key over, so the hand-edited text is still there.
        if (value == asRead)
            continue;
        // A leading digit is not enough, since 1e309 has one too; the finite check rejects it.
        const bool isNumber = !value.isEmpty() && (value[0].isDigit() || value[0] == u'-');
        EXPECT_TRUE(isNumber && std::isfinite(StoredValue::number(value)))
            << key << " stored " << value.toStdString();
    }
}

// 1e309 and its negative overflow a double, whose largest value is about 1.8e308. The 300 nines
// fit a double but no integer type. The last value has a zero byte inside: the size 5 keeps what
// follows it, and the split literal stops "\034" from being read as one octal escape.
INSTANTIATE_TEST_SUITE_P(Values, HandEditedNumbers,
                         ::testing::Values(QByteArray("1e309"), QByteArray("-1e309"),
                                           QByteArray("nan"), QByteArray(300, '9'),
                                           QByteArray("12\0"
                                                      "34",
                                                      5)));
