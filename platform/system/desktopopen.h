#pragma once

#include <QString>
#include <sys/types.h>

// A local file handed to the desktop's program for its type, and how that went as far as
// can be told. The desktop's opener (xdg-open) runs as a child of the program, so one that
// finds no program for the file, or fails, is seen ending with a failure. Without xdg-open
// the file goes to Qt's opener, which can only say whether it started one. The refusals of
// shellOpen apply; while a shell hook is set the request goes to it, as shellOpen's would.
class DesktopOpen
{
public:
    enum class State {
        Running, // the opener has not ended (xdg-open may run the program itself till it ends)
        Opened,  // it ended well, or the request was taken
        Failed,  // refused, not started, or it ended with a failure
    };

    explicit DesktopOpen(const QString& path);
    // An opener still running is left to run and reaped later: it may be the editor itself.
    ~DesktopOpen();
    DesktopOpen(const DesktopOpen&) = delete;
    DesktopOpen& operator=(const DesktopOpen&) = delete;

    // Looks without waiting.
    State state();
    // Waits at most `ms` of real time for the opener to end, then looks (tests).
    State waitForEnd(int ms);

private:
    pid_t m_pid = -1;
    State m_state = State::Failed;
};
