/*
 * Checks how forms, controls and fonts turn design units into screen units. Sizes go in as twips,
 * are divided by the injected screen's twips per pixel, and the frame, caption and menu heights
 * from windowMetrics() separate the outer size from the client area. Screen and metrics are shared
 * settings that the tests read or replace before measuring, so expected values hold only for the
 * settings in force at that moment.
 */
#include "platform/forms/fonts.h"
#include "platform/forms/menus.h"
#include "platform/forms/screeninfo.h"
#include "platform/forms/windowmetrics.h"
#include "tests/support/qvtest.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>

namespace {
// A form with nothing on it, so that what is measured comes from Form alone.
class PlainForm : public Form
{
public:
    PlainForm() : Form(QStringLiteral("PlainForm")) {}
};
} // namespace

class FormsGeometry : public QvTest
{
};

TEST_F(FormsGeometry, OuterGeometryIsRecordedInTwipsAndAppliedInPixels)
{
    // Test metrics: caption 18, sizing frame 4, dialog frame 3, menu 19, 15 twips a pixel.
    const WindowMetrics& m = windowMetrics();
    PlainForm form;
    // In pixels the values below are left 40, top 25 + 18 + 19 + 60 = 122, width 8 + 640 = 648 and
    // height 18 + 480 + 6 = 504, each multiplied by 15 to give twips.
    const int W = 640, H = 480;
    const double left = 2 * 20 * 15;
    const double top = (375 / 15 + m.captionHeight + m.menuHeight + 20 * 3) * 15;
    const double width = (2 * m.frameHeight + W) * 15;
    const double height = (m.captionHeight + H + 2 * m.dlgFrameHeight) * 15;
    form.setOuterGeometryTwips(left, top, width, height);

    EXPECT_EQ(form.requestedGeometryTwips(), (TwipsRect{left, top, width, height}));
    EXPECT_EQ(form.leftTwips(), left);
    EXPECT_EQ(form.topTwips(), top);
    EXPECT_EQ(form.widthTwips(), width);
    EXPECT_EQ(form.heightTwips(), height);
    // Four values set in one call count as one request.
    EXPECT_EQ(form.requestCount(), 1);
    // The frame's corner sits at the position; the client area is what the frames leave.
    EXPECT_EQ(form.pos(), QPoint(40, top / 15));
    EXPECT_EQ(form.width(), W);
    // The height was worked out with the dialog frame, but the form takes off the sizing frame:
    // 504 - 18 - 8 = 478, two pixels less than H.
    EXPECT_EQ(form.height(), H + 2 * m.dlgFrameHeight - 2 * m.frameHeight);
    EXPECT_EQ(form.scaleWidth(), W);

    // Moving must keep the recorded size, and resizing must keep the recorded position. 300 and
    // 450 twips are 20 and 30 pixels.
    form.moveTwips(300, 450);
    EXPECT_EQ(form.requestedGeometryTwips(), (TwipsRect{300, 450, width, height}));
    EXPECT_EQ(form.pos(), QPoint(20, 30));
    form.resizeTwips(3000, 1500);
    EXPECT_EQ(form.requestedGeometryTwips(), (TwipsRect{300, 450, 3000, 1500}));
    // Takes 2 x 4 for the frame from both sides and 18 for the caption from the height, leaving
    // 192 x 74.
    EXPECT_EQ(form.size(), QSize(200 - 8, 100 - 18 - 8));
}

TEST_F(FormsGeometry, ClientSizeAddsTheDecorationsAndTheMenuBar)
{
    PlainForm form;
    form.setClientSizeTwips(12810, 8070);
    // No menu bar: 854 x 538 pixels of client, plus 2 x 4 frame, 18 caption.
    EXPECT_EQ(form.widthTwips(), (854 + 8) * 15);
    EXPECT_EQ(form.heightTwips(), (538 + 18 + 8) * 15);
    EXPECT_EQ(form.scaleHeight(), 538);

    PlainForm withMenu;
    addMenuItem(addMenu(withMenu.menuBar(), "mnuFile", " File "), "mnuExit", "Exit");
    withMenu.setClientSizeTwips(12810, 8070);
    // The menu bar's 19 pixels are added outside the client area, which keeps its 538 and only
    // moves down.
    EXPECT_EQ(withMenu.heightTwips(), (538 + 18 + 8 + 19) * 15);
    EXPECT_EQ(withMenu.scaleHeight(), 538);
    EXPECT_EQ(withMenu.client()->y(), 19);

    // A menu bar whose menus are all hidden takes no room (a popup-only menu).
    PlainForm popupOnly;
    QMenu* menu = addMenu(popupOnly.menuBar(), "mnuMenu", "Menu");
    // The bar shows a menu through its action, so hiding the action is what takes the menu off the
    // bar.
    menu->menuAction()->setVisible(false);
    popupOnly.setClientSizeTwips(6915, 4590);
    EXPECT_FALSE(popupOnly.hasVisibleMenuBar());
    EXPECT_EQ(popupOnly.client()->y(), 0);
    EXPECT_EQ(popupOnly.scaleWidth(), 461);
    EXPECT_EQ(popupOnly.scaleHeight(), 306);
}

