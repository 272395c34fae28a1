/*
 * Keeps the shared set of window slots and gives named access to it. The functions reach it
 * through tables(), which builds the set on the first call. Accessors that return a reference go
 * through get() and so may create a window, while the loaded, caption and visible readers only
 * look at the slot. For numbered windows, a number outside the table raises an error in the
 * accessors and unloaders but reads as false or an empty caption in the readers.
 */
#include "output/picturewindows.h"

#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formpreview.h"
#include "output/formused.h"
#include "platform/forms/windowslot.h"
#include "platform/runtime/vberror.h"
#include "shell/formstatus.h"

#include <array>
#include <memory>

namespace {

// Slots built by default need no extra argument for their window. The montage slots get their own
// factories because FormMontagePicture takes its number: -1 for the main window, 0 to 7 for the
// extra ones.
struct Tables
{
    Tables()
    {
        mainMontage =
            WindowSlot<FormMontagePicture>([] { return std::make_unique<FormMontagePicture>(-1); });
        // w is captured by value, so each factory keeps its own number for a window that may be
        // created long after this loop has ended.
        for (int w = 0; w < kMontageWindowSlots; ++w)
            montage[static_cast<std::size_t>(w)] = WindowSlot<FormMontagePicture>(
                [w] { return std::make_unique<FormMontagePicture>(w); });
    }

    std::array<WindowSlot<FormPicture>, kPictureWindowSlots> picture;
    WindowSlot<FormPicture> spare;
    WindowSlot<FormMontagePicture> mainMontage;
    std::array<WindowSlot<FormMontagePicture>, kMontageWindowSlots> montage;
    WindowSlot<FormUsed> mainUsed;
    std::array<WindowSlot<FormUsed>, kUsedWindowSlots> used;
    WindowSlot<FormPreview> preview;
    WindowSlot<FormStatus> status;
};

// Immortal on purpose: widgets must go before the application object, so static
// destruction never touches them; destroyPictureWindows() empties the tables at the end.
Tables& tables()
{
    static Tables* const t = new Tables();
    return *t;
}

// For callers that need a real slot. The size comes from the array type, so the check follows the
// table: with 31 source slots, 30 passes and 31 throws.
template <class T, std::size_t N>
WindowSlot<T>& slotAt(std::array<WindowSlot<T>, N>& table, int slot)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= N)
        throw VbError(kErrSubscript);
    return table[static_cast<std::size_t>(slot)];
}

// For the readers: a number outside the table gives null instead of an exception, so asking about
// a window can never fail on its number.
template <class T, std::size_t N>
const WindowSlot<T>* slotIfValid(const std::array<WindowSlot<T>, N>& table, int slot)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= N)
        return nullptr;
    return &table[static_cast<std::size_t>(slot)];
}

} // namespace

// The design captions come from static functions of the window classes, so asking for one creates
// no window.
QString pictureDesignCaption()
{
    return FormPicture::designCaption();
}
QString montageDesignCaption()
{
    return FormMontagePicture::designCaption();
}
QString usedDesignCaption()
{
    return FormUsed::designCaption();
}
QString previewDesignCaption()
{
    return FormPreview::designCaption();
}

// --- pictureWindows ---------------------------------------------------------------------------
FormPicture& pictureWindow(int slot)
{
    return slotAt(tables().picture, slot).get();
}
bool pictureWindowLoaded(int slot)
{
    const auto* s = slotIfValid(tables().picture, slot);
    return s && s->isLoaded();
}
// An empty text means the number is outside the table; a valid slot without a window still answers
// with its design caption.
QString pictureWindowCaption(int slot)
{
    const auto* s = slotIfValid(tables().picture, slot);
    return s ? s->caption() : QString();
}
bool pictureWindowVisible(int slot)
{
    const auto* s = slotIfValid(tables().picture, slot);
    return s && s->isVisible();
}
// Unlike the readers, this throws for a number outside the table.
void unloadPictureWindow(int slot)
{
    slotAt(tables().picture, slot).unload();
}

