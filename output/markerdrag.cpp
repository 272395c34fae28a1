/*
 * Decides whether a press arms the target marker's drag and turns later moves into whole-pixel
 * steps, with the last position kept by the caller.
 */
#include "output/markerdrag.h"

#include "platform/runtime/vbnumber.h"

#include <cmath>

bool markerArmHit(float x, float y, const ShapeBox& outer, const ShapeBox& inner)
{
    // With an outer width of 20 and inner.left at 100, x hits between 80 and 120, both ends
    // excluded.
    return std::fabs(x - inner.left) < outer.width && std::fabs(y - inner.top) < outer.height;
}

void armMarkerDrag(std::int16_t& dragX, std::int16_t& dragY, float x, float y,
                   const ShapeBox& outer, const ShapeBox& inner)
{
    if (markerArmHit(x, y, outer, inner))
        recordDragPosition(dragX, dragY, x, y);
}

std::optional<DragDelta> markerDragStep(std::int16_t dragX, std::int16_t dragY, int buttons,
                                        float x, float y)
{
    // Only dragX is tested for the unarmed mark.
    if (buttons != kLeftButton || dragX == kNoDrag)
        return std::nullopt;
    return DragDelta{cint(x - dragX), cint(y - dragY)};
}

void recordDragPosition(std::int16_t& dragX, std::int16_t& dragY, float x, float y)
{
    dragX = cint(x);
    dragY = cint(y);
}
