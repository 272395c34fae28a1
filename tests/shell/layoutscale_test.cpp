/*
 * Checks how a layout drawn for 1024 x 768 pixels at 15 twips each is fitted to other screens. The
 * first table feeds screenScaleFor a switch string and a made-up screen. The LayoutScale tests
 * hand factors straight to scaleForm and read pixels, twips and font sizes back from a small form.
 * The start-up groups go through Main instead, so the screen and the switches must be in place
 * before it runs, and the results are read from mainModule() and the live windows. Menus stay
 * outside the scaling, which is why their group checks real bar geometry.
 */
#include "platform/forms/fonts.h"
#include "platform/forms/screeninfo.h"
#include "shell/layoutscale.h"
#include "shell/startup.h"
#include "tests/shell/shelltest.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace {

// --- the factors -------------------------------------------------------------------------------

struct ScaleCase
{
    const char* name;
    // The text is matched without regard to case, with or without a leading slash, and with or
    // without a space before the size.
    const char* switches;
    int width;
    int height;
    // Used for both axes. An inch has 1440 twips, so 15 means 96 dots per inch and 12 means 120.
    double twips;
    // Expected factor: pixels / 1024 across or pixels / 768 down, times twips / 15. An 800 pixel
    // width at 12 twips gives 0.78125 * 0.8 = 0.625.
    double x;
    double y;
};

class ScreenScaleTable : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(ScreenScaleTable, Factors)
{
    const ScaleCase& c = GetParam();
    ScreenInfo screen;
    screen.widthPixels = c.width;
    screen.heightPixels = c.height;
    screen.twipsPerPixelX = c.twips;
    screen.twipsPerPixelY = c.twips;
    const ScreenScale s = screenScaleFor(QString::fromLatin1(c.switches), screen);
    EXPECT_DOUBLE_EQ(s.x, c.x);
    EXPECT_DOUBLE_EQ(s.y, c.y);
}

// A size within 20 pixels of the design, edges included, counts as the design size, each axis by
// itself: 1044 gives 1.0, 1045 gives 1045 / 1024 while y stays 1.0. A valid switch replaces the
// screen's pixels, but tolerance and twips still apply, so 1030X770 ends at 1.0. A switch lacking
// a part, or with a part outside 100 to 100000, is dropped whole and the screen's own size counts:
// 1280 / 1024 = 1.25.
const ScaleCase kScaleCases[] = {
    {"DesignScreen", "", 1024, 768, 15, 1.0, 1.0},
    {"LargeFonts", "", 1024, 768, 12, 0.8, 0.8},
    {"Larger", "", 1280, 1024, 15, 1.25, 1024.0 / 768},
    {"InsideTolerance", "", 1040, 780, 15, 1.0, 1.0},
    {"ToleranceLowEdge", "", 1004, 748, 15, 1.0, 1.0},
    {"ToleranceHighEdge", "", 1044, 788, 15, 1.0, 1.0},
    {"JustWider", "", 1045, 768, 15, 1045.0 / 1024, 1.0},
    {"JustNarrower", "", 1003, 768, 15, 1003.0 / 1024, 1.0},
    {"JustTaller", "", 1024, 789, 15, 1.0, 789.0 / 768},
    {"Switch", "RESOLUTION800X600", 1280, 1024, 15, 0.78125, 0.78125},
    {"SwitchLowerCase", "/resolution800x600", 1280, 1024, 15, 0.78125, 0.78125},
    {"SwitchAsSeparateArgument", "RESOLUTION 800X600", 1280, 1024, 15, 0.78125, 0.78125},
    {"SwitchAtLargeFonts", "RESOLUTION800X600", 1024, 768, 12, 0.625, 0.625},
    {"SwitchInTolerance", "RESOLUTION1030X770", 1280, 1024, 15, 1.0, 1.0},
    {"SwitchWithoutX", "RESOLUTION800", 1280, 1024, 15, 1.25, 1024.0 / 768},
    {"SwitchXRightAfterName", "RESOLUTIONX600", 1280, 1024, 15, 1.25, 1024.0 / 768},
    {"SwitchOfZero", "RESOLUTION0X0", 1280, 1024, 15, 1.25, 1024.0 / 768},
    {"SwitchWidthZero", "RESOLUTION0X600", 1280, 1024, 15, 1.25, 1024.0 / 768},
    {"SwitchBelowHundred", "RESOLUTION99X600", 1280, 1024, 15, 1.25, 1024.0 / 768},
    {"SwitchAtHundred", "RESOLUTION100X100", 1280, 1024, 15, 100.0 / 1024, 100.0 / 768},
    {"SwitchAtTheTop", "RESOLUTION100000X100000", 1280, 1024, 15, 100000.0 / 1024, 100000.0 / 768},
    {"SwitchOverTheTop", "RESOLUTION100001X600", 1280, 1024, 15, 1.25, 1024.0 / 768},
    {"SwitchHuge", "RESOLUTION1e308X1e308", 1280, 1024, 15, 1.25, 1024.0 / 768},
    {"SwitchNegative", "RESOLUTION-800X600", 1280, 1024, 15, 1.25, 1024.0 / 768},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ScreenScaleTable, ::testing::ValuesIn(kScaleCases),
                         [](const auto& p) { return std::string(p.param.name); });

