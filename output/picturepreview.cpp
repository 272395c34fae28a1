/*
 * Copies one block of a pixel store into the preview store and shows it in the preview window
 * while it fills. The source and montage commands run their steps inside runPreview, which turns a
 * failure into a message naming the last stage set. Both need the window shown before the preview
 * store is loaded from it, and that load before the rows are filled. They differ in when the store
 * itself is captured: after the window is shown for a source picture, before it for a montage.
 */
#include "output/picturepreview.h"

#include "engine/modulepoint.h"
#include "output/formpreview.h"
#include "output/picturewindows.h"
#include "output/pixelcapture.h"
#include "platform/forms/doevents.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/runtime/stage.h"
#include "platform/runtime/vberror.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/windowmenus.h"

#include <cstring>

// Throws before touching memory when a store is unsized or the slot or a row is out of range. Of
// columns only the length is checked, so its entries must already lie within 0 to store.maxX(), as
// the clamp in previewIndexMap ensures. Pixels are 3 bytes each: preview column 2 with columns[2]
// = 5 copies bytes 15 to 17 of the store row to bytes 6 to 8.
void fillPreviewRow(PixelStore& preview, const PixelStore& store, int slot, int y,
                    std::span<const int> columns, int storeRow)
{
    if (!store.isSized() || !preview.isSized() || slot < store.firstSlot() ||
        slot > store.maxSlot() || storeRow < 0 || storeRow > store.maxY() || y < 0 ||
        y > preview.maxY() || columns.size() < static_cast<std::size_t>(preview.maxX()) + 1)
        throw VbError(kErrSubscript);
    std::uint8_t* out = preview.row(y, preview.firstSlot());
    const std::uint8_t* in = store.row(storeRow, slot);
    for (int x = 0; x <= preview.maxX(); ++x) {
        const int c = columns[static_cast<std::size_t>(x)];
        std::memcpy(out + 3 * static_cast<std::size_t>(x), in + 3 * static_cast<std::size_t>(c), 3);
    }
}

namespace {

void showPreviewWindow()
{
    FormPreview& preview = previewWindow();
    preview.PicturePreview->cls();
    preview.PicturePreview->refresh();
    preview.showModeless(&formMontage());
}

// The callback runs after each filled row, so the picture is seen growing; rows not reached yet
// show what the preview store held before.
void drawStoreIntoPreview(const PixelStore& store, int slot)
{
    ModulePoint& pm = pixelModule();
    fillPreview(pm.previewPixels(), store, slot, [] { drawPreviewPixelsToWindow(); });
}

void finishPreview()
{
    doEvents();
    previewWindow().raise();
    refreshWindowMenus();
}

// The command has no handler of its own in the original; a failure of the capture here
// gets the generic message instead of ending the program.
template <class Body> void runPreview(const char* procName, Body&& body)
{
    // Declared outside the try block, so the handlers can still read the last number the body
    // assigned.
    Stage stage(QString::fromLatin1(procName));
    try {
        body(stage);
    } catch (const ProgramEnding&) {
        // Passed on unchanged: program end must not become an error message.
        throw;
    } catch (const VbError& e) {
        showGenericError(e.number(), e.description(), stage.value(), stage.procName());
    } catch (const std::exception& e) {
        const VbError v = asVbError(e);
        showGenericError(v.number(), v.description(), stage.value(), stage.procName());
    }
}

} // namespace

void showSourcePreview(int k)
{
    // Only a picture of the loaded series has a block in the source store.
    if (k < 1 || k > mainModule().imageCount)
        return;
    runPreview("mnuShowPreview", [k](Stage& stage) {
        stage = 2;
        showPreviewWindow();
        doEvents();
        stage = 3;
        loadPixelsFromWindows();
        loadPreviewPixelsFromWindow();
        stage = 5;
        drawStoreIntoPreview(pixelModule().sourcePixels(), k);
        stage = 6;
        finishPreview();
    });
}

void showMontagePreview(int storeSlot)
{
    // Slot 107 (the eighth extra window) lies beyond the store; nothing fills that window.
    if (storeSlot < ModulePoint::kFirstMontageSlot || storeSlot > ModulePoint::kLastMontageSlot)
        return;
    runPreview("mnuShowPreview2", [storeSlot](Stage& stage) {
        stage = 1;
        // The full capture fills slot 100 from the main window; a slot such as 103 needs the
        // method capture, which reads extra window 3.
        if (storeSlot == kMainMontageStoreSlot)
            loadPixelsFromWindows();
        else
            loadMethodPixelsFromWindows();
        stage = 2;
        showPreviewWindow();
        doEvents();
        stage = 3;
        loadPreviewPixelsFromWindow();
        stage = 5;
        drawStoreIntoPreview(pixelModule().montagePixels(), storeSlot);
        stage = 6;
        finishPreview();
    });
}
