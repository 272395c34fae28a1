/*
 * Checks the main window against its design and its answers to menu picks, clicks, keys and typed
 * text. Tests reach the one form through the fixture, either as a user would, through the driver,
 * or by calling a handler directly where an item is hidden or real focus is not wanted. The ignore
 * marks hang on the text of the first-file box, so several tests set that text, then the marks,
 * then act. Dialog answers are set before the action that opens the dialog, while help, shell and
 * program-end requests are read back afterwards from what was recorded.
 */
#include "output/formpicture.h"
#include "platform/forms/menus.h"
#include "platform/forms/screeninfo.h"
#include "shell/formmontage.h"
#include "tests/shell/shelltest.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

class MainWindow : public ShellTest
{
protected:
    FormMontage& fm() { return formMontage(); }
    // Builds a new driver by value on the same form, so a test may keep one in a local or call
    // this again for a single step.
    UserDriver user() { return UserDriver(formMontage()); }
};

// --- design ----------------------------------------------------------------------------------

struct ItemDesign
{
    // Lookup name given to the driver. A member of a group carries its index in brackets, as in
    // "mnuWindow2(9)", and the index is part of the string.
    const char* name;
    const char* caption;
    // The item's own setting before any series is loaded; several items start hidden.
    bool visible;
    bool checked;
    QKeySequence shortcut;
};

// Groups of numbered items are mostly sampled at their first and last index, such as
// mnuignoreImage(0) and (9); the seven exposure methods are listed in full. Items without a
// shortcut hold an empty key sequence, so an unexpected shortcut fails too.
const ItemDesign kItems[] = {
    {"mnuOpen", "Browse for Image File", true, false, QKeySequence(Qt::CTRL | Qt::Key_O)},
    {"mnuLoad", "Load Image Files", true, false, {}},
    {"mnuOpenProject", "Load a Project", true, false, {}},
    {"mnuSave", "Save a Project", true, false, {}},
    {"mnuMakeMontage", "Make the Montage", true, false, {}},
    {"mnuJPG", "Save Montage As", true, false, {}},
    {"mnuCopy", "Copy Montage to Clipboard", true, false, {}},
    {"mnuEditor", "Open Montage in Editor", true, false, {}},
    {"mnuPrint100", "Print Montage", true, false, {}},
    {"mnuPrint", "Print Montage Fit to Page", true, false, QKeySequence(Qt::CTRL | Qt::Key_P)},
    {"mnuPrintHalf", "Print Montage Fit to Half Page", true, false, {}},
    {"mnuSelect", "Select Printer", false, false, {}},
    {"mnuPreferences", "Preferences", true, false, {}},
    {"mnuRecentFile(0)", "", true, false, {}},
    {"mnuRecentFile(11)", "", true, false, {}},
    {"mnuExit", "Exit", true, false, {}},
    {"mnusimpleCol(0)", "3D Color Space Focus", true, false, {}},
    {"mnusimpleCol(1)", "Absolute Color Difference", true, false, {}},
    {"mnusimpleCol(2)", "Average Color Difference", true, false, {}},
    {"mnusimpleCol(3)", "Linear Color Focus", true, false, {}},
    {"mnusimpleCol(4)", "Preference Red Focus", true, false, {}},
    {"mnusimpleCol(5)", "Preference Green Focus", true, false, {}},
    {"mnusimpleCol(6)", "Preference Blue Focus", true, false, {}},
    {"mnuAllMethods", "Compare All Exposure Methods", true, false, {}},
    {"mnuEvaluate", "Evaluate Increments", false, false, {}},
    {"mnuEvaluateAll", "Evaluate Increments and all Exposure Methods", false, false, {}},
    {"mnuSmooth", "Smooth Montage Image", false, false, {}},
    {"mnuignoreImage(0)", "Ignore Image 1", false, false, {}},
    {"mnuignoreImage(9)", "Ignore Image 10", false, false, {}},
    {"mnuAddOffsets", "Use Image Offsets", true, false, {}},
    {"mnuActivateOffsetsMin", "Activate Image Offsets - display minimum area", true, false, {}},
    {"mnuActivateOffsetsMax", "Activate Image Offsets - display maximum area", true, false, {}},
    {"mnuActivateOffsetsSame", "Activate Image Offsets - display same area", true, true, {}},
    {"mnuWindow(1)", "Window", false, false, {}},
    {"mnuWindow(12)", "Window", false, false, {}},
    {"mnuWindow2(0)", "Window", false, false, {}},
    {"mnuWindow2(9)", "Window", false, false, {}},
    {"mnuHelp", "Help", true, false, QKeySequence(Qt::Key_F1)},
    {"mnuContact", "Contact Veltmark", true, false, {}},
    {"mnuAbout", "About", true, false, {}},
};

