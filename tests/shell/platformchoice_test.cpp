/*
 * Tests which Qt platform the program asks for, at three depths. choosePlatform is fed made-up
 * environments, then DisplayEnvironment::ofProcess is read under guarded variables, and last the
 * built program is started with displays that do not exist. The last step works from Qt's error
 * text, because the failed start names the platforms it tried in order.
 */
#include "shell/platformchoice.h"
#include "tests/support/envguard.h"

#include <QByteArrayList>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ChoiceCase
{
    const char* name;
    DisplayEnvironment env; // QT_QPA_PLATFORM, WAYLAND_DISPLAY, XDG_SESSION_TYPE, DISPLAY
    // Empty means the program asks for nothing, which leaves the platform to Qt or to the user's
    // own setting.
    QByteArray platform;
    bool note;
};

class PlatformChoiceTable : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(PlatformChoiceTable, FollowsTheSession)
{
    const ChoiceCase& c = GetParam();
    const PlatformChoice choice = choosePlatform(c.env);
    EXPECT_EQ(choice.platform, c.platform);
    EXPECT_EQ(choice.placementUpToCompositor, c.note);
}

// A set QT_QPA_PLATFORM ends the matter: no platform and no note. Otherwise either Wayland sign,
// the display or the session type, leads to xcb when DISPLAY is set, and to no choice plus the
// note when it is not. Without a Wayland sign nothing is chosen.
const ChoiceCase kChoiceCases[] = {
    {"NothingSet", {}, "", false},
    {"X11Session", {"", "", "x11", ":0"}, "", false},
    {"X11DisplayAlone", {"", "", "", ":0"}, "", false},
    {"WaylandDesktopWithXWayland", {"", "wayland-0", "wayland", ":0"}, "xcb", false},
    {"WaylandDisplayAloneWithXWayland", {"", "wayland-0", "", ":1"}, "xcb", false},
    {"WaylandSessionTypeAloneWithXWayland", {"", "", "wayland", ":0"}, "xcb", false},
    // A compositor nested in an X session: its clients still cannot place windows.
    {"WaylandDisplayInX11Session", {"", "wayland-1", "x11", ":0"}, "xcb", false},
    {"WaylandWithoutXDisplay", {"", "wayland-0", "wayland", ""}, "", true},
    {"WaylandSessionTypeWithoutAnyDisplay", {"", "", "wayland", ""}, "", true},
    {"TextConsoleSession", {"", "", "tty", ""}, "", false},
    {"UsersWaylandWins", {"wayland", "wayland-0", "wayland", ":0"}, "", false},
    {"UsersXcbWithoutXDisplay", {"xcb", "wayland-0", "wayland", ""}, "", false},
    {"UsersOffscreenInX11Session", {"offscreen", "", "x11", ":0"}, "", false},
    {"UsersListInWaylandSession", {"wayland;xcb", "wayland-0", "wayland", ":0"}, "", false},
};

