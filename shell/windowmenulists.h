#pragma once

#include <QString>
#include <span>

// The two lists of the Window menu as plain data, so the rebuild and removal rules can be
// checked without windows. An entry is linked to its window only by its caption.
struct WindowMenuEntry
{
    QString caption = QStringLiteral("Window");
    bool visible = false;
};

struct ListedWindow
{
    QString caption;
    bool visible = false;
};

namespace WindowMenuLists {

inline constexpr int kSourceEntries = 12; // mnuWindow(1..12)
inline constexpr int kResultEntries = 10; // mnuWindow2(0..9)
inline constexpr int kResultRange = 9;    // entries 0..8 take part in a removal
inline const QString kPreviewCaption = QStringLiteral("Preview");

// Source list: the visible source windows in slot order fill the entries from the first;
// the thirteenth visible window and the ones after it are not listed.
void rebuildSourceList(std::span<WindowMenuEntry> entries, std::span<const ListedWindow> windows);

// Result list: entry 0 the main montage window; from entry 1 the visible extra montage
// windows in slot order, then "Preview" when the preview window is visible.
void rebuildResultList(std::span<WindowMenuEntry> entries, const ListedWindow& mainMontage,
                       std::span<const ListedWindow> extras, bool previewVisible);

// A closing window takes its entry out: the first entry with its caption; the visible
// entries below move up one place and the last visible one disappears. False when no
// entry carries the caption.
bool removeEntry(std::span<WindowMenuEntry> range, const QString& caption);

// Index of the first window with the caption, or -1.
int findByCaption(std::span<const ListedWindow> windows, const QString& caption);

} // namespace WindowMenuLists
