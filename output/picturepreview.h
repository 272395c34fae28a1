#pragma once

#include <span>

class PixelStore;

// "Show Preview of this Picture" of the source and montage windows: a whole store block,
// margin included, stretched by nearest neighbour onto the whole preview store, bottom row
// onto bottom row, drawn row by row into the preview window.

// One preview row y from store row storeRow of a slot; columns[x] is the store column of
// preview column x. Raises VbError 9 for a slot or row the store does not hold.
void fillPreviewRow(PixelStore& preview, const PixelStore& store, int slot, int y,
                    std::span<const int> columns, int storeRow);

// The whole preview from a slot, calling drawRow after each row when it is given.
template <class DrawRow>
void fillPreview(PixelStore& preview, const PixelStore& store, int slot, DrawRow&& drawRow);

// Source window slot k (1 to imageCount; other slots show nothing): capture after the
// preview window is shown.
void showSourcePreview(int k);

// A montage window's store slot: 100 captures everything (the main window), 100 + w the
// method windows; captured before the preview window is shown.
void showMontagePreview(int storeSlot);

// ---------------------------------------------------------------------------------------------

#include "engine/pixelstore.h"
#include "output/previewscale.h"

template <class DrawRow>
void fillPreview(PixelStore& preview, const PixelStore& store, int slot, DrawRow&& drawRow)
{
    const std::vector<int> columns = previewIndexMap(preview.maxX(), store.maxX(), true);
    const std::vector<int> rows = previewIndexMap(preview.maxY(), store.maxY(), false);
    for (int y = 0; y <= preview.maxY(); ++y) {
        fillPreviewRow(preview, store, slot, y, columns, rows[static_cast<std::size_t>(y)]);
        drawRow();
    }
}
