#pragma once

#include <QString>

class PictureBox;

// The pixel module's procedures under the names the commands use, over the captures and
// paintings of the window tables (output/pixelcapture.h). Failures reach the caller's
// handler.

// 0: the full capture (main montage into slot 100, the source pictures 1 to imageCount, with
// the picture-size check on pass 0 outside an increment evaluation); 1: the extra montage
// windows 0 to 6 into slots 100 to 106. VbError 5 for any other mode.
void LoadPixels(int mode);
// LoadPixels(0) for a montage run: slot 100 is the main montage window's cleared picture
// itself where its layout allows (one buffer for both), so painting it back costs nothing.
void LoadPixelsForMontage();
void LoadPreviewPixels();
// Slot 100 into the main montage window's picture; the preview store into the preview
// picture.
void DrawMontagePixels();
void DrawPreviewPixels();

// The picture boxes these procedures use.
PictureBox& mainMontagePictureBox();
PictureBox& previewPictureBox();
