/*
 * Runs the yield, handler wrapper, pointer and busy guard helpers inside a live Qt event loop.
 * Work is queued first and then let in by a yield, which is how a test makes something happen in
 * the middle of a running command. Ending the program and failing commands travel as exceptions,
 * so the tests check both where the exception comes out and what state is left behind it.
 */
#include "platform/forms/busyguard.h"
#include "platform/forms/doevents.h"
#include "platform/forms/eventhandler.h"
#include "platform/forms/pointer.h"
#include "platform/runtime/vberror.h"
#include "tests/support/qvtest.h"

#include <QApplication>
#include <QTimer>

class FormsRuntime : public QvTest
{
};

TEST_F(FormsRuntime, DoEventsRunsPendingEvents)
{
    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    QMetaObject::invokeMethod(
        qApp, [&] { ++ran; }, Qt::QueuedConnection);
    // Neither the zero timer nor the queued call has run yet: both wait for the loop, so ran goes
    // from 0 to 2 only inside this wait.
    EXPECT_TRUE(processEventsUntil([&] { return ran == 2; }, 1));
}

TEST_F(FormsRuntime, DoEventsThrowsOnceTheMainWindowHasClosed)
{
    EXPECT_NO_THROW(doEvents());
    // The main window closes while a command yields: the command unwinds at that yield.
    QMetaObject::invokeMethod(
        qApp, [] { setProgramEnding(true); }, Qt::QueuedConnection);
    int rowsPainted = 0;
    auto command = [&] {
        for (int row = 0; row < 100; ++row) {
            ++rowsPainted;
            doEvents();
        }
    };
    // The queued call runs inside the first doEvents(), after the counter went to 1, so the loop
    // of 100 rows stops at its first row.
    EXPECT_THROW(command(), ProgramEnding);
    EXPECT_EQ(rowsPainted, 1);
    EXPECT_THROW(doEvents(), ProgramEnding);
    // The handler wrapper ends such a command quietly.
    bool after = false;
    runEventHandler("CommandGo_Click", [&] {
        doEvents();
        after = true;
    });
    EXPECT_FALSE(after);
}

TEST_F(FormsRuntime, EventHandlerWrapperKeepsFailuresInside)
{
    EXPECT_NO_THROW(runEventHandler("x", [] { throw VbError(kErrOverflow); }));
    EXPECT_NO_THROW(runEventHandler("x", [] { throw std::bad_alloc(); }));
}

TEST_F(FormsRuntime, PointerIsOneValueNotAStack)
{
    EXPECT_EQ(pointer(), Pointer::Default);
    setPointer(Pointer::Hourglass);
    setPointer(Pointer::Hourglass);
    EXPECT_EQ(pointer(), Pointer::Hourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // One Default undoes two Hourglass calls. Qt's own override cursors are a stack, where a
    // second push would still be left here.
    setPointer(Pointer::Default);
    EXPECT_EQ(pointer(), Pointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FormsRuntime, BusyGuardIgnoresUserStartsButLetsInnerCallsThrough)
{
    int loads = 0;
    int montages = 0;
    auto load = [&] { ++loads; };
    // The montage run reloads the series from inside, and a click on "Load" during its
    // yield is ignored.
    auto montage = [&] {
        BusyGuard inner; // what a command called from another holds
        ++montages;
        load();
        // The guard is held, so both user starts return false without calling their function. The
        // direct call above asks no guard and does run, which leaves loads and montages at 1 each.
        EXPECT_FALSE(BusyGuard::runFromUser(load));
        EXPECT_FALSE(BusyGuard::runFromUser([&] { ++montages; }));
    };
    EXPECT_FALSE(BusyGuard::isBusy());
    EXPECT_TRUE(BusyGuard::runFromUser(montage));
    EXPECT_EQ(montages, 1);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(BusyGuard::isBusy());
    EXPECT_EQ(BusyGuard::depth(), 0);

    {
        auto user = BusyGuard::tryEnterFromUser();
        ASSERT_TRUE(user.has_value());
        // A refused entry adds nothing to the depth: user holds 1 and nested makes it 2.
        EXPECT_FALSE(BusyGuard::tryEnterFromUser().has_value());
        BusyGuard nested;
        EXPECT_EQ(BusyGuard::depth(), 2);
    }
    EXPECT_FALSE(BusyGuard::isBusy());
}

TEST_F(FormsRuntime, BusyGuardIsReleasedWhenTheCommandFails)
{
    // The exception passes through to the caller, and the guard is released on the way. If it
    // stayed held, the guarded slot below would be ignored and ran would stay 0.
    EXPECT_THROW(BusyGuard::runFromUser([] { throw ProgramEnding(); }), ProgramEnding);
    EXPECT_FALSE(BusyGuard::isBusy());
    int ran = 0;
    auto slot = guardedSlot([&] { ++ran; });
    slot();
    EXPECT_EQ(ran, 1);
}
