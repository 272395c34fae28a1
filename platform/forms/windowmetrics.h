#pragma once

// Heights of the window decorations in pixels, as the original reads them from the system
// once at start-up, plus twips per pixel. Read from the style on first use, or injected.
struct WindowMetrics
{
    int captionHeight = 18;
    int dlgFrameHeight = 3;
    int frameHeight = 4; // also the width of a sizing side border
    int menuHeight = 19;
    int twipsPerPixel = 15;

    // The values tests inject: a classic desktop at 15 twips per pixel.
    static WindowMetrics testMetrics() { return WindowMetrics{}; }
};

const WindowMetrics& windowMetrics();
void setWindowMetrics(const WindowMetrics& metrics);
void resetWindowMetrics();