TEST_F(FormsGeometry, MenuBarKeepsTheDesktopMenuFontWhateverTheWindowFont)
{
    // The menu height measured from the desktop, as the program runs, not the test metrics.
    resetWindowMetrics();
    PlainForm form;
    setDesignFont(&form, "MS Sans Serif", 12, true, true);
    QMenuBar* bar = form.menuBar();
    addMenuItem(addMenu(bar, "mnuFile", " File "), "mnuExit", "Exit");
    addMenu(bar, "mnuHelpMenu", " Help ");
    form.setClientSizeTwips(9000, 6000);
    // The application's font for menu bars, which is what the bar must have whatever is set on the
    // form.
    const QFont menuFont = QApplication::font(bar);

    // The bar's height has to agree in three places: its own size hint, the metrics used for the
    // outer size, and the top of the client area. A difference would leave a gap or an overlap
    // under the menu. `when` names the step in a failure message.
    const auto expectDesktopBar = [&](const char* when) {
        EXPECT_EQ(bar->font(), menuFont) << when << ": " << bar->font().toString().toStdString();
        EXPECT_EQ(bar->height(), bar->sizeHint().height()) << when;
        EXPECT_EQ(bar->height(), windowMetrics().menuHeight) << when;
        EXPECT_EQ(form.client()->y(), bar->height()) << when;
    };
    expectDesktopBar("design font");
    setFontSize(&form, 12 * 2.5); // what layout scaling does to the window on a large screen
    expectDesktopBar("scaled font");
    // A reset puts the form's design font back, and this must not reach the bar either.
    form.resetToDesignState();
    expectDesktopBar("after a reset");
}

TEST_F(FormsGeometry, TwipsFollowTheInjectedScreen)
{
    struct Case
    {
        double tpp;
        double twips;
        int pixels;
    };
    // Results go to the nearest pixel: 7335 / 12 = 611.25 gives 611, while at 15 twips 22 is 1.47
    // and gives 1, and 23 is 1.53 and gives 2.
    const Case cases[] = {{15, 7335, 489}, {15, 375, 25}, {12, 7335, 611},
                          {12, 375, 31},   {15, 22, 1},   {15, 23, 2}};
    for (const Case& c : cases) {
        ScreenInfo s = ScreenInfo::designScreen();
        s.twipsPerPixelX = s.twipsPerPixelY = c.tpp;
        setScreenInfo(s);
        EXPECT_EQ(Form::twipsToPixelsX(c.twips), c.pixels) << c.twips << " at " << c.tpp;
        EXPECT_EQ(Form::twipsToPixelsY(c.twips), c.pixels);
        // The way back starts from whole pixels, so the fraction is lost: 611 x 12 is 7332, not
        // 7335.
        EXPECT_EQ(Form::pixelsToTwipsX(c.pixels), c.pixels * c.tpp);
    }
    // Each case changed a copy, so the design screen still has its own size: 1024 x 768 pixels at
    // 15 twips.
    EXPECT_EQ(ScreenInfo::designScreen().widthTwips(), 15360);
    EXPECT_EQ(ScreenInfo::designScreen().heightTwips(), 11520);
}

TEST_F(FormsGeometry, ControlsArePlacedInTwipsAndListedInDesignOrder)
{
    PlainForm form;
    auto* label = form.addControl(new QLabel(form.client()), "Label1");
    auto* other = form.addControl(new QLabel(form.client()), "Label2");
    Form::placeTwips(label, 8280, 60, 1020, 240);
    // Each of the four values is divided by 15: 8280 gives 552, 60 gives 4, 1020 gives 68 and 240
    // gives 16.
    EXPECT_EQ(label->geometry(), QRect(552, 4, 68, 16));
    ASSERT_EQ(form.controls().size(), 2);
    EXPECT_EQ(form.controls()[0], label);
    EXPECT_EQ(form.controls()[1], other);
    EXPECT_EQ(form.controlAs<QLabel>("Label2"), other);
    // An unknown name gives null, so callers can test for a control.
    EXPECT_EQ(form.control("nothing"), nullptr);
}

TEST_F(FormsGeometry, DesignFontsHaveStandIns)
{
    EXPECT_EQ(fontStandIn("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(fontStandIn("Arial"), "Liberation Sans");
    EXPECT_EQ(fontStandIn("MS Sans Serif"), "Liberation Sans");
    EXPECT_EQ(fontStandIn("Arial Unicode MS"), "Liberation Sans");
    EXPECT_EQ(fontStandIn("Courier"), "Courier");

    QLabel label;
    setDesignFont(&label, "MS Sans Serif", 9.75, true);
    EXPECT_DOUBLE_EQ(fontSize(&label), 9.75);
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(label.font().families().value(0), "Liberation Sans");
    // Changes the size alone; bold must survive. 9.75 x 1.25 = 12.1875 also shows that sizes are
    // not rounded to whole or half points.
    setFontSize(&label, 9.75 * 1.25);
    EXPECT_DOUBLE_EQ(fontSize(&label), 12.1875);
    EXPECT_TRUE(label.font().bold());
}
