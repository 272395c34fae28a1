/*
 * Keeps one ScreenInfo for the whole process in an optional that is filled on demand. screenInfo()
 * reads the primary screen when it is empty; a value set beforehand takes the place of that read.
 */
#include "platform/forms/screeninfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <optional>

namespace {
std::optional<ScreenInfo>& current()
{
    static std::optional<ScreenInfo> info;
    return info;
}

ScreenInfo readPrimaryScreen()
{
    ScreenInfo info;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the struct's defaults stand, and screenInfo() keeps returning them until a
    // reset or a new value.
    if (!screen)
        return info;
    const QSize size = screen->size();
    info.widthPixels = size.width();
    info.heightPixels = size.height();
    // A twip is 1/1440 inch; Qt's logical DPI is the one that widget sizes follow.
    const double dpiX = screen->logicalDotsPerInchX();
    const double dpiY = screen->logicalDotsPerInchY();
    // At 96 dpi this gives 15 twips per pixel, at 144 dpi 10.
    if (dpiX > 0)
        info.twipsPerPixelX = std::nearbyint(1440.0 / dpiX);
    if (dpiY > 0)
        info.twipsPerPixelY = std::nearbyint(1440.0 / dpiY);
    if (info.twipsPerPixelX < 1)
        info.twipsPerPixelX = 1;
    if (info.twipsPerPixelY < 1)
        info.twipsPerPixelY = 1;
    info.colorDepth = screen->depth();
    return info;
}
} // namespace

const ScreenInfo& screenInfo()
{
    auto& info = current();
    if (!info)
        info = readPrimaryScreen();
    return *info;
}

void setScreenInfo(const ScreenInfo& info)
{
    current() = info;
}

void resetScreenInfo()
{
    current().reset();
}
