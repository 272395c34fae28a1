#pragma once

#include <QMargins>
#include <optional>

class QWindow;

// What a form asks the window system for each time it is shown, besides its size: the kind of
// window, the window it belongs to, whether it stays out of the taskbar and whether its
// position is the program's own.
//
// Owned windows are announced as ordinary windows rather than dialogs. Window managers pull a
// dialog wholly onto the screen (openbox moves one taller than the screen to the top), so a
// picture window placed to hang past the bottom edge would cover the main window's controls.
// An ordinary window whose position the program gave is left where it was put, also when it
// reaches past the screen's right or bottom edge, and as a transient of its owner it still
// stays above it and is minimised with it.
struct WindowRequest
{
    enum class Kind {
        AsQtWrites, // a window type of Qt's that none of ours takes: left as Qt describes it
        Normal,     // _NET_WM_WINDOW_TYPE_NORMAL
        Utility,    // _NET_WM_WINDOW_TYPE_UTILITY: tool windows
    };
    Kind kind = Kind::AsQtWrites;
    // No frame: the hint KDE's window manager reads for that is kept after the kind.
    bool frameless = false;
    // The window it stays above and is minimised with (WM_TRANSIENT_FOR), none for the main
    // window. Qt writes it for a window with a transient parent of its dialog or tool type.
    const QWindow* owner = nullptr;
    // Out of the taskbar (_NET_WM_STATE_SKIP_TASKBAR), as every owned window is.
    bool skipTaskbar = false;
    // The position is the program's (WM_NORMAL_HINTS with USPosition, which Qt writes for a
    // window the program has moved): window managers keep such a position as it is; they place
    // a window without it, or with only PPosition, where they like.
    bool programPosition = false;

    friend bool operator==(const WindowRequest&, const WindowRequest&) = default;
};

// Writes the kind and the taskbar state before the window is mapped. On X11 through the libxcb
// that Qt's platform plugin has loaded; on other platforms it does nothing (Wayland compositors
// place windows themselves and leave transient windows out of the taskbar).
void applyWindowRequest(QWindow* window, const WindowRequest& request);

// The frame the window manager will put around the window, asked of it before the window is
// first mapped (_NET_REQUEST_FRAME_EXTENTS), with the properties the window has now. None when
// the platform or the window manager does not tell it.
std::optional<QMargins> frameBeforeMap(QWindow* window);

// Sends the window's present geometry to the window system once more, as the same request the
// toolkit has just made for it.
void repeatGeometryRequest(QWindow* window);
