#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <map>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

// A private X session for the end-to-end benchmarks: Xvfb with openbox, a connection that
// sees every top-level window map and unmap with the moment it was told of it, and input
// sent through the XTEST extension as a user's keyboard and mouse would.
class XSession
{
public:
    using Clock = std::chrono::steady_clock;

    struct Window
    {
        QString title;
        bool mapped = false;
        Clock::time_point mappedAt{};
        Clock::time_point unmappedAt{};
    };

    // Starts Xvfb on display `display` (a number; -1: one the server picks), with a screen of
    // QV_BENCH_SCREEN (default 1024x768), and openbox on it. Throws std::runtime_error when
    // either cannot be started.
    explicit XSession(int display);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    QString display() const { return m_display; }
    QSize screenSize() const { return m_screen; }

    // Handles the events that have arrived, waiting at most `seconds` for the first.
    void pump(double seconds);
    // Waits until a window whose title starts with `prefix` is mapped after `since`; throws
    // after `timeout` seconds. Returns the window and when its map was seen.
    std::pair<xcb_window_t, Clock::time_point> waitForMap(const QString& prefix,
                                                          Clock::time_point since, double timeout);
    // A window is mapped whose title starts with `prefix`, mapped after `since`.
    bool isMappedSince(const QString& prefix, Clock::time_point since);

    // The mapped windows with a title.
    std::vector<xcb_window_t> mappedWindows();
    // Asks the window manager to move a window's frame to (x, y).
    void moveWindow(xcb_window_t window, int x, int y);
    // The window's inside (without the frame) in screen coordinates.
    QRect clientRect(xcb_window_t window);

    void moveMouse(int x, int y);
    // Presses and releases the left button where the mouse is; returns when the requests
    // have gone to the server.
    void click();
    void key(const char* keysym); // one key, e.g. "Escape", "Return", "ctrl+a" (xdotool)
    // Presses and releases one key through XTEST at once (no helper process in between).
    static constexpr unsigned kReturn = 0xff0d;
    void keyFast(unsigned keysym);
    void type(const QString& text);

private:
    void handle(xcb_generic_event_t* e);
    void watch(xcb_window_t w);
    QString titleOf(xcb_window_t w);
    void xdotool(const QStringList& args);

    QProcess m_server;
    QProcess m_wm;
    QString m_display;
    QSize m_screen{1024, 768};
    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_netWmName = 0;
    xcb_atom_t m_utf8 = 0;
    std::map<xcb_window_t, Window> m_windows;
};
