/*
 * Connects the caption and visibility rules of WindowMenuLists to the real menu actions. Both a
 * refresh and a removal read the actions into plain entries, let the rule change those, and write
 * them back. A refresh also collects the state of the picture and montage windows, whereas a
 * removal needs only the caption of the window that goes.
 */
#include "shell/windowmenus.h"

#include "output/picturewindows.h"
#include "platform/forms/menus.h"
#include "shell/formmontage.h"
#include "shell/windowmenulists.h"

#include <QAction>
#include <vector>

namespace {

using namespace WindowMenuLists;

std::vector<WindowMenuEntry> readEntries(QAction* const* items, int count)
{
    std::vector<WindowMenuEntry> entries(count);
    for (int i = 0; i < count; ++i)
        entries[i] = {menuCaption(items[i]), isMenuVisible(items[i])};
    return entries;
}

void writeEntries(QAction* const* items, const std::vector<WindowMenuEntry>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // An unchanged caption is not set again; visibility is written every time.
        if (menuCaption(items[i]) != entries[i].caption)
            setMenuCaption(items[i], entries[i].caption, true);
        setMenuVisible(items[i], entries[i].visible);
    }
}

void removeFrom(QAction* const* items, int count, const QString& caption)
{
    std::vector<WindowMenuEntry> entries = readEntries(items, count);
    if (removeEntry(entries, caption))
        writeEntries(items, entries);
}

} // namespace

void refreshWindowMenus()
{
    FormMontage& fm = formMontage();

    // Slot 0 is left out, so slot s lands at index s - 1.
    std::vector<ListedWindow> sources(kPictureWindowSlots - 1);
    for (int s = 1; s < kPictureWindowSlots; ++s)
        sources[s - 1] = {pictureWindowCaption(s), pictureWindowVisible(s)};
    // Starting at mnuWindow[1] makes entry 0 stand for menu item 1. The current captions are read
    // first because the rebuild leaves those of hidden entries as they are.
    std::vector<WindowMenuEntry> sourceEntries = readEntries(&fm.mnuWindow[1], kSourceEntries);
    rebuildSourceList(sourceEntries, sources);
    writeEntries(&fm.mnuWindow[1], sourceEntries);

    std::vector<ListedWindow> extras(kMontageWindowSlots);
    for (int w = 0; w < kMontageWindowSlots; ++w)
        extras[w] = {montageWindowCaption(w), montageWindowVisible(w)};
    std::vector<WindowMenuEntry> resultEntries = readEntries(fm.mnuWindow2.data(), kResultEntries);
    rebuildResultList(resultEntries, {mainMontageWindowCaption(), mainMontageWindowVisible()},
                      extras, previewWindowVisible());
    writeEntries(fm.mnuWindow2.data(), resultEntries);
}

void removeSourceWindowEntry(const QString& caption)
{
    if (FormMontage* fm = formMontageIfLoaded())
        removeFrom(&fm->mnuWindow[1], kSourceEntries, caption);
}

void removeResultWindowEntry(const QString& caption)
{
    // The range stops at entry 8, so a removal neither searches nor changes entry 9.
    if (FormMontage* fm = formMontageIfLoaded())
        removeFrom(fm->mnuWindow2.data(), kResultRange, caption);
}

void removePreviewWindowEntry()
{
    // Finds the entry because rebuildResultList writes this same constant as its caption.
    removeResultWindowEntry(kPreviewCaption);
}
