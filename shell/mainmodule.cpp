/*
 * Keeps a single shared MainModule, fills its window measurements from the platform's metrics as
 * 16-bit values, and can put it back to its initial state.
 */
#include "shell/mainmodule.h"

#include "platform/forms/screeninfo.h"
#include "platform/forms/windowmetrics.h"

#include <cmath>

void MainModule::takeWindowMetrics()
{
    const WindowMetrics& wm = windowMetrics();
    captionHeight = static_cast<std::int16_t>(wm.captionHeight);
    dlgFrameHeight = static_cast<std::int16_t>(wm.dlgFrameHeight);
    frameHeight = static_cast<std::int16_t>(wm.frameHeight);
    menuHeight = static_cast<std::int16_t>(wm.menuHeight);
    // Rounded first because the cast alone would cut the fraction off, turning 14.99 into 14.
    twipsPerPixel = static_cast<std::int16_t>(std::nearbyint(screenInfo().twipsPerPixelX));
}

MainModule& mainModule()
{
    static MainModule module;
    return module;
}

void resetMainModule()
{
    // Assigns over the existing object, so references already taken from mainModule stay valid and
    // see the reset values.
    mainModule() = MainModule{};
}
