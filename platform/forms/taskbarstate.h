#pragma once

class QWindow;

// Keeps an owned window out of the taskbar, as the original platform does for every window
// that has an owner. On X11 that is the window manager state "skip taskbar", which the window
// manager drops whenever the window is withdrawn, so it is set again before every map. Other
// platforms have no such state (Wayland compositors leave transient windows out anyway):
// there it does nothing.
void leaveTaskbar(QWindow* window);
