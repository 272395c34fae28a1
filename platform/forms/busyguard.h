#pragma once

#include <functional>
#include <optional>

// Keeps the long commands (series load, montage run, comparison, search, project load and
// the previews that recapture the stores) from being started again by the user while one
// of them is running: they yield to the message loop, so a menu click could otherwise
// start a second run over the same stores.
//
// Only the user's starts are checked: wire guarded menu items and buttons through
// runFromUser() (or tryEnterFromUser()). A command that calls another one directly (the
// montage run reloading the series, the project reader running a montage) just calls it;
// the inner call holds the guard too, nesting counted.
class BusyGuard
{
public:
    // An inner entry: always succeeds, nests.
    BusyGuard();
    ~BusyGuard();
    BusyGuard(BusyGuard&& other) noexcept;
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    BusyGuard& operator=(BusyGuard&&) = delete;

    // A start by the user: empty while a guarded command is running.
    static std::optional<BusyGuard> tryEnterFromUser();

    // Runs the command when nothing is running; false when the start was ignored.
    static bool runFromUser(const std::function<void()>& command);

    static bool isBusy();
    static int depth();

    // Tests only: forget any count left by a test that failed mid-command.
    static void resetForTests();

private:
    bool m_active = true;
};

// A slot for QObject::connect that ignores the click while busy:
//   connect(action, &QAction::triggered, this, guardedSlot([this] { mnuLoad_Click(); }));
template <typename F> auto guardedSlot(F f)
{
    return [f = std::move(f)]() mutable { BusyGuard::runFromUser(f); };
}