TEST_F(MainWindow, MenuItemsHaveTheirDesign)
{
    UserDriver u = user();
    for (const ItemDesign& d : kItems) {
        SCOPED_TRACE(d.name);
        QAction* item = u.item(QString::fromLatin1(d.name));
        // Stops the test at the first name not found, because the shortcut is read through this
        // pointer below.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(u.menuCaption(d.name), QString::fromUtf8(d.caption));
        EXPECT_EQ(u.isVisible(d.name), d.visible);
        EXPECT_EQ(u.isChecked(d.name), d.checked);
        EXPECT_EQ(item->shortcut(), d.shortcut);
    }
}

// Separators at a menu's end, or whose neighbours are all hidden, are still drawn.
TEST_F(MainWindow, SeparatorsBesideHiddenItemsAreDrawn)
{
    // In these menus the separator stands last or beside hidden items. QMenu folds such separators
    // away when they are collapsible, so this fails if that setting comes back on.
    const struct
    {
        QMenu* menu;
        QAction* separator;
    } cases[] = {{fm().mnuMontage, fm().mnuseparate6},
                 {fm().mnuignore, fm().mnuseparator6},
                 {fm().mnuWindowMenu, fm().mnuseparator3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.separator->objectName().toStdString());
        // Lays the menu out without showing it. A folded separator gets an empty rectangle, so a
        // height above 0 means it takes up room in the menu.
        c.menu->adjustSize();
        EXPECT_GT(c.menu->actionGeometry(c.separator).height(), 0);
    }
}

TEST_F(MainWindow, MenuBarInOrder)
{
    QStringList captions;
    for (QAction* a : fm().menuBar()->actions())
        captions << a->text();
    // The spaces around the captions are part of the design and are compared exactly; the first
    // menu's caption is nothing but four spaces.
    EXPECT_EQ(captions, (QStringList{"    ", " File ", "Exposure Method ", " Ignore Image ",
                                     " Set Image Offsets ", " Window ", " Help "}));
    // The Window menu: twelve source entries, a separator, ten result entries.
    const QList<QAction*> window = fm().mnuWindowMenu->actions();
    // 12 + 1 + 10 = 23, which puts the separator at index 12 and the first result entry at 13. The
    // size is asserted first because the lines below index into the list.
    ASSERT_EQ(window.size(), 23);
    EXPECT_TRUE(window[12]->isSeparator());
    // The source entries are numbered from 1 and the result entries from 0, so list position and
    // item index differ by one in the first group.
    EXPECT_EQ(window[0]->objectName(), "mnuWindow(1)");
    EXPECT_EQ(window[13]->objectName(), "mnuWindow2(0)");
    EXPECT_TRUE(fm().mnuignore->actions().last()->isSeparator());
}

