#pragma once

// The pixel module's captures and paintings, fed from the windows: the engine's stores know
// pictures, not windows; these read the picture boxes of the window tables.

// LoadPixels(0): the main montage window into slot 100 and source pictures 1 to imageCount,
// with the picture-size check (its messages are shown once the capture is done, so no
// picture is held across a message box). With montageInPlace, for a run about to make the
// montage anew in the main montage window's cleared picture, slot 100 becomes that picture's
// own memory where its layout allows, so the run writes the window's picture itself.
void loadPixelsFromWindows(bool montageInPlace = false);

// LoadPixels(1): the extra montage windows 0 to 6 that exist and hold a montage into slots
// 100 to 106, with the bounds of the last full capture; the other slots keep what they hold.
void loadMethodPixelsFromWindows();

// LoadPreviewPixels: sizes the preview store to the preview window's picture and reads it.
void loadPreviewPixelsFromWindow();

// DrawPreviewPixels / DrawMontagePixels: paint the store into the window's persistent
// picture and show it (the preview: unless show is false, for a caller that shows it itself).
void drawPreviewPixelsToWindow(bool show = true);
void drawMontagePixelsToWindow();
