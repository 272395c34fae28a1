/*
 * Tests the splash in two parts: the ring's geometry and colours as pure functions, then the
 * window itself under a fake clock. The fixture stops the real timer and calls the tick handler by
 * hand after moving the clock, so the number of the closing tick is exact. The order is load, hold
 * the timer, show, activate; some tests leave out or repeat a step to see what the splash does
 * then. The last test runs the whole start-up and ticks the splash from a hook on its modal show.
 */
#include "platform/forms/picturebox.h"
#include "platform/forms/screeninfo.h"
#include "platform/forms/vbcolor.h"
#include "platform/runtime/random.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "tests/shell/shelltest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <memory>

namespace {

// --- the ring as a pure function ---------------------------------------------------------------

TEST(SplashRing, ThirtyOneArcsOfATenthRadianEach)
{
    // The arcs run downwards, each starting 0.2 below the one before: 0.1 of arc and 0.1 of gap.
    // Thirty such steps lead from 6.082 to 6.082 - 30 * 0.2 = 0.082, the start of the last arc.
    const std::vector<RingArc> arcs = splashRingArcs();
    // This has to stop the test on failure, since front() and back() of an empty vector are
    // undefined.
    ASSERT_EQ(arcs.size(), 31u);
    EXPECT_NEAR(arcs.front().start, 6.082f, 1e-5);
    EXPECT_NEAR(arcs.front().end, 6.182f, 1e-5);
    EXPECT_NEAR(arcs.back().start, 0.082f, 1e-4);
    EXPECT_NEAR(arcs.back().end, 0.182f, 1e-4);
    for (size_t i = 0; i < arcs.size(); ++i) {
        EXPECT_NEAR(arcs[i].end - arcs[i].start, 0.1f, 1e-5) << i;
        if (i + 1 < arcs.size()) {
            EXPECT_NEAR(arcs[i].start - arcs[i + 1].end, 0.1f, 1e-4) << "gap after arc " << i;
        }
    }
}

TEST(SplashRing, ArcColoursSpanRedTo255GreenAndBlueTo200)
{
    EXPECT_EQ(ringArcColor(0, 0, 0), 0);
    EXPECT_EQ(ringArcColor(1, 1, 1), vbRgb(255, 200, 200));
    // Red is scaled by 255, green and blue by 200: 0.5 * 255 = 127.5 rounds to 128, 0.25 * 200 =
    // 50 and 0.75 * 200 = 150.
    EXPECT_EQ(ringArcColor(0.5f, 0.25f, 0.75f), vbRgb(128, 50, 150));
}

// --- the window with a fake clock ------------------------------------------------------------

class SplashTest : public ShellTest
{
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        resetRandom();
    }
    void TearDown() override
    {
        // The splash must go while the base fixture's environment still stands; left to the
        // member's own destructor, it would outlive ShellTest::TearDown().
        splash.reset();
        ShellTest::TearDown();
    }

    // Loads and activates a splash at the clock's present time.
    Splash& open()
    {
        // A second call in the same test replaces the earlier splash, which is destroyed once the
        // new one has been built.
        splash = std::make_unique<Splash>();
        splash->load();
        // Load has just started the timer, so this is the earliest point to stop it, ahead of the
        // show and the activation.
        holdTheTimer(*splash);
        splash->show();
        splash->formActivate();
        return *splash;
    }

    // Load starts the timer; the tests tick by hand, with the fake clock, so a real tick that
    // falls into a yield cannot add a ring.
    static void holdTheTimer(Splash& s)
    {
        EXPECT_TRUE(s.Timer1->isActive());
        EXPECT_EQ(s.Timer1->interval(), Splash::kTickMs);
        s.Timer1->stop();
    }

    // Ticks every 100 ms; the number of the tick at whose end the splash closed, or 0.
    int ticksUntilClosed(int limit = 100, const std::function<void(int)>& beforeTick = {})
    {
        // The clock moves first, then the hook runs, then the tick, so whatever the hook does at
        // tick n is already there for tick n to see. Counting from 1 keeps 0 free to mean that the
        // limit ran out.
        for (int tick = 1; tick <= limit; ++tick) {
            clock->advanceMs(Splash::kTickMs);
            if (beforeTick)
                beforeTick(tick);
            splash->Timer1_Timer();
            // Closing unloads the form but leaves the object with the fixture, so it can still be
            // asked for its state here and for its ring count later.
            if (!splash->isLoaded())
                return tick;
        }
        return 0;
    }

