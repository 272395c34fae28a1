#include "engine/chunkmontage.h"

#include "engine/focusmeasure.h"
#include "platform/runtime/vberror.h"
#include "platform/runtime/vbnumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

int roundedLimit(float v)
{
    return static_cast<int>(roundHalfEven(static_cast<double>(v) - 1.0));
}

// The factor from montage rows or columns to preview ones, from the stores' upper bounds.
float factorOf(int previewMax, int montageMax)
{
    return montageMax > 0 ? static_cast<float>(previewMax) / static_cast<float>(montageMax) : 0.0f;
}

// Pictures whose scoring reads are fetched ahead: every picture of a series (at most 30).
constexpr int kMaxPrefetchPictures = 32;

} // namespace

ChunkGrid chunkGrid(int montageMaxY, float montageWidth, float montageHeight, int increment)
{
    ChunkGrid g;
    g.increment = increment;
    const int rows = roundedLimit(montageHeight); // H - 1
    g.firstRow = std::max(0, montageMaxY - rows);
    g.rowLimit = g.firstRow + rows;
    g.columnLimit = roundedLimit(montageWidth);
    return g;
}

std::vector<int> previewRowSequence(int montageMaxY, int previewMaxY, float montageHeight,
                                    int increment)
{
    std::vector<int> rows;
    if (increment < 1)
        return rows;
    const ChunkGrid g = chunkGrid(montageMaxY, 1, montageHeight, increment);
    const float fy = factorOf(previewMaxY, montageMaxY);
    int last = -999;
    for (long long y0 = g.firstRow; y0 <= g.rowLimit; y0 += increment) {
        const int row = previewRowOf(static_cast<int>(y0), fy);
        if (row != last) {
            rows.push_back(row);
            last = row;
        }
    }
    return rows;
}

