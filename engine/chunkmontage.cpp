#include "engine/chunkmontage.h"

#include "engine/focusmeasure.h"
#include "platform/runtime/vberror.h"
#include "platform/runtime/vbnumber.h"
#include "platform/system/orderedbands.h"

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

namespace {

constexpr int kStartScore = -999999;
constexpr int kNoScoreInt = -99999;

// What one band needs besides its row: everything that stays the same for the whole run.
struct BandContext
{
    const PixelStore::Reader* source = nullptr;
    std::uint8_t* montageRow0 = nullptr; // montage store row 0 of slot 100
    std::ptrdiff_t montageStep = 0;      // from one montage store row to the next one up
    int mMaxX = 0, mMaxY = 0;
    int sMaxX = 0, sMaxY = 0, sMaxSlot = 0;
    bool canCopy = false;
    int inc = 1;
    int columns = 0;
    int firstRow = 0;
    int imageCount = 0;
    int verticalShift = 0;
    int method = -1;
    int originX = 0, originY = 0;
    const OffsetTable* offsets = nullptr;
    IgnoreMarks ignored{};
    // The last picture that is not ignored: the scorer's reported position after a chunk
    // is always the one it computed for that picture (0: none, the position stays 0, 0).
    int lastScored = 0;
    std::uint8_t* winners = nullptr; // per chunk, or null
};

// Per band: the best score so far of every chunk, its picture, and which picture's call had
// last reported the position the winner is copied with (0: the position carried in from the
// chunk before).
struct BandScratch
{
    std::vector<int> score;
    std::vector<int> best;
    std::vector<std::uint8_t> winner;
    std::vector<std::uint8_t> positionOf;
};

// The scores of chunks from .. to - 1 of a band on one picture: chunk k samples column
// c0 + k * inc of `row`. The method is a constant, so this is a plain arithmetic loop that
// the compiler vectorises.
template <int Method>
void scoreColumns(const std::uint8_t* __restrict row, int c0, int inc, int from, int to,
                  int* __restrict score)
{
    if (inc == 1) {
        // Neighbouring pixels: a known stride the compiler can load in whole vectors.
        const std::uint8_t* p = row + 3 * static_cast<std::ptrdiff_t>(c0);
        for (int k = from; k < to; ++k)
            score[k] = methodScore(Method, p[3 * k + 2], p[3 * k + 1], p[3 * k]);
        return;
    }
    for (int k = from; k < to; ++k) {
        const std::uint8_t* px = row + 3 * static_cast<std::ptrdiff_t>(c0 + k * inc);
        score[k] = methodScore(Method, px[2], px[1], px[0]);
    }
}

// Picture i becomes the winner of every chunk whose score it beats (ties keep the earlier).
void keepBetter(const int* __restrict score, int from, int to, std::uint8_t i, int* __restrict best,
                std::uint8_t* __restrict winner, std::uint8_t* __restrict positionOf)
{
    // Selections by mask rather than branches, so the loop runs on whole vectors.
    for (int k = from; k < to; ++k) {
        const int m = -static_cast<int>(score[k] > best[k]);
        best[k] = (score[k] & m) | (best[k] & ~m);
        winner[k] = static_cast<std::uint8_t>((i & m) | (winner[k] & ~m));
        positionOf[k] = static_cast<std::uint8_t>((i & m) | (positionOf[k] & ~m));
    }
}

// Scores one picture on every chunk of a band and keeps it where it beats the best so far.
// Chunk j samples column c0 + j * inc of `row` (null: a row outside the store, read as
// black); columns left of 0 score nothing, those right of lastColumn read as black.
template <int Method>
void scorePicture(const std::uint8_t* row, int c0, int inc, int columns, int lastColumn, int i,
                  BandScratch& b)
{
    int* score = b.score.data();
    // Chunks whose column lies left of 0, inside the row, and right of it.
    int left = 0;
    while (left < columns && c0 + left * inc < 0)
        ++left;
    int inside = left;
    if (row) {
        // Chunks 0 .. reach - 1 sample a column not right of lastColumn.
        const long long reach =
            lastColumn < c0 ? 0 : (static_cast<long long>(lastColumn) - c0) / inc + 1;
        inside = static_cast<int>(std::clamp<long long>(reach, left, columns));
    }
    std::fill(score, score + left, kNoScoreInt);
    if (inside > left)
        scoreColumns<Method>(row, c0, inc, left, inside, score);
    std::fill(score + inside, score + columns, methodScore(Method, 0, 0, 0));
    keepBetter(score, 0, columns, static_cast<std::uint8_t>(i), b.best.data(), b.winner.data(),
               b.positionOf.data());
}

using ScoreFn = void (*)(const std::uint8_t*, int, int, int, int, int, BandScratch&);
constexpr ScoreFn kScorers[kExposureMethodCount] = {
    scorePicture<0>, scorePicture<1>, scorePicture<2>, scorePicture<3>,
    scorePicture<4>, scorePicture<5>, scorePicture<6>};

// Band b of the run: scores its chunks on every picture, in picture order, as the scorer
// would one call at a time, and copies each chunk from its winner.
void runBand(const BandContext& c, int b, BandScratch& s)
{
    const int inc = c.inc;
    const int y0 = c.firstRow + b * inc;
    const int py = y0 + c.verticalShift;
    const int n = c.columns;
    s.score.resize(static_cast<std::size_t>(n));
    s.best.assign(static_cast<std::size_t>(n), kStartScore);
    s.winner.assign(static_cast<std::size_t>(n), 0);
    s.positionOf.assign(static_cast<std::size_t>(n), 0);

    // The position the scorer reported last: picture k's for the chunk at column x and
    // band position py.
    const auto positionX = [&](int k, int x) { return c.offsets->offsetX(k) - c.originX + x; };
    const auto positionY = [&](int k, int p) { return c.originY - c.offsets->offsetY(k) + p; };

    int lastReporting = 0; // the latest picture so far whose call reported a position
    for (int i = 1; i <= c.imageCount; ++i) {
        if (isIgnored(c.ignored, i)) {
            // Scores nothing and leaves the reported position as the call before left it.
            int* best = s.best.data();
            for (int j = 0; j < n; ++j)
                if (kNoScoreInt > best[j]) {
                    best[j] = kNoScoreInt;
                    s.winner[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(i);
                    s.positionOf[static_cast<std::size_t>(j)] =
                        static_cast<std::uint8_t>(lastReporting);
                }
            continue;
        }
        lastReporting = i;
        const int oy = positionY(i, py);
        const int c0 = positionX(i, 0);
        if (oy < 0 || c.method < 0) {
            // Off the picture's bottom edge, or no method: no score, the position reported.
            for (int j = 0; j < n; ++j)
                if (kNoScoreInt > s.best[static_cast<std::size_t>(j)]) {
                    s.best[static_cast<std::size_t>(j)] = kNoScoreInt;
                    s.winner[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(i);
                    s.positionOf[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(i);
                }
            continue;
        }
        const std::uint8_t* row = c.source->isSized() && i <= c.sMaxSlot && oy <= c.sMaxY
                                      ? c.source->row(oy, i)
                                      : nullptr;
        kScorers[c.method](row, c0, inc, n, c.sMaxX, i, s);
    }

    for (int j = 0; j < n; ++j) {
        const int x0 = j * inc;
        const int winner = s.winner[static_cast<std::size_t>(j)];
        if (c.winners)
            c.winners[static_cast<std::size_t>(b) * static_cast<std::size_t>(n) +
                      static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(winner);
        if (winner < 1 || winner > c.sMaxSlot || !c.canCopy)
            continue;
        int bx = 0, by = 0;
        if (const int k = s.positionOf[static_cast<std::size_t>(j)]; k > 0) {
            bx = positionX(k, x0);
            by = positionY(k, py);
        } else if (c.lastScored > 0 && (j > 0 || b > 0)) {
            // Carried in from the chunk before: its last scored picture's call.
            bx = positionX(c.lastScored, j > 0 ? x0 - inc : (n - 1) * inc);
            by = positionY(c.lastScored, j > 0 ? py : py - inc);
        }
        const int dx = bx - x0;
        const int dy = by - y0;
        const int xa = std::max(x0, -dx);
        const int xb = std::min({x0 + inc - 1, c.mMaxX, c.sMaxX - dx});
        const int ya = std::max({y0, -dy, 0});
        const int yb = std::min({y0 + inc - 1, c.mMaxY, c.sMaxY - dy});
        if (xa > xb || ya > yb)
            continue;
        const std::size_t bytes = 3 * static_cast<std::size_t>(xb - xa + 1);
        for (int y = ya; y <= yb; ++y)
            std::memcpy(c.montageRow0 + c.montageStep * y + 3 * static_cast<std::ptrdiff_t>(xa),
                        c.source->row(y + dy, winner) + 3 * static_cast<std::ptrdiff_t>(xa + dx),
                        bytes);
    }
}

} // namespace

ChunkRunResult runChunkMontage(ModulePoint& pixels, const ChunkRun& run,
                               const PreviewRowSink& onPreviewRow, bool recordWinners)
{
    if (run.increment < 1)
        throw VbError(kErrInvalidCall);
    if (!pixels.montagePixels().isSized())
        throw VbError(kErrSubscript);

    const int inc = run.increment;
    PixelStore& montage = pixels.montagePixels();
    // The bands run on other threads while this one yields: they read and write through
    // these, which keep the rows they had, whatever a yield does to the stores.
    const PixelStore::Reader source = std::as_const(pixels).sourcePixels().reader();
    const PixelStore::Writer made = montage.writer(ModulePoint::kFirstMontageSlot);
    const ChunkGrid grid = chunkGrid(montage.maxY(), run.montageWidth, run.montageHeight, inc);

    ChunkRunResult result;
    for (long long x0 = 0; x0 <= grid.columnLimit; x0 += inc)
        ++result.columns;
    for (long long y0 = grid.firstRow; y0 <= grid.rowLimit; y0 += inc)
        ++result.bands;
    if (recordWinners)
        result.winners.assign(
            static_cast<std::size_t>(result.columns) * static_cast<std::size_t>(result.bands), 0);

    BandContext c;
    c.source = &source;
    c.montageRow0 = made.row0;
    c.montageStep = made.step;
    c.mMaxX = montage.maxX();
    c.mMaxY = montage.maxY();
    c.sMaxX = source.maxX();
    c.sMaxY = source.maxY();
    c.sMaxSlot = source.maxSlot();
    c.canCopy = source.isSized();
    c.inc = inc;
    c.columns = result.columns;
    c.firstRow = grid.firstRow;
    c.imageCount = std::min(run.imageCount, OffsetTable::kSlots - 1);
    c.verticalShift = run.verticalShift;
    c.method = firstMethod(run.methodFlags);
    c.originX = run.offsets.originX;
    c.originY = run.offsets.originY;
    c.offsets = &run.offsets;
    c.ignored = run.ignored;
    for (int i = 1; i <= c.imageCount; ++i)
        if (!isIgnored(c.ignored, i))
            c.lastScored = i;
    c.winners = recordWinners ? result.winners.data() : nullptr;

    // Bands cover disjoint montage rows and only read the source store, so they are scored
    // and copied on all cores; the preview takes them in order, each as soon as it is done.
    PixelStore& preview = pixels.previewPixels();
    int lastPreviewRow = -999;
    OrderedBands bands(result.bands, [&c](int b) {
        thread_local BandScratch scratch;
        runBand(c, b, scratch);
    });
    for (int b = 0; b < result.bands; ++b) {
        bands.waitFor(b);
        const int y0 = grid.firstRow + b * inc;
        // One preview row per band, from the band's bottom row.
        if (!preview.isSized())
            continue;
        const int pMaxX = preview.maxX(), pMaxY = preview.maxY();
        const float fx = factorOf(pMaxX, c.mMaxX);
        const float fy = factorOf(pMaxY, c.mMaxY);
        const int row = previewRowOf(y0, fy);
        if (row == lastPreviewRow)
            continue;
        if (row >= 0 && row <= pMaxY && y0 <= c.mMaxY && fx > 0) {
            std::uint8_t* out = preview.row(row, 0);
            const std::uint8_t* in = c.montageRow0 + c.montageStep * y0;
            for (int p = 0; p <= pMaxX; ++p) {
                const int mx = std::clamp(
                    static_cast<int>(roundHalfEven(static_cast<float>(p) / fx)), 0, c.mMaxX);
                std::memcpy(out + 3 * std::size_t(p), in + 3 * std::size_t(mx), 3);
            }
        }
        lastPreviewRow = row;
        if (onPreviewRow)
            onPreviewRow(row);
    }
    return result;
}
