#include "engine/seamscore.h"

#include "engine/chunkmontage.h"
#include "platform/runtime/vberror.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

int roundedLimit(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// The colour distance of two pixels, each read as black outside the store.
double distance(const std::uint8_t* p, const std::uint8_t* q) noexcept
{
    static constexpr std::uint8_t kBlack[3] = {0, 0, 0};
    if (!p)
        p = kBlack;
    if (!q)
        q = kBlack;
    const int db = p[0] - q[0];
    const int dg = p[1] - q[1];
    const int dr = p[2] - q[2];
    return std::sqrt(static_cast<double>(dr * dr + dg * dg + db * db));
}

// Adds in double precision and keeps the total in single, as every addition rounds.
void accumulate(float& total, double sample) noexcept
{
    total = static_cast<float>(static_cast<double>(total) + sample);
}

} // namespace

float seamScore(const PixelStore& montage, int slot, float montageWidth, float montageHeight,
                int increment)
{
    const int inc = increment;
    if (inc < 1)
        return 0.0f;
    const int firstRow = chunkGrid(montage.maxY(), montageWidth, montageHeight, inc).firstRow;
    const int rowLimit = roundedLimit(static_cast<double>(montageHeight) - inc - 1);
    const int columnLimit = roundedLimit(static_cast<double>(montageWidth) - inc - 1);
    if (rowLimit < 0 || columnLimit < 0)
        return 0.0f;

    const long long rows = rowLimit / inc + 1;
    const long long columns = columnLimit / inc + 1;
    if (rows * columns > std::numeric_limits<std::int32_t>::max() / 16)
        throw VbError(kErrOverflow);

    // The eight offsets along an edge; inc * k / 9 is never halfway between two integers.
    int offsets[8];
    for (int k = 1; k <= 8; ++k)
        offsets[k - 1] = static_cast<int>(std::nearbyint(static_cast<double>(inc) * k / 9.0));

    float total = 0.0f;
    std::int32_t count = 0;
    for (long long gy = 0; gy <= rowLimit; gy += inc) {
        const int y = firstRow + static_cast<int>(gy);
        for (long long gx = 0; gx <= columnLimit; gx += inc) {
            const int x = static_cast<int>(gx);
            for (const int d : offsets) {
                count += 2;
                accumulate(total, distance(montage.pixel(x + inc - 1, y + d, slot),
                                           montage.pixel(x + inc, y + d, slot)));
                accumulate(total, distance(montage.pixel(x + d, y + inc - 1, slot),
                                           montage.pixel(x + d, y + inc, slot)));
            }
        }
    }
    if (count == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(total) / count);
}
