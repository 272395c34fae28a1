#pragma once

// The screen as the window code sees it: read once from the primary screen, or injected
// (tests use 1024 x 768 pixels at 15 twips per pixel).
struct ScreenInfo
{
    int widthPixels = 1024;
    int heightPixels = 768;
    double twipsPerPixelX = 15.0;
    double twipsPerPixelY = 15.0;
    int colorDepth = 24;

    double widthTwips() const { return widthPixels * twipsPerPixelX; }
    double heightTwips() const { return heightPixels * twipsPerPixelY; }

    // The design screen the windows were laid out for.
    static ScreenInfo designScreen() { return ScreenInfo{}; }
};

// The screen in use: the injected one, or the primary screen read on first use.
const ScreenInfo& screenInfo();
void setScreenInfo(const ScreenInfo& info);
// Forget an injected screen; the next screenInfo() reads the real one again.
void resetScreenInfo();