// --- scaling a window ----------------------------------------------------------------------------

// A window with a control inside a frame, and the names that scale differently.
class SyntheticForm : public Form
{
public:
    SyntheticForm() : Form(QStringLiteral("Synthetic"))
    {
        setFont(designFont(QStringLiteral("Arial"), 10));
        // Left, top, width and height; at 15 twips per pixel this is a 400 x 300 pixel window at
        // (100, 100).
        setOuterGeometryTwips(1500, 1500, 6000, 4500);
        frame = addControl(new QGroupBox(client()), QStringLiteral("Frame1"));
        setDesignFont(frame, QStringLiteral("Arial"), 10);
        placeTwips(frame, 600, 900, 3000, 2400);
        // Its parent is the frame, so its position counts from the frame's corner: 240 and 360
        // twips are 16 and 24 pixels inside it.
        inner = addControl(new QLineEdit(frame), QStringLiteral("Text2"));
        setDesignFont(inner, QStringLiteral("Arial"), 8);
        placeTwips(inner, 240, 360, 1200, 300);
        label1 = addControl(new QLabel(client()), QStringLiteral("Label1"));
        setDesignFont(label1, QStringLiteral("Arial"), 9);
        placeTwips(label1, 150, 150, 1500, 240);
        // The name carries an index in parentheses and must still be handled as Label1 is, with
        // its size kept.
        smooth = addControl(new QLabel(client()), QStringLiteral("LabelSmooth(2)"));
        setDesignFont(smooth, QStringLiteral("Arial"), 9);
        placeTwips(smooth, 3000, 150, 1500, 240);
        increment = addControl(new QLineEdit(client()), QStringLiteral("TextIncrement"));
        setDesignFont(increment, QStringLiteral("Arial"), 8);
        placeTwips(increment, 4500, 300, 600, 360);
        // Designed without a font of its own: it has the window's.
        plain = addControl(new QPushButton(QStringLiteral("OK"), client()),
                           QStringLiteral("CommandOK"));
        placeTwips(plain, 4500, 3000, 975, 375);
        finishDesign();
    }
    QGroupBox* frame;
    QLineEdit* inner;
    QLabel* label1;
    QLabel* smooth;
    QLineEdit* increment;
    QPushButton* plain;
};

TEST(LayoutScale, DesignScreenKeepsEverything)
{
    SyntheticForm form;
    // Taken in pixels before the call, so that even a rounding shift of one pixel at factor 1.0
    // would show.
    const QRect inner = form.inner->geometry();
    scaleForm(form, ScreenScale{1.0, 1.0});
    EXPECT_EQ(form.requestedGeometryTwips(), (TwipsRect{1500, 1500, 6000, 4500}));
    EXPECT_EQ(form.inner->geometry(), inner);
    EXPECT_DOUBLE_EQ(fontSize(&form), 10);
}

