/*
 * Takes a snapshot of four environment variables and derives the platform choice from it. The
 * decision reads nothing but the snapshot, so it can be run for any combination of values.
 */
#include "shell/platformchoice.h"

#include <QtGlobal>

DisplayEnvironment DisplayEnvironment::ofProcess()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"),
            qgetenv("DISPLAY")};
}

const char* const kWaylandPlacementNote =
    "Quorvix: there is no X display (DISPLAY is not set), so it runs on Wayland, where window "
    "placement is up to the compositor: windows may not appear where the program places them, "
    "or not at all. With XWayland running and DISPLAY set, it runs on X as designed.\n";

PlatformChoice choosePlatform(const DisplayEnvironment& env)
{
    // This comes first, so even a named "wayland" returns with placementUpToCompositor false.
    if (!env.qtPlatform.isEmpty())
        return {};
    const bool wayland = !env.waylandDisplay.isEmpty() || env.sessionType == "wayland";
    if (!wayland)
        return {};
    if (!env.display.isEmpty())
        return {"xcb", false};
    return {{}, true};
}
