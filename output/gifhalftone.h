#pragma once

#include <QRgb>
#include <array>
#include <cstdint>

// The fixed table a picture of more than 8 bits per pixel is reduced to: five levels per
// primary (0, 64, 128, 192, 255), entry 25 * b + 5 * g + r with red varying fastest, then
// 131 black entries. Each primary maps to its nearest level on its own, which on this grid
// is the nearest table colour; ties go to the darker level, and black always to entry 0,
// so every index lies below 125.
class GifHalftone
{
public:
    static constexpr int kColours = 125;
    static constexpr std::array<int, 5> kLevels{0, 64, 128, 192, 255};

    // The 256 entries as red, green, blue bytes, in file order.
    static std::array<std::uint8_t, 768> createHalftoneTable();

    // The level (0 to 4) nearest to a primary's value.
    static int level(int value) { return s_level[static_cast<std::uint8_t>(value)]; }

    static std::uint8_t index(int red, int green, int blue)
    {
        return static_cast<std::uint8_t>(level(red) + 5 * level(green) + 25 * level(blue));
    }

    // One row of 32-bit pixels (alpha ignored) to indices.
    static void mapRow(const QRgb* pixels, int width, std::uint8_t* out);
    // One row of red, green, blue bytes to indices.
    static void mapRowRgb888(const std::uint8_t* pixels, int width, std::uint8_t* out);

private:
    static const std::array<std::uint8_t, 256> s_level;
};