TEST_F(MainWindow, ControlsHaveTheirDesign)
{
    UserDriver u = user();
    EXPECT_EQ(u.caption(), "Quorvix  -  from Veltmark");
    EXPECT_TRUE(u.isVisible("textFileName"));
    EXPECT_TRUE(u.isVisible("CommandBrowse"));
    EXPECT_TRUE(u.isVisible("CommandGo"));
    EXPECT_FALSE(u.isVisible("TextIncrement"));
    EXPECT_FALSE(u.isVisible("Label1"));
    EXPECT_FALSE(u.isVisible("Image1"));
    // The increment box holds its starting value even while it is hidden.
    EXPECT_EQ(u.text("TextIncrement"), "1");
    EXPECT_EQ(fm().CommandGo->text(), "Create Image");
    EXPECT_TRUE(fm().CommandGo->isDefault());
    EXPECT_EQ(fm().textFileName->text(), programDir() + "/samples/scene1.jpg");
    EXPECT_EQ(fm().textFileName->geometry(), QRect(8, 0, 489, 25));
    EXPECT_EQ(fm().CommandGo->geometry(), QRect(760, 0, 121, 25));
}

TEST_F(MainWindow, IncrementBoxTakesLongTexts)
{
    fm().TextIncrement->setText("12345678");
    EXPECT_EQ(fm().TextIncrement->text(), "12345678");
}

TEST_F(MainWindow, IncrementBoxSelectsAllOnFocus)
{
    fm().TextIncrement->setText("20");
    // Called directly, so the test does not depend on the window system handing over real keyboard
    // focus.
    fm().TextIncrement_GotFocus();
    EXPECT_EQ(fm().TextIncrement->selectedText(), "20");
}

TEST_F(MainWindow, EnterPressesTheDefaultButtonUnlessBrowseHasTheFocus)
{
    int go = 0;
    int browse = 0;
    // The counters are extra slots beside whatever the form itself has connected, so they count
    // clicks without replacing the form's own handling.
    QObject::connect(fm().CommandGo, &QPushButton::clicked, [&go] { ++go; });
    QObject::connect(fm().CommandBrowse, &QPushButton::clicked, [&browse] { ++browse; });
    // Pressing Browse opens the file dialog, so its answer has to be ready before the key is sent.
    dialogs->answerCancel();
    ASSERT_TRUE(user().pressKey("textFileName", Qt::Key_Return));
    ASSERT_TRUE(user().pressKey("textFileName", Qt::Key_Enter));
    EXPECT_EQ(go, 2);
    // With the focus on Browse, Return goes to that button and not to the default one: browse
    // rises to 1 while go stays at 2.
    ASSERT_TRUE(user().pressKey("CommandBrowse", Qt::Key_Return));
    EXPECT_EQ(browse, 1);
    EXPECT_EQ(go, 2);
    ASSERT_TRUE(user().pressKey("CommandGo", Qt::Key_Return));
    EXPECT_EQ(go, 3);
}

// --- background -----------------------------------------------------------------------------

TEST_F(MainWindow, BackgroundTilesCoverTheScreen)
{
    struct Case
    {
        // Screen size in pixels, then the tile counts expected for it.
        int w, h, columns, rows;
    };
    // The counts agree with a 120 by 100 tile rounded up: 1024 / 120 = 8.53 gives 9 columns and
    // 768 / 100 = 7.68 gives 8 rows. The last case is an exact fit and must not gain an extra
    // tile.
    for (const Case& c : {Case{1024, 768, 9, 8}, Case{1280, 1024, 11, 11}, Case{120, 100, 1, 1}}) {
        ScreenInfo screen;
        screen.widthPixels = c.w;
        screen.heightPixels = c.h;
        // The screen has to be set before makeBackground runs. The same form serves all three
        // cases, so the last one also shows that the counts shrink again.
        setScreenInfo(screen);
        fm().makeBackground();
        EXPECT_EQ(fm().backgroundColumns(), c.columns) << c.w;
        EXPECT_EQ(fm().backgroundRows(), c.rows) << c.h;
    }
}

// --- check marks ------------------------------------------------------------------------------

