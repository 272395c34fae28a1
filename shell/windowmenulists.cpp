/*
 * Works out what the Window menu shows, on caption and visibility data that the caller owns and
 * passes as spans. A rebuild fills entries from the listed windows and hides the rest, while a
 * removal closes the gap one window leaves. Hidden entries keep their old captions, so visibility
 * alone tells whether an entry is in use.
 */
#include "shell/windowmenulists.h"

namespace WindowMenuLists {

void rebuildSourceList(std::span<WindowMenuEntry> entries, std::span<const ListedWindow> windows)
{
    std::size_t next = 0;
    for (const ListedWindow& w : windows) {
        if (!w.visible)
            continue;
        if (next == entries.size())
            return; // full: the list keeps the first twelve
        entries[next].caption = w.caption;
        entries[next].visible = true;
        ++next;
    }
    for (; next < entries.size(); ++next)
        entries[next].visible = false;
}

void rebuildResultList(std::span<WindowMenuEntry> entries, const ListedWindow& mainMontage,
                       std::span<const ListedWindow> extras, bool previewVisible)
{
    if (entries.empty())
        return;
    // Entry 0 is reserved for the main montage window: when that is hidden the entry is hidden
    // too, and the extras still start at entry 1.
    entries[0].visible = mainMontage.visible;
    if (mainMontage.visible)
        entries[0].caption = mainMontage.caption;

    std::size_t next = 1;
    auto fill = [&](const QString& caption) {
        if (next >= entries.size())
            return;
        entries[next].caption = caption;
        entries[next].visible = true;
        ++next;
    };
    for (const ListedWindow& w : extras)
        if (w.visible)
            fill(w.caption);
    if (previewVisible)
        fill(kPreviewCaption);
    // Every entry after the last filled one is hidden, the spare last entry too, so it
    // never keeps a stale caption from an earlier rebuild.
    for (; next < entries.size(); ++next)
        entries[next].visible = false;
}

bool removeEntry(std::span<WindowMenuEntry> range, const QString& caption)
{
    std::size_t i = 0;
    while (i < range.size() && range[i].caption != caption)
        ++i;
    if (i == range.size())
        return false;
    // With A, B and C visible and a hidden entry after them, removing A copies B and C up one
    // place, then hides the third entry, which still reads C.
    for (; i + 1 < range.size(); ++i) {
        if (!range[i + 1].visible) {
            range[i].visible = false;
            return true;
        }
        range[i].caption = range[i + 1].caption;
    }
    // Reached when no hidden entry follows the match: the last entry is then either the match
    // itself or a duplicate of the one above.
    range.back().visible = false;
    return true;
}

int findByCaption(std::span<const ListedWindow> windows, const QString& caption)
{
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (windows[i].caption == caption)
            return static_cast<int>(i);
    return -1;
}

} // namespace WindowMenuLists
