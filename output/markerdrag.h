#pragma once

#include <cstdint>
#include <optional>

// The target marker's drag arithmetic, apart from any window, so it can be tested as a table.
// Positions are picture pixels from the picture's top-left corner, as the circles hold them.

struct ShapeBox
{
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct DragDelta
{
    std::int16_t dx = 0;
    std::int16_t dy = 0;
};

inline constexpr std::int16_t kNoDrag = -999;

// Mouse buttons as the handlers receive them (MouseMove passes the sum of those held).
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// True when a press at (x, y) lies in the armed square: closer than the outer circle's size
// to the inner circle's top-left corner, both comparisons strict.
bool markerArmHit(float x, float y, const ShapeBox& outer, const ShapeBox& inner);

// A press on the picture, any button, shown marker or not: arms the drag when it hits.
void armMarkerDrag(std::int16_t& dragX, std::int16_t& dragY, float x, float y,
                   const ShapeBox& outer, const ShapeBox& inner);

// The step a move makes, or nothing when the move does not drag (not the left button
// alone, or no drag armed).
std::optional<DragDelta> markerDragStep(std::int16_t dragX, std::int16_t dragY, int buttons,
                                        float x, float y);

// Remembers the move's position as the drag's last one, rounded as the arming rounds.
void recordDragPosition(std::int16_t& dragX, std::int16_t& dragY, float x, float y);

inline ShapeBox movedBy(const ShapeBox& s, DragDelta d)
{
    return {s.left + d.dx, s.top + d.dy, s.width, s.height};
}
