#pragma once

#include <array>
#include <cstdint>

// Per source slot the x and y of the target marker's centre, in picture pixels from the
// picture's top-left corner, with their extremes and the display-area origin.
struct OffsetTable
{
    static constexpr int kSlots = 31;

    std::array<std::array<std::int16_t, 2>, kSlots> imageOffsets{};
    std::int16_t minOffsetX = 999;
    std::int16_t maxOffsetX = 0;
    std::int16_t minOffsetY = 999;
    std::int16_t maxOffsetY = 0;
    std::int16_t originX = 0;
    std::int16_t originY = 0;

    int offsetX(int slot) const noexcept
    {
        return slot >= 0 && slot < kSlots ? imageOffsets[static_cast<std::size_t>(slot)][0] : 0;
    }
    int offsetY(int slot) const noexcept
    {
        return slot >= 0 && slot < kSlots ? imageOffsets[static_cast<std::size_t>(slot)][1] : 0;
    }
};
