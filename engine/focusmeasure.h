#pragma once

#include "engine/exposuremethod.h"
#include "engine/ignoremarks.h"
#include "engine/modulepoint.h"
#include "engine/offsettable.h"

class QObject;

// Score of a picture that does not compete: ignored, sampled off its left or bottom edge, or
// no method chosen. It still beats the chunk loop's start value, and every real score beats it.
constexpr float kNoScore = -99999.0f;

// What the scorer reads besides its arguments: the pixel stores, the run's copy of the method
// marks, the ignore marks and the offset table.
struct FocusContext
{
    const ModulePoint* pixels = nullptr;
    MethodFlags methodFlags{};
    IgnoreMarks ignored{};
    const OffsetTable* offsets = nullptr;
};

// Scores montage position (px, py) (x from the left, y from the store's bottom row) on picture
// img2 with picture img's ignore mark and offset. score is always written; outX and outY are
// written unless picture img is ignored, and also when the position falls off the picture's
// left or bottom edge. Positions right of or above the store read as black.
inline void gotFocusMeasure(const FocusContext& ctx, int px, int py, int originX, int originY,
                            int& outX, int& outY, float& score, int img, int img2) noexcept
{
    score = kNoScore;
    if (isIgnored(ctx.ignored, img))
        return;
    const int offX = ctx.offsets ? ctx.offsets->offsetX(img) : 0;
    const int offY = ctx.offsets ? ctx.offsets->offsetY(img) : 0;
    outX = offX - originX + px;
    outY = originY - offY + py;
    if (outX < 0 || outY < 0)
        return;
    const int method = firstMethod(ctx.methodFlags);
    if (method < 0 || !ctx.pixels)
        return;
    const ModulePoint& m = *ctx.pixels;
    int r = 0, g = 0, b = 0;
    if (method <= 3) {
        r = m.PointRed(outX, outY, img2);
        g = m.PointGreen(outX, outY, img2);
        b = m.PointBlue(outX, outY, img2);
    } else if (method == 4) {
        r = m.PointRed(outX, outY, img2);
    } else if (method == 5) {
        g = m.PointGreen(outX, outY, img2);
    } else {
        b = m.PointBlue(outX, outY, img2);
    }
    score = static_cast<float>(methodScore(method, r, g, b));
}

// The smoothing hook of a montage window (index 999 for the main one; manual -1 from a menu
// item, 0 after a run). It changes nothing.
void smoothMontage(QObject* montageWindow, QObject* usedWindow, int index, int manual);
