#pragma once

#include <QByteArray>

// The variables that decide which of Qt's platforms the program starts on. An empty value
// stands for an unset variable, as Qt itself reads them.
struct DisplayEnvironment
{
    QByteArray qtPlatform;     // QT_QPA_PLATFORM: the user's own choice
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray display;        // DISPLAY: an X display, XWayland's in a Wayland session

    static DisplayEnvironment ofProcess();
};

struct PlatformChoice
{
    QByteArray platform; // the platform to ask Qt for; empty leaves Qt's own choice
    bool placementUpToCompositor = false; // the program starts on Wayland
};

// The program places every window itself, docks one to another's edge and keeps owned
// windows above their owner; a Wayland client can do none of that. In a Wayland session
// with XWayland the program therefore runs on X. A platform the user named always stands.
PlatformChoice choosePlatform(const DisplayEnvironment& env);

// What standard error says, once, when the program starts on Wayland.
extern const char* const kWaylandPlacementNote;
