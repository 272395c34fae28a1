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
[[gnu::always_inline]] inline void gotFocusMeasure(const FocusContext& ctx, int px, int py,
                                                   int originX, int originY, int& outX, int& outY,
                                                   float& score, int img, int img2) noexcept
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
    // One bounds test for the three channels; outside the store they read 0.
    const std::uint8_t* p = ctx.pixels->PointPixel(outX, outY, img2);
    const int r = p ? p[2] : 0;
    const int g = p ? p[1] : 0;
    const int b = p ? p[0] : 0;
    score = static_cast<float>(methodScore(method, r, g, b));
}

// The smoothing hook of a montage window (index 999 for the main one; manual -1 from a menu
// item, 0 after a run). It changes nothing.
void smoothMontage(QObject* montageWindow, QObject* usedWindow, int index, int manual);