TEST(LayoutScale, LargerScreenScalesWindowControlsAndFonts)
{
    SyntheticForm form;
    // The two factors differ on purpose: 1.25 across and 1.333 down show which of them each value
    // follows. The font takes 1.25, from 10 to 12.5.
    const double sy = 1024.0 / 768;
    scaleForm(form, ScreenScale{1.25, sy});

    const TwipsRect g = form.requestedGeometryTwips();
    EXPECT_DOUBLE_EQ(g.left, 1875);
    EXPECT_DOUBLE_EQ(g.top, 2000);
    EXPECT_DOUBLE_EQ(g.width, 7500);
    EXPECT_DOUBLE_EQ(g.height, 6000);
    EXPECT_DOUBLE_EQ(fontSize(&form), 12.5);

    // Pixels at 15 twips: the frame's child keeps its place inside the frame, scaled.
    EXPECT_EQ(form.frame->geometry(), QRect(50, 80, 250, 213));
    // Position and size scale from the frame's corner: 16 * 1.25 = 20, 24 * 1.333 = 32, 80 * 1.25
    // = 100, and 20 * 1.333 = 26.67 becomes 27.
    EXPECT_EQ(form.inner->geometry(), QRect(20, 32, 100, 27));
    EXPECT_DOUBLE_EQ(fontSize(form.inner), 10);

    // Label1 and LabelSmooth move and take the new font but keep their size.
    EXPECT_EQ(form.label1->geometry(), QRect(12, 13, 100, 16)); // 12.5 rounds to even
    // The left edge goes from 3000 / 15 = 200 to 250 pixels, while the width stays at 1500 / 15 =
    // 100.
    EXPECT_EQ(form.smooth->geometry(), QRect(250, 13, 100, 16));
    EXPECT_DOUBLE_EQ(fontSize(form.label1), 11.25);

    // The increment box sizes with its font, in both directions.
    EXPECT_EQ(form.increment->geometry(), QRect(375, 27, 50, 30));
    // The font grows from 8 to 10, a ratio of 1.25, and so does the box height: 24 pixels become
    // 30, where the vertical factor would have made 32.
    EXPECT_DOUBLE_EQ(fontSize(form.increment), 10);

    // A control with the window's font grows once with it, not again on its own scaling.
    EXPECT_DOUBLE_EQ(fontSize(form.plain), 12.5);
}

TEST(LayoutScale, SmallerScreenShrinks)
{
    SyntheticForm form;
    scaleForm(form, ScreenScale{0.78125, 0.78125});
    // Requested twips keep their fraction; rounding happens when pixels are set.
    EXPECT_DOUBLE_EQ(form.requestedGeometryTwips().width, 4687.5);
    // Halves go to the even number here too: 16 * 0.78125 = 12.5 becomes 12 and 80 * 0.78125 =
    // 62.5 becomes 62, while 18.75 becomes 19 and 15.625 becomes 16.
    EXPECT_EQ(form.inner->geometry(), QRect(12, 19, 62, 16));
}

// --- at start-up
// ----------------------------------------------------------------------------------

class LayoutAtStartup : public ShellTest
{
};

TEST_F(LayoutAtStartup, SwitchScalesTheStartUpWindows)
{
    ASSERT_EQ(Main({"/RESOLUTION800X600"}, programDir()), StartupOutcome::Running);
    EXPECT_DOUBLE_EQ(mainModule().screenScaleX, 0.78125);
    EXPECT_DOUBLE_EQ(mainModule().screenScaleY, 0.78125);
    // The preferences window exists hidden, scaled: its client was 10020 twips wide.
    FormPreferences* prefs = formPreferencesIfLoaded();
    ASSERT_NE(prefs, nullptr);
    EXPECT_FALSE(prefs->isVisible());
    // The outer width adds 2 * 4 * 15 = 120 twips to the client before scaling: 10140 * 0.78125 =
    // 7921.875.
    EXPECT_NEAR(prefs->requestedGeometryTwips().width, (10020 + 2 * 4 * 15) * 0.78125, 1e-9);
}

