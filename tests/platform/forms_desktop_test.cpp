// How forms behave on a desktop: window type and hints, ownership, what a form asks the window
// system for, fixed sizes and the largest size a window may take.
#include "platform/forms/screeninfo.h"
#include "platform/forms/windowmetrics.h"
#include "tests/support/qvtest.h"

#include <QWindow>

namespace {
// A form without controls, so what the tests see comes from the border style, the owner and the
// geometry alone.
class PlainForm : public Form
{
public:
    explicit PlainForm(BorderStyle border = BorderStyle::Sizable)
        : Form(QStringLiteral("PlainForm"))
    {
        setBorderStyle(border);
    }
};

using Border = Form::BorderStyle;

struct FlagsCase
{
    const char* name;
    Border border;
    bool owned;
    Qt::WindowType type;
    Qt::WindowFlags hints;
};

constexpr Qt::WindowFlags kSizableHints = Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags kFixedHints =
    Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// The mask for comparing hints: a hint within it that should be absent makes the comparison fail
// too. CustomizeWindowHint lies outside it and is checked by itself.
constexpr Qt::WindowFlags kAllHints = kSizableHints | Qt::FramelessWindowHint;
} // namespace

class FormsDesktop : public QvTest
{
};

TEST_F(FormsDesktop, WindowTypeAndHintsFollowTheBorderAndTheOwner)
{
    // The same border gives a different type with and without an owner: a fixed dialog is
    // Qt::Dialog when owned and Qt::Window when not. Tool windows and borderless strips are
    // Qt::Tool.
    const FlagsCase cases[] = {
        {"main window", Border::Sizable, false, Qt::Window, kSizableHints},
        {"picture window", Border::Sizable, true, Qt::Dialog, kSizableHints},
        {"fixed single", Border::FixedSingle, true, Qt::Dialog, kFixedHints},
        {"fixed dialog", Border::FixedDialog, true, Qt::Dialog, kFixedHints},
        {"unowned fixed dialog", Border::FixedDialog, false, Qt::Window, kFixedHints},
        {"fixed tool window", Border::FixedToolWindow, true, Qt::Tool,
         Qt::WindowTitleHint | Qt::WindowCloseButtonHint},
        {"borderless strip", Border::None, true, Qt::Tool, Qt::FramelessWindowHint},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Qt::WindowFlags f = Form::windowFlagsFor(c.border, c.owned);
        // Window types share bits, and Qt::Tool contains those of Qt::Dialog, so the masked value
        // is compared whole; a plain bit test would take a tool window for a dialog.
        EXPECT_EQ(f & Qt::WindowType_Mask, c.type);
        EXPECT_TRUE(f & Qt::CustomizeWindowHint);
        EXPECT_EQ(f & kAllHints, c.hints);
    }
}

TEST_F(FormsDesktop, ShowingWithAnOwnerMakesAnOwnedTransientWindow)
{
    PlainForm main;
    PlainForm owned;
    main.setOuterGeometryTwips(0, 0, 6000, 4500);
    owned.setOuterGeometryTwips(600, 900, 3000, 1500);
    main.showModeless();
    owned.showModeless(&main);

    // A widget has no window handle until its native window is created, so these checks stop the
    // test before the handles are used below.
    ASSERT_NE(main.windowHandle(), nullptr);
    ASSERT_NE(owned.windowHandle(), nullptr);
    EXPECT_FALSE(main.isOwned());
    EXPECT_EQ(main.windowHandle()->type(), Qt::Window);
    EXPECT_EQ(main.windowHandle()->transientParent(), nullptr);
    EXPECT_FALSE(main.leavesTaskbar());

    EXPECT_TRUE(owned.isOwned());
    EXPECT_TRUE(owned.leavesTaskbar());
    EXPECT_EQ(owned.windowHandle()->type(), Qt::Dialog);
    EXPECT_EQ(owned.windowHandle()->transientParent(), main.windowHandle());
    const Qt::WindowFlags f = owned.windowHandle()->flags();
    EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    // The new window type keeps the window where the program put it, shown.
    EXPECT_TRUE(owned.isVisible());
    // At 15 twips per pixel, 600 and 900 twips are 40 and 60 pixels.
    EXPECT_EQ(owned.pos(), QPoint(40, 60));
    EXPECT_EQ(owned.requestedGeometryTwips(), (TwipsRect{600, 900, 3000, 1500}));

    // Hidden and shown again it stays owned.
    owned.hide();
    // A plain show() names no owner, so the form itself must have kept the one given to
    // showModeless.
    owned.show();
    EXPECT_EQ(owned.windowHandle()->type(), Qt::Dialog);
    EXPECT_EQ(owned.windowHandle()->transientParent(), main.windowHandle());
}

