/*
 * Presents an image as a colour table plus one row of indices at a time. The constructor sorts the
 * image's format into one of three kinds and fills the table; row then either hands out the
 * image's own bytes or maps the line into the shared m_row buffer. That buffer is why a returned
 * row lasts only until the next call.
 */
#include "output/gifpixelsource.h"

#include "output/gifhalftone.h"

GifPixelSource::GifPixelSource(const QImage& picture) : m_image(picture)
{
    switch (m_image.format()) {
    case QImage::Format_Indexed8: {
        // Entries the palette does not have stay black.
        const QList<QRgb> colours = m_image.colorTable();
        for (qsizetype i = 0; i < colours.size() && i < 256; ++i) {
            m_table[3 * i] = static_cast<std::uint8_t>(qRed(colours[i]));
            m_table[3 * i + 1] = static_cast<std::uint8_t>(qGreen(colours[i]));
            m_table[3 * i + 2] = static_cast<std::uint8_t>(qBlue(colours[i]));
        }
        m_kind = Kind::Indexed;
        break;
    }
    case QImage::Format_Grayscale8:
        // Grey value i becomes entry i, so the pixel bytes already serve as indices.
        for (int i = 0; i < 256; ++i)
            m_table[3 * i] = m_table[3 * i + 1] = m_table[3 * i + 2] = static_cast<std::uint8_t>(i);
        m_kind = Kind::Indexed;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        m_kind = Kind::Rgb32;
        m_halftone = true;
        break;
    case QImage::Format_RGB888:
        m_kind = Kind::Rgb888;
        m_halftone = true;
        break;
    default:
        // Rare layouts are converted once, not per row.
        m_image = m_image.convertToFormat(QImage::Format_RGB32);
        m_kind = Kind::Rgb32;
        m_halftone = true;
        break;
    }
    if (m_halftone) {
        m_table = GifHalftone::createHalftoneTable();
        // Sized after any conversion, since mapping writes one index per pixel of m_image.
        m_row.resize(static_cast<std::size_t>(m_image.width()));
    }
}

const std::uint8_t* GifPixelSource::row(int y)
{
    // The const access matters: the image shares its pixels with the caller's, and a non-const
    // scan line would make a deep copy.
    const uchar* line = m_image.constScanLine(y);
    switch (m_kind) {
    case Kind::Indexed:
        // Handed out without a copy; m_row stays empty for this kind.
        return line;
    case Kind::Rgb32:
        GifHalftone::mapRow(reinterpret_cast<const QRgb*>(line), m_image.width(), m_row.data());
        break;
    case Kind::Rgb888:
        GifHalftone::mapRowRgb888(line, m_image.width(), m_row.data());
        break;
    }
    return m_row.data();
}