INSTANTIATE_TEST_SUITE_P(Environments, PlatformChoiceTable, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(PlatformChoiceEnvironment, ReadsEachVariableIntoItsOwnField)
{
    // Four different values, so that two swapped fields cannot pass.
    const EnvGuard platform("QT_QPA_PLATFORM", "minimal");
    const EnvGuard wayland("WAYLAND_DISPLAY", "wayland-7");
    const EnvGuard session("XDG_SESSION_TYPE", "wayland");
    const EnvGuard display("DISPLAY", ":7");
    const DisplayEnvironment env = DisplayEnvironment::ofProcess();
    EXPECT_EQ(env.qtPlatform, "minimal");
    EXPECT_EQ(env.waylandDisplay, "wayland-7");
    EXPECT_EQ(env.sessionType, "wayland");
    EXPECT_EQ(env.display, ":7");

    // Covers the earlier DISPLAY guard; locals are destroyed in reverse order, so this one ends
    // first.
    const EnvGuard noDisplay("DISPLAY", QByteArray());
    EXPECT_TRUE(DisplayEnvironment::ofProcess().display.isEmpty());
}

// The program itself, started where neither display exists: Qt names each platform it could
// not start, the first being the one the program asked for.
struct StartCase
{
    const char* name;
    QByteArrayList variables; // NAME=value, nothing else of this machine's environment
    QStringList args;
    // Platform that must come first in Qt's messages, not merely appear among them.
    const char* firstPlatform;
    // How many times the placement note must appear on standard error; 0 checks that the program
    // keeps quiet.
    int notes;
};

class PlatformChoiceStart : public ::testing::TestWithParam<StartCase>
{
};

TEST_P(PlatformChoiceStart, AsksQtForTheChosenPlatform)
{
    const StartCase& c = GetParam();
    QTemporaryDir dir; // HOME, configuration and runtime folder: no Wayland socket there
    ASSERT_TRUE(dir.isValid());
    // Starts empty, so the child inherits nothing that is not inserted here, above all no real
    // display of this machine.
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("QUORVIX_CONFIG_DIR"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    // A sanitizer build reads its options at program start, so they have to be carried over by
    // hand.
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(keep))
            env.insert(QLatin1String(keep), qEnvironmentVariable(keep));
    for (const QByteArray& v : c.variables) {
        // Split at the first equals sign, so a value may contain more of them: "DISPLAY=:qv-none"
        // gives DISPLAY and ":qv-none".
        const qsizetype eq = v.indexOf('=');
        env.insert(QString::fromUtf8(v.left(eq)), QString::fromUtf8(v.mid(eq + 1)));
    }
    QProcess p;
    p.setProgram(QStringLiteral(QV_BUILD_DIR "/quorvix"));
    p.setArguments(c.args);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start();
    ASSERT_TRUE(p.waitForStarted(60000));
    // A program that found a display would keep running. It is then killed and waited for, so that
    // the QProcess is not destroyed with a live child.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        FAIL() << "the program started on a display that should not exist";
    }
    const QByteArray errors = p.readAllStandardError();
    // Qt aborts when no platform starts, which is not a normal exit; counted as -1, a crash and an
    // error code both pass as failure.
    EXPECT_NE(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, 0);
    const qsizetype firstTried = errors.indexOf("platform plugin \"");
    // Must come before the comparison below: if no plugin were named, both searches would give -1
    // and compare equal.
    ASSERT_GE(firstTried, 0) << errors.constData();
    // Equal positions mean that the first plugin named is the expected one.
    EXPECT_EQ(errors.indexOf("platform plugin \"" + QByteArray(c.firstPlatform) + '"'), firstTried)
        << errors.constData();
    EXPECT_EQ(errors.count(kWaylandPlacementNote), c.notes) << errors.constData();
}

// None of the displays named here exists, so each start fails. In the second case the program
// makes no choice and Qt itself turns to wayland, with one note. The last two ask for wayland
// through the variable and through Qt's -platform option, and both override xcb without a note.
const StartCase kStartCases[] = {
    {"WaylandDesktopWithXWaylandRunsOnX",
     {"WAYLAND_DISPLAY=wayland-qv-none", "XDG_SESSION_TYPE=wayland", "DISPLAY=:qv-none"},
     {},
     "xcb",
     0},
    {"WaylandWithoutXDisplaySaysSoOnce",
     {"WAYLAND_DISPLAY=wayland-qv-none", "XDG_SESSION_TYPE=wayland"},
     {QStringLiteral("/i"), QStringLiteral("20")},
     "wayland",
     1},
    {"UsersPlatformVariableWins",
     {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-qv-none", "XDG_SESSION_TYPE=wayland",
      "DISPLAY=:qv-none"},
     {},
     "wayland",
     0},
    {"UsersPlatformSwitchWins",
     {"WAYLAND_DISPLAY=wayland-qv-none", "XDG_SESSION_TYPE=wayland", "DISPLAY=:qv-none"},
     {QStringLiteral("-platform"), QStringLiteral("wayland")},
     "wayland",
     0},
};

INSTANTIATE_TEST_SUITE_P(Program, PlatformChoiceStart, ::testing::ValuesIn(kStartCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
