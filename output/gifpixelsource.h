#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

// A picture seen as the GIF writer needs it: a 256-entry colour table and, row by row from
// the top, one index into it per pixel. An 8-bit picture (a palette, or grey levels) keeps
// its own table and indices; any other picture is reduced to the halftone table.
class GifPixelSource
{
public:
    explicit GifPixelSource(const QImage& picture);

    bool halftone() const { return m_halftone; }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    const std::array<std::uint8_t, 768>& colourTable() const { return m_table; }

    // The indices of row y (0 = top), valid until the next call.
    const std::uint8_t* row(int y);

private:
    enum class Kind { Indexed, Rgb32, Rgb888 };

    QImage m_image;
    Kind m_kind = Kind::Indexed;
    bool m_halftone = false;
    std::array<std::uint8_t, 768> m_table{};
    std::vector<std::uint8_t> m_row;
};
