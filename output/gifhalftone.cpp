/*
 * Reduces true-colour pixels to indices into a fixed table of 125 colours. The nearest level for
 * each of the 256 primary values is worked out at compile time, then scaled by 1, 5 and 25 for
 * red, green and blue. The row functions just add three such parts, and createHalftoneTable lays
 * out its entries by the same weights, so the two must change together.
 */
#include "output/gifhalftone.h"

namespace {

constexpr std::array<std::uint8_t, 256> makeLevels()
{
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (int l = 1; l < 5; ++l) {
            const int d = v - GifHalftone::kLevels[l];
            const int db = v - GifHalftone::kLevels[best];
            // The strict comparison keeps the darker level on a tie: 32 is equally far from 0 and
            // 64 and stays at level 0, while 33 goes to level 1.
            if (d * d < db * db)
                best = l;
        }
        t[v] = static_cast<std::uint8_t>(best);
    }
    return t;
}

// Index contributions per primary, so a pixel costs three look-ups and two additions.
constexpr std::array<std::uint8_t, 256> scaled(std::array<std::uint8_t, 256> t, int factor)
{
    for (auto& v : t)
        v = static_cast<std::uint8_t>(v * factor);
    return t;
}

constexpr auto kLevelOf = makeLevels();
constexpr auto kRedPart = kLevelOf;
constexpr auto kGreenPart = scaled(kLevelOf, 5);
constexpr auto kBluePart = scaled(kLevelOf, 25);

} // namespace

const std::array<std::uint8_t, 256> GifHalftone::s_level = kLevelOf;

std::array<std::uint8_t, 768> GifHalftone::createHalftoneTable()
{
    // Zero filling supplies the black entries from 125 on, which the loops never reach.
    std::array<std::uint8_t, 768> t{};
    for (int b = 0; b < 5; ++b)
        for (int g = 0; g < 5; ++g)
            for (int r = 0; r < 5; ++r) {
                const int i = 25 * b + 5 * g + r;
                t[3 * i] = static_cast<std::uint8_t>(kLevels[r]);
                t[3 * i + 1] = static_cast<std::uint8_t>(kLevels[g]);
                t[3 * i + 2] = static_cast<std::uint8_t>(kLevels[b]);
            }
    return t;
}

void GifHalftone::mapRow(const QRgb* pixels, int width, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x) {
        const QRgb p = pixels[x];
        // Red 255, green 128, blue 64 have levels 4, 2 and 1, giving 4 + 10 + 25 = 39.
        out[x] = static_cast<std::uint8_t>(kRedPart[(p >> 16) & 0xFF] +
                                           kGreenPart[(p >> 8) & 0xFF] + kBluePart[p & 0xFF]);
    }
}

void GifHalftone::mapRowRgb888(const std::uint8_t* pixels, int width, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x, pixels += 3)
        out[x] = static_cast<std::uint8_t>(kRedPart[pixels[0]] + kGreenPart[pixels[1]] +
                                           kBluePart[pixels[2]]);
}
