#pragma once

#include <QString>

// The main window's " Window " menu: the source-window list (mnuWindow(1..12)) and the
// result-window list (mnuWindow2(0..9): main montage, extra montages, "Preview").

// Rebuilds both lists from the windows that are visible now. Creates no window.
void refreshWindowMenus();

// The removal rule, run by a window's own unload: the first entry with the window's caption
// goes, the entries below it move up one place. Nothing happens when no entry carries it,
// or when the main window is not loaded.
void removeSourceWindowEntry(const QString& caption); // a source window, entries 1..12
void removeResultWindowEntry(const QString& caption); // a montage window, entries 0..8
void removePreviewWindowEntry();                      // "Preview", entries 0..8
