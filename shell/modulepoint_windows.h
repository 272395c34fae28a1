#pragma once

#include <QString>

class PictureBox;

// The pixel module's procedures as the windows call them: each finds the picture boxes it
// reads or paints (the main montage window, the source windows, the extra montage windows,
// the preview) and hands their images to the engine's stores. Failures reach the caller's
// handler.

// 0: the full capture (main montage into slot 100, the source pictures 1 to imageCount, with
// the picture-size check on pass 0 outside an increment evaluation); 1: the extra montage
// windows 0 to 6 into slots 100 to 106. VbError 5 for any other mode.
void LoadPixels(int mode);
void LoadPreviewPixels();
// Slot 100 into the main montage window's picture; the preview store into the preview
// picture. Neither makes the window repaint.
void DrawMontagePixels();
void DrawPreviewPixels();

// The picture boxes these procedures use.
PictureBox& mainMontagePictureBox();
PictureBox& previewPictureBox();