TEST_F(MainWindow, MethodItemsKeepExactlyTheClickedOneChecked)
{
    UserDriver u = user();
    fm().setMethodChecked(0, true);
    // The repeated 3 shows that clicking the checked item leaves it checked instead of turning it
    // off; the final 0 returns to the starting item.
    const int clicks[] = {3, 3, 6, 0};
    for (int k : clicks) {
        ASSERT_TRUE(u.trigger(QStringLiteral("mnusimpleCol(%1)").arg(k)));
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(fm().isMethodChecked(i), i == k) << "click " << k << " item " << i;
    }
}

TEST_F(MainWindow, IgnoreItemTurnsOverEachClick)
{
    // Indexes start at 0, so 2 is the item captioned "Ignore Image 3". The handler is called
    // directly because these items start hidden, and the driver refuses hidden items.
    fm().mnuignoreImage_Click(2);
    EXPECT_TRUE(fm().isIgnoreChecked(2));
    EXPECT_FALSE(fm().isIgnoreChecked(1));
    fm().mnuignoreImage_Click(2);
    EXPECT_FALSE(fm().isIgnoreChecked(2));
}

TEST_F(MainWindow, IgnoreItemThroughTheMenuWhenShown)
{
    UserDriver u = user();
    EXPECT_FALSE(u.trigger("mnuignoreImage(0)")); // hidden until a series is loaded
    setMenuVisible(fm().mnuignoreImage[0], true);
    ASSERT_TRUE(u.trigger("mnuignoreImage(0)"));
    EXPECT_TRUE(u.isChecked("mnuignoreImage(0)"));
    ASSERT_TRUE(u.trigger("mnuignoreImage(0)"));
    EXPECT_FALSE(u.isChecked("mnuignoreImage(0)"));
}

// --- first-file box ---------------------------------------------------------------------------

void checkAllIgnores(FormMontage& f)
{
    for (int i = 0; i < 10; ++i)
        f.setIgnoreChecked(i, true);
}

// Gives 0 to 10. After checkAllIgnores, 10 means that nothing was cleared and 0 that all marks
// were.
int ignoreCount(const FormMontage& f)
{
    int n = 0;
    for (int i = 0; i < 10; ++i)
        n += f.isIgnoreChecked(i) ? 1 : 0;
    return n;
}

TEST_F(MainWindow, TypingInTheFirstFileBoxClearsEveryIgnoreMark)
{
    checkAllIgnores(fm());
    ASSERT_TRUE(user().type("textFileName", "x"));
    EXPECT_EQ(ignoreCount(fm()), 0);
}

TEST_F(MainWindow, SettingTheSameTextIsNoChange)
{
    fm().textFileName->setText("/p/a1.bmp");
    // The marks are set after the first text, since that change of text would itself clear them.
    // Setting an equal text makes QLineEdit send no textChanged, so all ten survive.
    checkAllIgnores(fm());
    fm().textFileName->setText("/p/a1.bmp");
    EXPECT_EQ(ignoreCount(fm()), 10);
    fm().textFileName->setText("/p/b1.bmp");
    EXPECT_EQ(ignoreCount(fm()), 0);
}

// --- browse -----------------------------------------------------------------------------------

TEST_F(MainWindow, BrowseSetsUpTheOpenDialog)
{
    fm().textFileName->setText("/p/shots/a1.bmp");
    dialogs->answerCancel();
    ASSERT_TRUE(user().click("CommandBrowse"));
    ASSERT_EQ(dialogs->count(), 1);
    const auto& r = dialogs->last();
    EXPECT_EQ(r.kind, CommonDialog::Kind::Open);
    // Pairs of description and patterns parted by bars, with a closing bar after the last pair;
    // the whole string is compared.
    EXPECT_EQ(r.filter,
              "Picture files  (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|All files  (*.*)|*.*|");
    EXPECT_EQ(r.fileName, "/p/shots/a1.bmp");
    // The start folder is given the full path from the box, file name included, and not just its
    // folder.
    EXPECT_EQ(r.initDir, "/p/shots/a1.bmp");
    EXPECT_EQ(r.flags, 4);
}