    void pressKey(int key, const QString& text)
    {
        // sendEvent() delivers at once and straight to the picture box, so the key has been
        // handled on return and the keyboard focus plays no part. The text argument is the
        // character the key produces, empty for Shift.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(splash->Picture1, &press);
    }

    std::unique_ptr<Splash> splash;
};

TEST_F(SplashTest, WithoutInputClosesAtTheFirstTickAfterFourSeconds)
{
    open();
    EXPECT_EQ(ticksUntilClosed(), 41); // 4.0 s is not more than 4 s; 4.1 s is
    // The tick that closes the splash draws its ring as well, hence as many rings as ticks.
    EXPECT_EQ(splash->ringsDrawn(), 41);
    EXPECT_TRUE(msgBoxes->empty());
}

TEST_F(SplashTest, AKeyOrAClickClosesAtTheNextTick)
{
    struct Case
    {
        const char* name;
        std::function<void(SplashTest&)> press;
        bool closes;
    };
    const Case cases[] = {
        {"letter", [](SplashTest& t) { t.pressKey(Qt::Key_A, "a"); }, true},
        {"Escape", [](SplashTest& t) { t.pressKey(Qt::Key_Escape, "\x1b"); }, true},
        {"Enter", [](SplashTest& t) { t.pressKey(Qt::Key_Return, "\r"); }, true},
        {"Shift gives no character", [](SplashTest& t) { t.pressKey(Qt::Key_Shift, ""); }, false},
        {"left click",
         [](SplashTest& t) { UserDriver(*t.splash).mouseDown("Picture1", 1, 10, 10); }, true},
        {"right click",
         [](SplashTest& t) { UserDriver(*t.splash).mouseDown("Picture1", 2, 200, 100); }, true},
    };
    for (const Case& c : cases) {
        open();
        const int closedAt = ticksUntilClosed(100, [&](int tick) {
            if (tick == 5)
                c.press(*this);
        });
        // The input arrives just before tick 5 is handled, so one that counts closes the splash
        // there. One that is ignored leaves the four-second limit in force, which gives 41.
        EXPECT_EQ(closedAt, c.closes ? 5 : 41) << c.name;
    }
}

TEST_F(SplashTest, MidnightNeitherEndsItEarlyNorKeepsItUp)
{
    // Loaded half a second before midnight: the day clock wraps, the splash still shows its
    // four seconds.
    clock.emplace(86399.5);
    open();
    // The day clock wraps at tick 5 (86399.5 + 0.5 = 86400). A plain difference of times of day
    // would turn negative there and never exceed four seconds.
    EXPECT_EQ(ticksUntilClosed(), 41);

    // A clock set back by an hour while it shows changes nothing either.
    clock.emplace(12 * 3600.0);
    open();
    // The jump comes one second in. Judged by the time of day, the splash would then have been up
    // for -3600 seconds and would stay for another hour.
    EXPECT_EQ(ticksUntilClosed(100,
                               [&](int tick) {
                                   if (tick == 10)
                                       clock->setSecondsSinceMidnight(11 * 3600.0);
                               }),
              41);
}

TEST_F(SplashTest, FewColoursGiveTheAdviceOnce)
{
    // Eight bits, exactly 256 colours, is the lowest depth without advice; four bits give the 16
    // colours named in the title.
    for (int depth : {4, 8, 24}) {
        // A fresh recorder for each depth, so that the count below covers this round alone.
        msgBoxes.emplace();
        ScreenInfo screen = ScreenInfo::designScreen();
        screen.colorDepth = depth;
        setScreenInfo(screen);
        open();
        splash->formActivate(); // a second activation asks nothing
        ticksUntilClosed();
        if (depth < 8) {
            ASSERT_EQ(msgBoxes->count(), 1) << depth;
            EXPECT_EQ(msgBoxes->last().text, "This software works best with 256 colours or more "
                                             "in your screen colour palette.");
            EXPECT_EQ(msgBoxes->last().title, "but you can still use it with 16 colours");
            EXPECT_EQ(msgBoxes->last().flags, vbOKOnly | vbInformation);
        } else {
            EXPECT_TRUE(msgBoxes->empty()) << depth;
        }
    }
}