// This slot stands outside the numbered table, so loops over source windows 0 to 30 do not meet
// it.
FormPicture& spareSourceWindow()
{
    return tables().spare.get();
}
bool spareSourceWindowLoaded()
{
    return tables().spare.isLoaded();
}

// --- montage windows ---------------------------------------------------------------------------
FormMontagePicture& mainMontageWindow()
{
    return tables().mainMontage.get();
}
bool mainMontageWindowLoaded()
{
    return tables().mainMontage.isLoaded();
}
QString mainMontageWindowCaption()
{
    return tables().mainMontage.caption();
}
bool mainMontageWindowVisible()
{
    return tables().mainMontage.isVisible();
}
void unloadMainMontageWindow()
{
    tables().mainMontage.unload();
}

// The slot number is also the number the window was built with, so montageWindow(3) gives the
// window made with 3.
FormMontagePicture& montageWindow(int slot)
{
    return slotAt(tables().montage, slot).get();
}
bool montageWindowLoaded(int slot)
{
    const auto* s = slotIfValid(tables().montage, slot);
    return s && s->isLoaded();
}
QString montageWindowCaption(int slot)
{
    const auto* s = slotIfValid(tables().montage, slot);
    return s ? s->caption() : QString();
}
bool montageWindowVisible(int slot)
{
    const auto* s = slotIfValid(tables().montage, slot);
    return s && s->isVisible();
}
void unloadMontageWindow(int slot)
{
    slotAt(tables().montage, slot).unload();
}

// --- originating-image windows ------------------------------------------------------------------
FormUsed& mainUsedWindow()
{
    return tables().mainUsed.get();
}
bool mainUsedWindowLoaded()
{
    return tables().mainUsed.isLoaded();
}
QString mainUsedWindowCaption()
{
    return tables().mainUsed.caption();
}
bool mainUsedWindowVisible()
{
    return tables().mainUsed.isVisible();
}
void unloadMainUsedWindow()
{
    tables().mainUsed.unload();
}

// Follows the same rules as the montage table: this creates on first use and throws outside 0 to
// 7, while the readers below do neither.
FormUsed& usedWindow(int slot)
{
    return slotAt(tables().used, slot).get();
}
bool usedWindowLoaded(int slot)
{
    const auto* s = slotIfValid(tables().used, slot);
    return s && s->isLoaded();
}
QString usedWindowCaption(int slot)
{
    const auto* s = slotIfValid(tables().used, slot);
    return s ? s->caption() : QString();
}
bool usedWindowVisible(int slot)
{
    const auto* s = slotIfValid(tables().used, slot);
    return s && s->isVisible();
}
void unloadUsedWindow(int slot)
{
    slotAt(tables().used, slot).unload();
}

// --- preview and status strip -------------------------------------------------------------------
FormPreview& previewWindow()
{
    return tables().preview.get();
}
bool previewWindowLoaded()
{
    return tables().preview.isLoaded();
}
bool previewWindowVisible()
{
    return tables().preview.isVisible();
}
void unloadPreviewWindow()
{
    tables().preview.unload();
}

FormStatus& statusStrip()
{
    return tables().status.get();
}
bool statusStripLoaded()
{
    return tables().status.isLoaded();
}
bool statusStripVisible()
{
    return tables().status.isVisible();
}
void unloadStatusStrip()
{
    tables().status.unload();
}

// Destroys the windows in the reverse of the order in which Tables declares them. The slots
// themselves stay, since the tables are never deleted, but a reference obtained earlier from an
// accessor is dangling afterwards. At program end this must run while the application object still
// exists.
void destroyPictureWindows()
{
    Tables& t = tables();
    t.status.destroy();
    t.preview.destroy();
    for (auto& s : t.used)
        s.destroy();
    t.mainUsed.destroy();
    for (auto& s : t.montage)
        s.destroy();
    t.mainMontage.destroy();
    t.spare.destroy();
    for (auto& s : t.picture)
        s.destroy();
}