ChunkRunResult runChunkMontage(ModulePoint& pixels, const ChunkRun& run,
                               const PreviewRowSink& onPreviewRow, bool recordWinners)
{
    if (run.increment < 1)
        throw VbError(kErrInvalidCall);
    if (!pixels.montagePixels().isSized())
        throw VbError(kErrSubscript);

    const int inc = run.increment;
    const ChunkGrid grid =
        chunkGrid(pixels.montagePixels().maxY(), run.montageWidth, run.montageHeight, inc);

    ChunkRunResult result;
    for (long long x0 = 0; x0 <= grid.columnLimit; x0 += inc)
        ++result.columns;
    for (long long y0 = grid.firstRow; y0 <= grid.rowLimit; y0 += inc)
        ++result.bands;
    if (recordWinners)
        result.winners.assign(
            static_cast<std::size_t>(result.columns) * static_cast<std::size_t>(result.bands), 0);

    FocusContext ctx;
    ctx.pixels = &pixels;
    ctx.methodFlags = run.methodFlags;
    ctx.ignored = run.ignored;
    ctx.offsets = &run.offsets;
    const int originX = run.offsets.originX;
    const int originY = run.offsets.originY;

    // The scorer's out values carry over from call to call, as the position an ignored
    // winner is copied with.
    int outX = 0, outY = 0;
    float score = 0;
    int bx = 0, by = 0;
    int lastPreviewRow = -999;
    std::size_t chunkIndex = 0;

    // A band is scored whole before it is copied, and copied row by row: the copies then
    // run along the rows of the montage and of each picture in order, instead of jumping
    // between rows chunk by chunk. The chunks of a band cover disjoint pixels and read only
    // the source store, so the order of the copies changes nothing.
    struct ChunkCopy
    {
        const std::uint8_t* from; // the winner's pixel (xa + dx, y + dy) of the band's row y
        std::size_t at;           // byte offset of column xa in a montage row
        std::size_t bytes;
        int ya, yb;
    };
    std::vector<ChunkCopy> copies;
    copies.reserve(static_cast<std::size_t>(result.columns));

    for (long long band = grid.firstRow; band <= grid.rowLimit; band += inc) {
        const int y0 = static_cast<int>(band);
        // Bounds and rows are read afresh after every yield.
        PixelStore& montage = pixels.montagePixels();
        const PixelStore& source = std::as_const(pixels).sourcePixels();
        const int mMaxX = montage.maxX(), mMaxY = montage.maxY();
        const int sMaxX = source.maxX(), sMaxY = source.maxY(), sMaxSlot = source.maxSlot();
        const bool canCopy = montage.isSized() && source.isSized();

        // The scorer reads one pixel per picture and chunk along one row of each picture;
        // those reads are asked for a few chunks ahead, so they do not wait on memory one by
        // one. Chunks of a few pixels read along the rows closely enough without.
        constexpr int kAhead = 8;
        std::array<const std::uint8_t*, kMaxPrefetchPictures> scoreRows{};
        std::array<int, kMaxPrefetchPictures> scoreColumn{};
        const int prefetched = inc >= 4 ? std::min(run.imageCount, kMaxPrefetchPictures) : 0;
        for (int i = 1; i <= prefetched; ++i) {
            const int sy = originY - run.offsets.offsetY(i) + y0 + run.verticalShift;
            if (source.isSized() && i <= sMaxSlot && sy >= 0 && sy <= sMaxY) {
                scoreRows[static_cast<std::size_t>(i - 1)] = source.row(sy, i);
                scoreColumn[static_cast<std::size_t>(i - 1)] = run.offsets.offsetX(i) - originX;
            }
        }

        copies.clear();
        for (long long col = 0; col <= grid.columnLimit; col += inc) {
            const int x0 = static_cast<int>(col);
            for (int i = 0; i < prefetched; ++i) {
                const int sx = scoreColumn[static_cast<std::size_t>(i)] + x0 + kAhead * inc;
                if (scoreRows[static_cast<std::size_t>(i)] && sx >= 0 && sx <= sMaxX)
                    __builtin_prefetch(scoreRows[static_cast<std::size_t>(i)] + 3 * sx);
            }
            float best = -999999.0f;
            int winner = 0;
            for (int i = 1; i <= run.imageCount; ++i) {
                gotFocusMeasure(ctx, x0, y0 + run.verticalShift, originX, originY, outX, outY,
                                score, i, i);
                if (score > best) {
                    winner = i;
                    best = score;
                    bx = outX;
                    by = outY;
                }
            }
            if (recordWinners)
                result.winners[chunkIndex++] = static_cast<std::uint8_t>(winner);

            if (winner < 1 || winner > sMaxSlot || !canCopy)
                continue;
            const int dx = bx - x0;
            const int dy = by - y0;
            const int xa = std::max(x0, -dx);
            const int xb = std::min({x0 + inc - 1, mMaxX, sMaxX - dx});
            const int ya = std::max({y0, -dy, 0});
            const int yb = std::min({y0 + inc - 1, mMaxY, sMaxY - dy});
            if (xa > xb || ya > yb)
                continue;
            // Row y of the chunk comes from source row y + dy: `from` is kept for row ya and
            // stepped by whole source rows.
            copies.push_back({source.row(ya + dy, winner) + 3 * std::size_t(xa + dx),
                              3 * std::size_t(xa), 3 * static_cast<std::size_t>(xb - xa + 1), ya,
                              yb});
        }
        const std::size_t sourceRow = source.rowBytes();
        for (int y = y0; y <= y0 + inc - 1 && y <= mMaxY; ++y) {
            if (y < 0)
                continue;
            std::uint8_t* out = montage.row(y, ModulePoint::kFirstMontageSlot);
            for (const ChunkCopy& c : copies)
                if (y >= c.ya && y <= c.yb)
                    std::memcpy(out + c.at, c.from + sourceRow * std::size_t(y - c.ya), c.bytes);
        }

        // One preview row per band, from the band's bottom row.
        PixelStore& preview = pixels.previewPixels();
        if (!preview.isSized() || !montage.isSized())
            continue;
        const int pMaxX = preview.maxX(), pMaxY = preview.maxY();
        const float fx = factorOf(pMaxX, mMaxX);
        const float fy = factorOf(pMaxY, mMaxY);
        const int row = previewRowOf(y0, fy);
        if (row == lastPreviewRow)
            continue;
        if (row >= 0 && row <= pMaxY && y0 <= mMaxY && fx > 0) {
            std::uint8_t* out = preview.row(row, 0);
            const std::uint8_t* in = montage.row(y0, ModulePoint::kFirstMontageSlot);
            for (int p = 0; p <= pMaxX; ++p) {
                const int mx = std::clamp(
                    static_cast<int>(roundHalfEven(static_cast<float>(p) / fx)), 0, mMaxX);
                std::memcpy(out + 3 * std::size_t(p), in + 3 * std::size_t(mx), 3);
            }
        }
        lastPreviewRow = row;
        if (onPreviewRow)
            onPreviewRow(row);
    }
    return result;
}