TEST_F(SplashTest, CannotBeClosedBeforeTheMainWindowExists)
{
    // The steps of open() are repeated without formActivate(), because the test needs a splash
    // that was loaded and shown but whose activation handler was not called by hand.
    splash = std::make_unique<Splash>();
    splash->load();
    holdTheTimer(*splash);
    splash->show();
    pressKey(Qt::Key_Escape, "\x1b");
    splash->close(); // the close box, Alt+F4
    EXPECT_TRUE(splash->isLoaded());
    EXPECT_EQ(formMontageIfLoaded(), nullptr);

    // A window manager that never activates the splash: the first tick does its work.
    clock->advanceMs(Splash::kTickMs);
    splash->Timer1_Timer();
    // A single tick both creates the main window and then acts on the remembered key, so the
    // refusal to close lasts no longer than the main window is missing.
    EXPECT_NE(formMontageIfLoaded(), nullptr);
    EXPECT_FALSE(splash->isLoaded()) << "the key pressed earlier counts now";
}

TEST_F(SplashTest, RoundedWindowWithABlueOutlineAndTheRing)
{
    Splash& s = open();
    const int w = s.Picture1->width();
    const int h = s.Picture1->height();
    EXPECT_EQ(w, 490);
    EXPECT_EQ(h, 280);
    // Centred on a 1024 x 768 screen at 15 twips a pixel: left (1024 - 490) / 2 = 267 pixels =
    // 4005 twips, top 244 pixels = 3660, size 7350 x 4200.
    EXPECT_EQ(s.requestedGeometryTwips(),
              (TwipsRect{(1024 - 490) * 15 / 2.0, (768 - 280) * 15 / 2.0, 490 * 15.0, 280 * 15.0}));
    EXPECT_FALSE(s.mask().contains(QPoint(0, 0))) << "corners are cut";
    EXPECT_FALSE(s.mask().contains(QPoint(w - 2, h - 2)));
    EXPECT_TRUE(s.mask().contains(QPoint(w / 2, 0)));
    EXPECT_TRUE(s.mask().contains(QPoint(w / 2, h / 2)));
    UserDriver user(s);
    EXPECT_EQ(user.pixel("Picture1", w / 2, 0), vbRgb(0, 0, 255));
    EXPECT_EQ(user.pixel("Picture1", 0, h / 2), vbRgb(0, 0, 255));

    // A deep copy, so the ring painted by the tick cannot reach the picture kept for comparison.
    const QImage before = s.Picture1->image().copy();
    clock->advanceMs(Splash::kTickMs);
    s.Timer1_Timer();
    // On the ring (radius 25.3 around 380, 39.7) the picture changed; far from it, not.
    EXPECT_NE(s.Picture1->image().pixel(380, 15), before.pixel(380, 15));
    // The point (380, 15) lies 24.7 from the centre, close to the radius; (380, 40) is only 0.3
    // away from it, in the hole of the ring.
    EXPECT_EQ(s.Picture1->image().pixel(380, 40), before.pixel(380, 40));
    EXPECT_EQ(s.Picture1->image().pixel(100, 200), before.pixel(100, 200));
}

TEST_F(SplashTest, StartUpShowsItBeforeTheMainWindow)
{
    // Both flags start with the value the test rejects, so it also fails if the hook never runs.
    bool mainWindowBefore = true;
    bool mainWindowShownDuring = true;
    // The hook must be set before Main(), which shows the splash and does not return until that is
    // over. The locals it captures by reference live that long.
    onNextModal([&](Form& form) {
        auto& s = dynamic_cast<Splash&>(form);
        holdTheTimer(s);
        mainWindowBefore = formMontageIfLoaded() != nullptr;
        s.formActivate();
        // The bound keeps a splash that refuses to close from hanging the test; the check after
        // the loop then reports it.
        for (int tick = 0; tick < 100 && s.isLoaded(); ++tick) {
            clock->advanceMs(Splash::kTickMs);
            s.Timer1_Timer();
        }
        mainWindowShownDuring = formMontage().isVisible();
        EXPECT_FALSE(s.isLoaded());
    });
    ASSERT_EQ(Main({}, programDir()), StartupOutcome::Running);
    EXPECT_EQ(modalShown(), QStringList{"Splash"});
    EXPECT_FALSE(mainWindowBefore);
    EXPECT_FALSE(mainWindowShownDuring) << "created while the splash is up, shown after it";
    EXPECT_TRUE(formMontage().isVisible());
}

} // namespace