struct BrowseCase
{
    const char* name;
    // When true, the dialog is cancelled and the chosen path is not used.
    bool cancel;
    const char* chosen;
    const char* boxAfter;
    // Marks left out of the ten set beforehand: 10 if the text stayed the same, 0 if it changed.
    int ignoresAfter;
};

class Browse : public MainWindow, public ::testing::WithParamInterface<BrowseCase>
{
};

TEST_P(Browse, BoxAndIgnoreMarks)
{
    const BrowseCase& c = GetParam();
    fm().textFileName->setText("/p/a1.bmp");
    // Must follow the setText above, which would otherwise clear the marks before the dialog is
    // even opened.
    checkAllIgnores(fm());
    if (c.cancel)
        dialogs->answerCancel();
    else
        dialogs->answerFile(QString::fromLatin1(c.chosen));
    fm().mnuOpen_Click();
    EXPECT_EQ(fm().textFileName->text(), QString::fromLatin1(c.boxAfter));
    EXPECT_EQ(ignoreCount(fm()), c.ignoresAfter);
    EXPECT_TRUE(msgBoxes->empty());
}

// Choosing the file already in the box counts as no change, just like Cancel, so both keep the ten
// marks; only a different path clears them.
const BrowseCase kBrowseCases[] = {
    {"Cancel", true, "", "/p/a1.bmp", 10},
    {"SameFile", false, "/p/a1.bmp", "/p/a1.bmp", 10},
    {"OtherFile", false, "/q/b1.jpg", "/q/b1.jpg", 0},
};
// The case name becomes the test's suffix, so it has to be unique and made of letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Table, Browse, ::testing::ValuesIn(kBrowseCases),
                         [](const auto& p) { return std::string(p.param.name); });

// --- help, contact, exit ----------------------------------------------------------------------

TEST_F(MainWindow, HelpOpensTheShippedDocument)
{
    ASSERT_TRUE(user().trigger("mnuHelp"));
    EXPECT_EQ(helpCalls().showCount, 1);
    EXPECT_EQ(helpCalls().lastPath, programDir() + "/quorvix.html");
}

TEST_F(MainWindow, ContactOpensTheMakersPage)
{
    ASSERT_TRUE(user().trigger("mnuContact"));
    // Asserted, because the next lines read the first request.
    ASSERT_EQ(shellRequests().size(), 1);
    EXPECT_EQ(shellRequests()[0].kind, ShellRequest::OpenUrl);
    EXPECT_EQ(shellRequests()[0].url, QUrl(FormMontage::contactAddress()));
}

TEST_F(MainWindow, ExitClosesHelpAndEndsTheProgram)
{
    // Shown first, so that being invisible at the end proves the exit closed the window.
    fm().show();
    ASSERT_TRUE(user().trigger("mnuExit"));
    EXPECT_TRUE(programEndRequested());
    EXPECT_EQ(helpCalls().closeCount, 1);
    EXPECT_FALSE(fm().isVisible());
}

TEST_F(MainWindow, CloseBoxEndsTheProgram)
{
    // Closing the window itself must end the same way as the Exit item: program end requested,
    // help closed once, and an open picture window taken down as well.
    fm().show();
    pictureWindow(1).show();
    fm().close();
    EXPECT_TRUE(programEndRequested());
    EXPECT_EQ(helpCalls().closeCount, 1);
    EXPECT_FALSE(pictureWindow(1).isVisible());
}

TEST_F(MainWindow, FirstActivationOnlyClearsTheFlagOnce)
{
    mainModule().loadOnActivate = true;
    fm().formActivate();
    EXPECT_FALSE(mainModule().loadOnActivate);
    // A second activation, now with the flag already false, must not set it again.
    fm().formActivate();
    EXPECT_FALSE(mainModule().loadOnActivate);
}

} // namespace
