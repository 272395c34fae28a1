#include "engine/seamscore.h"

#include "engine/chunkmontage.h"
#include "platform/runtime/vberror.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

int roundedLimit(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Pixels of a slot's rows: without checks where every read lies inside the store, and
// black outside it otherwise.
struct InsideReader
{
    const PixelStore& store;
    int slot;
    const std::uint8_t* row(int y) const noexcept { return store.row(y, slot); }
    static const std::uint8_t* at(const std::uint8_t* row, int x) noexcept
    {
        return row + 3 * static_cast<std::size_t>(x);
    }
};

struct BoundedReader
{
    const PixelStore& store;
    int slot;
    int row(int y) const noexcept { return y; }
    const std::uint8_t* at(int y, int x) const noexcept
    {
        static constexpr std::uint8_t kBlack[3] = {0, 0, 0};
        const std::uint8_t* p = store.pixel(x, y, slot);
        return p ? p : kBlack;
    }
};

const std::uint8_t* pixelAt(const InsideReader&, const std::uint8_t* row, int x) noexcept
{
    return InsideReader::at(row, x);
}
const std::uint8_t* pixelAt(const BoundedReader& r, int row, int x) noexcept
{
    return r.at(row, x);
}

std::int32_t squaredDistance(const std::uint8_t* p, const std::uint8_t* q) noexcept
{
    const int db = p[0] - q[0];
    const int dg = p[1] - q[1];
    const int dr = p[2] - q[2];
    return dr * dr + dg * dg + db * db;
}

// The 16 squared distances of every chunk of the band starting on store row y, chunk by
// chunk, in sample order: for each offset the vertical sample, then the horizontal one.
template <class Reader>
void gatherBand(std::vector<std::int32_t>& squares, const Reader& reader, int y, int inc,
                int columnLimit, const int (&offsets)[8])
{
    constexpr std::size_t perChunk = 16;
    for (int k = 0; k < 8; ++k) {
        const int d = offsets[k];
        const auto across = reader.row(y + d);
        std::size_t i = 2 * static_cast<std::size_t>(k);
        for (long long gx = 0; gx <= columnLimit; gx += inc, i += perChunk) {
            const int x = static_cast<int>(gx);
            squares[i] = squaredDistance(pixelAt(reader, across, x + inc - 1),
                                         pixelAt(reader, across, x + inc));
        }
    }
    const auto below = reader.row(y + inc - 1);
    const auto above = reader.row(y + inc);
    std::size_t chunk = 0;
    for (long long gx = 0; gx <= columnLimit; gx += inc, chunk += perChunk) {
        const int x = static_cast<int>(gx);
        for (int k = 0; k < 8; ++k)
            squares[chunk + 2 * static_cast<std::size_t>(k) + 1] = squaredDistance(
                pixelAt(reader, below, x + offsets[k]), pixelAt(reader, above, x + offsets[k]));
    }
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

    // The squared distances of one band are gathered row by row, which reads the store in
    // order; their roots are then added chunk by chunk, in the order the single-precision
    // total depends on.
    const std::size_t perChunk = 16;
    std::vector<std::int32_t> squares(static_cast<std::size_t>(columns) * perChunk);
    const bool inside = montage.isSized() && slot >= montage.firstSlot() &&
                        slot <= montage.maxSlot() && columnLimit + inc <= montage.maxX() &&
                        firstRow + rowLimit + inc <= montage.maxY();
    float total = 0.0f;
    std::int32_t count = 0;
    for (long long gy = 0; gy <= rowLimit; gy += inc) {
        const int y = firstRow + static_cast<int>(gy);
        if (inside)
            gatherBand(squares, InsideReader{montage, slot}, y, inc, columnLimit, offsets);
        else
            gatherBand(squares, BoundedReader{montage, slot}, y, inc, columnLimit, offsets);
        for (const std::int32_t sq : squares)
            accumulate(total, std::sqrt(static_cast<double>(sq)));
        count += static_cast<std::int32_t>(squares.size());
    }
    if (count == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(total) / count);
}