TEST_F(FormsDesktop, AFormAsksToBeAnOrdinaryWindowLeftWhereItIsPut)
{
    using Kind = WindowRequest::Kind;
    struct Case
    {
        const char* name;
        Border border;
        Qt::WindowFlags ownFlags; // none: the flags of the border
        Kind kind;
        bool frameless;
    } cases[] = {
        {"sizable", Border::Sizable, {}, Kind::Normal, false},
        {"fixed single", Border::FixedSingle, {}, Kind::Normal, false},
        {"fixed dialog", Border::FixedDialog, {}, Kind::Normal, false},
        {"fixed tool window", Border::FixedToolWindow, {}, Kind::Utility, false},
        {"borderless", Border::None, {}, Kind::Utility, true},
        {"own dialog flags", Border::FixedDialog, Qt::Dialog | Qt::WindowTitleHint, Kind::Normal,
         false},
        {"own tool flags", Border::None, Qt::Tool | Qt::FramelessWindowHint, Kind::Utility, true},
        {"own splash flags", Border::None, Qt::SplashScreen | Qt::FramelessWindowHint,
         Kind::AsQtWrites, true},
    };
    PlainForm main;
    main.setOuterGeometryTwips(0, 0, 6000, 4500);
    main.showModeless();
    // The values are the kind, frameless, the owner's window, a flag that is true for the owned
    // forms below, and whether the program chose the position. This form has no owner but was
    // placed, hence false and then true.
    EXPECT_EQ(main.windowRequest(), (WindowRequest{Kind::Normal, false, nullptr, false, true}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainForm form(c.border);
        if (c.ownFlags)
            form.setWindowFlags(c.ownFlags);
        // Placed to reach past the screen's right and bottom edges.
        form.setOuterGeometryTwips(9000, 6000, 9000, 6000);
        // 9000 + 9000 = 18000 twips passes the screen's width of 15360, and 6000 + 6000 = 12000
        // passes its height of 11520. The request must still carry the program's position.
        form.showModeless(&main);
        EXPECT_EQ(form.windowRequest(),
                  (WindowRequest{c.kind, c.frameless, main.windowHandle(), true, true}));
    }

    // Asked again at every show, as the form then is: window managers forget the taskbar state
    // when a window is withdrawn.
    PlainForm later;
    later.setOuterGeometryTwips(600, 900, 3000, 1500);
    later.showModeless();
    // Shown first without an owner and then with one, the same form must give two different
    // requests; one worked out at the first show and kept would fail the second check.
    EXPECT_EQ(later.windowRequest(), (WindowRequest{Kind::Normal, false, nullptr, false, true}));
    later.hide();
    later.showModeless(&main);
    EXPECT_EQ(later.windowRequest(),
              (WindowRequest{Kind::Normal, false, main.windowHandle(), true, true}));

    // A form the program never placed leaves its position to the window manager.
    PlainForm unplaced;
    // No geometry is set before this show, so the position counts as not chosen by the program,
    // while the kind stays that of the sizable border.
    unplaced.showModeless(&main);
    EXPECT_FALSE(unplaced.windowRequest().programPosition);
    EXPECT_EQ(unplaced.windowRequest().kind, Kind::Normal);
}

TEST_F(FormsDesktop, FixedWindowsCannotBeSizedOrMaximised)
{
    for (Border border : {Border::FixedSingle, Border::FixedDialog, Border::FixedToolWindow}) {
        SCOPED_TRACE(static_cast<int>(border));
        PlainForm form(border);
        form.setClientSizeTwips(2610, 2610);
        EXPECT_TRUE(form.isFixedSize());
        // 2610 / 15 = 174 pixels. The size in twips was given for the client area, and the
        // widget's size is that area without the frame.
        EXPECT_EQ(form.size(), QSize(174, 174));
        EXPECT_EQ(form.minimumSize(), QSize(174, 174));
        EXPECT_EQ(form.maximumSize(), QSize(174, 174));
        EXPECT_FALSE(Form::windowFlagsFor(border, true) & Qt::WindowMaximizeButtonHint);
        // The minimum and maximum are both 174, so Qt brings the requested 400 x 300 back to the
        // fixed size.
        form.resize(400, 300); // what a drag on the frame would ask for
        EXPECT_EQ(form.size(), QSize(174, 174));
    }
    // A sizable window may be sized again.
    PlainForm sizable;
    sizable.setClientSizeTwips(2610, 2610);
    sizable.resize(400, 300);
    EXPECT_EQ(sizable.size(), QSize(400, 300));
    EXPECT_FALSE(sizable.isFixedSize());
}

TEST_F(FormsDesktop, NoWindowIsLargerThanTheScreenPlusTwelvePixels)
{
    // The injected screen: 1024 x 768 at 15 twips per pixel, so at most 1036 x 780 pixels.
    EXPECT_EQ(Form::maximumWidthTwips(), 1036 * 15);
    EXPECT_EQ(Form::maximumHeightTwips(), 780 * 15);
    // The frame and caption sizes are read from the metrics in use, so the picture case and the
    // client width check hold no fixed frame size.
    const WindowMetrics& m = windowMetrics();
    // Width and height are limited separately: 20000 twips of width come down to 1036 * 15 = 15540
    // while a height of 3000 stays. The limit itself is allowed, and one pixel more, 15555, falls
    // back to 15540.
    struct Case
    {
        const char* name;
        double width, height;
        double expectWidth, expectHeight;
    } cases[] = {
        {"a picture of 4000 x 3000", (2 * m.frameHeight + 4000) * 15.0,
         (m.captionHeight + 3000 + 2 * m.dlgFrameHeight) * 15.0, 1036 * 15, 780 * 15},
        {"exactly the limit", 1036 * 15, 780 * 15, 1036 * 15, 780 * 15},
        {"one pixel more", 1037 * 15, 781 * 15, 1036 * 15, 780 * 15},
        {"wide only", 20000, 3000, 1036 * 15, 3000},
        {"within", 9000, 6000, 9000, 6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainForm form;
        form.setOuterGeometryTwips(300, 450, c.width, c.height);
        EXPECT_EQ(form.widthTwips(), c.expectWidth);
        EXPECT_EQ(form.heightTwips(), c.expectHeight);
        // The requested geometry reports the size after the limit, and the position of 300, 450 is
        // left as it was given.
        EXPECT_EQ(form.requestedGeometryTwips(),
                  (TwipsRect{300, 450, c.expectWidth, c.expectHeight}));
        // The client area is what the frame leaves of the clamped size.
        EXPECT_EQ(form.width(), static_cast<int>(c.expectWidth / 15) - 2 * m.frameHeight);
    }

    // The limit follows the screen in use, and a client size asked for is clamped as well.
    ScreenInfo big = ScreenInfo::designScreen();
    big.widthPixels = 1280;
    big.heightPixels = 1024;
    big.twipsPerPixelX = big.twipsPerPixelY = 12;
    // The new screen has to be in place before the form is sized, as the limit is taken from it.
    setScreenInfo(big);
    PlainForm form;
    form.setClientSizeTwips(60000, 60000);
    // 60000 twips are 5000 pixels at 12 twips each, far over the limit of 1280 + 12 = 1292 by 1024
    // + 12 = 1036 pixels. The outer size therefore ends at 15504 by 12432 twips.
    EXPECT_EQ(form.widthTwips(), 1292 * 12);
    EXPECT_EQ(form.heightTwips(), 1036 * 12);
}

TEST_F(FormsDesktop, AFormsOwnWindowFlagsStand)
{
    PlainForm main;
    PlainForm splash(Border::None);
    const Qt::WindowFlags own = Qt::SplashScreen | Qt::FramelessWindowHint;
    splash.setWindowFlags(own);
    // Setting the border again after the form's own flags must not replace them with the border's.
    // Nor may showing it with an owner, which for a borderless form would otherwise mean Qt::Tool,
    // so the flags are compared whole.
    splash.setBorderStyle(Border::None);
    splash.showModeless(&main);
    EXPECT_EQ(splash.windowFlags(), own);
    ASSERT_NE(splash.windowHandle(), nullptr);
    EXPECT_EQ(splash.windowHandle()->transientParent(), main.windowHandle());
}
