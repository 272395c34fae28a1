#pragma once

#include <QString>

// The shared window tables: the source windows, the main montage and originating-image
// windows with their extra slots, the preview window, the offset status strip and the spare
// source window that only layout scaling uses.
//
// A slot's window is created on first use, in its design state, and its Load handler runs
// once; the accessors below that return a reference create it. The "...Loaded", "...Caption"
// and "...Visible" readers never create anything: a slot without a window reads as its design
// caption and as hidden. Unloading runs the window's Unload handler, returns it to its design
// state and hides it; the object itself stays until the program ends, so a handler still on
// the stack (a yield, a message box) never sees it deleted.

// The window classes come with the tables, so a caller can use what an accessor returns.
#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formpreview.h"
#include "output/formused.h"
#include "shell/formstatus.h"

inline constexpr int kPictureWindowSlots = 31; // pictureWindows(0..30); slot 0 never has a picture
inline constexpr int kMontageWindowSlots = 8;  // montageWindows(0..7)
inline constexpr int kUsedWindowSlots = 8;     // usedWindows(0..7)

// The store slot of the main montage window; extra montage window w uses 100 + w.
inline constexpr int kMainMontageStoreSlot = 100;

// Design captions, what an unloaded slot reads as.
QString pictureDesignCaption(); // "Original Image"
QString montageDesignCaption(); // "Montage Brisquel"
QString usedDesignCaption();    // " Dominant image used for the Montage"
QString previewDesignCaption(); // "Preview"

// --- pictureWindows ------------------------------------------------------------------------
FormPicture& pictureWindow(int slot); // 0..30; VbError 9 outside
bool pictureWindowLoaded(int slot);
QString pictureWindowCaption(int slot);
bool pictureWindowVisible(int slot);
void unloadPictureWindow(int slot); // nothing when not loaded

// The spare source window scaled at start-up; none of the table's windows.
FormPicture& spareSourceWindow();
bool spareSourceWindowLoaded();

// --- main montage window and montageWindows -------------------------------------------------
FormMontagePicture& mainMontageWindow();
bool mainMontageWindowLoaded();
QString mainMontageWindowCaption();
bool mainMontageWindowVisible();
void unloadMainMontageWindow();

FormMontagePicture& montageWindow(int slot); // 0..7; VbError 9 outside
bool montageWindowLoaded(int slot);
QString montageWindowCaption(int slot);
bool montageWindowVisible(int slot);
void unloadMontageWindow(int slot);

// --- main originating-image window and usedWindows ------------------------------------------
FormUsed& mainUsedWindow();
bool mainUsedWindowLoaded();
QString mainUsedWindowCaption();
bool mainUsedWindowVisible();
void unloadMainUsedWindow();

FormUsed& usedWindow(int slot); // 0..7; VbError 9 outside
bool usedWindowLoaded(int slot);
QString usedWindowCaption(int slot);
bool usedWindowVisible(int slot);
void unloadUsedWindow(int slot);

// --- preview window -------------------------------------------------------------------------
FormPreview& previewWindow();
bool previewWindowLoaded();
bool previewWindowVisible();
void unloadPreviewWindow();

// --- offset status strip --------------------------------------------------------------------
FormStatus& statusStrip();
bool statusStripLoaded();
bool statusStripVisible();
void unloadStatusStrip();

// Every window of the tables, destroyed; for tests between cases and for program end (no
// Unload handler runs).
void destroyPictureWindows();
