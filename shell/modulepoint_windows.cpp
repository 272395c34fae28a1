/*
 * Forwards the pixel commands to the window captures and paintings, and keeps no state of its own.
 */
#include "shell/modulepoint_windows.h"

#include "output/formmontagepicture.h"
#include "output/formpreview.h"
#include "output/picturewindows.h"
#include "output/pixelcapture.h"
#include "platform/runtime/vberror.h"

PictureBox& mainMontagePictureBox()
{
    return *mainMontageWindow().PictureFile;
}

PictureBox& previewPictureBox()
{
    return *previewWindow().PicturePreview;
}

void LoadPixels(int mode)
{
    // The mode is settled before a capture starts, so an invalid one raises its error with the
    // pixel stores still untouched.
    if (mode == 0)
        loadPixelsFromWindows();
    else if (mode == 1)
        loadMethodPixelsFromWindows();
    else
        throw VbError(kErrInvalidCall);
}

void LoadPixelsForMontage()
{
    loadPixelsFromWindows(true);
}

void LoadPreviewPixels()
{
    loadPreviewPixelsFromWindow();
}

void DrawMontagePixels()
{
    drawMontagePixelsToWindow();
}

void DrawPreviewPixels()
{
    drawPreviewPixelsToWindow();
}
