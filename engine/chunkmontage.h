#pragma once

#include "engine/exposuremethod.h"
#include "engine/ignoremarks.h"
#include "engine/modulepoint.h"
#include "engine/offsettable.h"
#include "platform/runtime/vbnumber.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// Everything a chunk run reads besides the pixel stores. The offset table is a copy: the run
// keeps no reference into shared state across its yields.
struct ChunkRun
{
    float montageWidth = 0;  // W
    float montageHeight = 0; // H
    int increment = 1;       // chunk edge in pixels, at least 1
    int imageCount = 0;
    int verticalShift = 0;
    MethodFlags methodFlags{};
    IgnoreMarks ignored{};
    OffsetTable offsets; // with the origin
};

// The chunk grid in montage store coordinates. Rows are counted from the store's bottom row;
// the grid starts at the bottom row of the montage picture, which lies above the store's
// padding when H is not a multiple of 4:
//
//   store row maxY      +---------+   top band: partial chunks
//                       |         |
//   firstRow + inc      |---------|
//   firstRow            |---------|   first band, the picture's bottom rows
//   0 .. firstRow - 1   |/padding/|   never scored
struct ChunkGrid
{
    int firstRow = 0;    // montageMaxY + 1 - H (0 when H fills the store)
    int rowLimit = 0;    // last row a band may start on
    int columnLimit = 0; // last column a chunk may start on
    int increment = 1;
};

ChunkGrid chunkGrid(int montageMaxY, float montageWidth, float montageHeight, int increment);

// The preview row that a band starting on montage store row y0 fills.
inline int previewRowOf(int y0, float fy) noexcept
{
    return static_cast<int>(roundHalfEven(static_cast<float>(y0) * fy));
}

// The preview rows the bands fill, in order: one per band whose row differs from the last.
std::vector<int> previewRowSequence(int montageMaxY, int previewMaxY, float montageHeight,
                                    int increment);

// Called after each new preview row has been filled into the preview store: paint the preview
// and yield. It may throw to end the run.
using PreviewRowSink = std::function<void(int previewRow)>;

struct ChunkRunResult
{
    int columns = 0; // chunks per band
    int bands = 0;
    // Winning picture per chunk, band by band from the bottom, left to right (0: no copy);
    // filled only when asked for.
    std::vector<std::uint8_t> winners;
};

// The chunk loop over the captured stores: every chunk is scored on every picture and copied
// from the best one (ties keep the lower picture number) into montage slot 100, and the
// preview grows one row per band. Raises VbError 5 for an increment below 1 and 9 when the
// montage store has not been captured. Allocates nothing per chunk.
//
// The bands are scored and copied on the picture threads; onPreviewRow runs on the calling
// thread, band by band in order, as each band is done, while later bands go on. They work on
// the stores as they were when the loop started, kept alive however a yield changes them.
ChunkRunResult runChunkMontage(ModulePoint& pixels, const ChunkRun& run,
                               const PreviewRowSink& onPreviewRow, bool recordWinners = false);