TEST_F(LayoutAtStartup, DesignScreenLeavesTheFactorsAtOne)
{
    // Without a switch the factors come from the current screen, so this holds as long as the
    // fixture's screen lies within the tolerance around the design size.
    ASSERT_EQ(Main({}, programDir()), StartupOutcome::Running);
    EXPECT_DOUBLE_EQ(mainModule().screenScaleX, 1.0);
    EXPECT_DOUBLE_EQ(mainModule().screenScaleY, 1.0);
}

// --- menus keep the desktop's size ---------------------------------------------------------------

// Menus are not scaled: on every screen the bar shows each menu in the desktop's menu font,
// at the height that font needs, and that height is the one the window placements add.
struct MenuScreenCase
{
    const char* name;
    const char* switches;
    int width;
    int height;
};

// ShellTest already is a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class MenusAtEveryScreen : public ShellTest, public ::testing::WithParamInterface<MenuScreenCase>
{
};

TEST_P(MenusAtEveryScreen, BarShowsEveryMenuInTheDesktopFont)
{
    const MenuScreenCase& c = GetParam();
    ScreenInfo screen;
    screen.widthPixels = c.width;
    screen.heightPixels = c.height;
    // Has to come before Main, which derives the factors from this screen.
    setScreenInfo(screen);
    QStringList args;
    // An empty string means no argument at all, not an empty one.
    if (*c.switches)
        args << QString::fromLatin1(c.switches);
    ASSERT_EQ(Main(args, programDir()), StartupOutcome::Running);
    // At a factor of 1.0 a bar that was wrongly scaled would look right, so such a case would
    // prove nothing.
    ASSERT_NE(mainModule().screenScaleX, 1.0);

    FormMontage& fm = formMontage();
    QMenuBar* bar = fm.menuBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->font(), QApplication::font(bar)) << bar->font().toString().toStdString();

    // Hidden menus stay in the bar's action list, so the visible ones are counted apart. The count
    // also keeps the checks in the loop from passing because nothing was shown.
    int shown = 0;
    for (QAction* menu : bar->actions()) {
        if (!menu->isVisible())
            continue;
        ++shown;
        const QRect g = bar->actionGeometry(menu);
        EXPECT_FALSE(g.isEmpty()) << menu->objectName().toStdString();
        EXPECT_TRUE(bar->rect().contains(g)) << menu->objectName().toStdString();
    }
    EXPECT_EQ(shown, 7);
    // Qt's own name for the button that collects menus a bar has no room for. Hidden, it confirms
    // that all of them fit; the null check makes a missing button fail here instead of crashing on
    // the next line.
    const auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(extension, nullptr);
    EXPECT_TRUE(extension->isHidden());

    // The bar's height is what its font needs, and what the layout arithmetic reads.
    EXPECT_EQ(bar->height(), bar->sizeHint().height());
    EXPECT_EQ(bar->height(), mainModule().menuHeight);
    // The client starts right below the bar, and the usable height is the rest, so a wrong
    // menuHeight would shift windows placed by it.
    EXPECT_EQ(fm.client()->y(), bar->height());
    EXPECT_EQ(fm.scaleHeight(), fm.height() - bar->height());

    // The popup menus of the picture windows are the desktop's too.
    for (QMenu* popup : {mainMontageWindow().mnuMenu, spareSourceWindow().mnuMenu})
        EXPECT_EQ(popup->font(), QApplication::font(popup)) << popup->objectName().toStdString();
}

// The first case shrinks the layout through the switch on a design-sized screen; the others have
// more pixels than the design both ways.
const MenuScreenCase kMenuScreens[] = {
    {"Switch800x600", "/RESOLUTION800X600", 1024, 768},
    {"Screen1280x1024", "", 1280, 1024},
    {"Screen1920x1080", "", 1920, 1080},
    {"Screen2560x1440", "", 2560, 1440},
};

INSTANTIATE_TEST_SUITE_P(Table, MenusAtEveryScreen, ::testing::ValuesIn(kMenuScreens),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
