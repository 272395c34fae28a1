/*
 * Builds indexed pictures from a fixed palette and repeatable random indices, splits a written GIF
 * back into its parts, and encodes the same indices by a slow method for comparison. parseGif
 * expects one fixed layout: header, 256-colour palette, an optional 8-byte extension, the picture,
 * its sub-blocks and the trailer. ReferenceEncoder yields just what follows parseGif's head, so
 * the head plus its output can be held against the whole file. Both use nine-bit codes, lowest bit
 * first, where 256 empties the table and 257 ends the data.
 */
#pragma once

// Helpers shared by the GIF writer's tests: test pictures, an independent reading of the
// file's structure, and a literal string-keyed encoder to compare the fast one against.

#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace giftest {

// Palette entry i: red i, green 7 * i mod 256, blue 255 - i (all distinct).
inline QList<QRgb> distinctPalette()
{
    QList<QRgb> t;
    for (int i = 0; i < 256; ++i)
        t.append(qRgb(i, (i * 7) % 256, 255 - i));
    return t;
}

// Red goes into the lowest byte, so red 1, green 2, blue 3 gives 1 + 512 + 196608 = 197121.
inline qint32 colourValue(QRgb c)
{
    return qRed(c) + 256 * qGreen(c) + 65536 * qBlue(c);
}

inline QImage indexedPicture(int width, int height, const std::vector<std::uint8_t>& indices,
                             const QList<QRgb>& palette = distinctPalette())
{
    QImage img(width, height, QImage::Format_Indexed8);
    img.setColorTable(palette);
    // Rows are reached through scanLine because Qt pads them to four bytes; indices has no padding
    // and must hold width * height entries.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.scanLine(y)[x] = indices[static_cast<std::size_t>(y) * width + x];
    return img;
}

// The same 24-bit generator everywhere, so failures repeat.
struct Lcg
{
    std::uint32_t x;
    std::uint32_t next()
    {
        x = x * 1103515245u + 12345u;
        // The low eight bits are dropped because they repeat with short periods; seed 0 gives x =
        // 12345 and returns 48.
        return x >> 8;
    }
};

inline std::vector<std::uint8_t> randomIndices(std::size_t n, int colours, std::uint32_t seed)
{
    Lcg g{seed};
    std::vector<std::uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<std::uint8_t>(g.next() % static_cast<std::uint32_t>(colours));
    return v;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The file read by its published structure.
struct ParsedGif
{
    // Set last, so a file that breaks off early keeps what was read but stays false.
    bool ok = false;
    QByteArray head; // everything before the image data
    std::vector<int> blockSizes;
    std::vector<std::uint8_t> data; // the sub-blocks' data joined
    std::vector<int> codes;         // the data read as 9-bit codes
};

inline ParsedGif parseGif(const QByteArray& file)
{
    ParsedGif p;
    if (file.size() < 13 + 768 + 11)
        return p;
    qsizetype pos = 13 + 768;
    if (static_cast<std::uint8_t>(file[pos]) == 0x21)
        pos += 8;
    if (static_cast<std::uint8_t>(file[pos]) != 0x2C)
        return p;
    pos += 11;
    p.head = file.left(pos);
    while (pos < file.size()) {
        const int n = static_cast<std::uint8_t>(file[pos++]);
        if (n == 0)
            break;
        if (pos + n > file.size())
            return p;
        p.blockSizes.push_back(n);
        for (int i = 0; i < n; ++i)
            p.data.push_back(static_cast<std::uint8_t>(file[pos + i]));
        pos += n;
    }
    // Exactly the trailer must follow the terminator; without a terminator pos ends at the file
    // size and fails here too.
    if (pos != file.size() - 1 || file[pos] != ';')
        return p;
    const std::size_t bits = p.data.size() * 8;
    // Bytes 0x00 0x01 give code 256, as bit 8 is the lowest bit of the second byte. Fewer than
    // nine bits left at the end are padding.
    for (std::size_t b = 0; b + 9 <= bits; b += 9) {
        int code = 0;
        for (int i = 0; i < 9; ++i)
            if (p.data[(b + i) / 8] & (1 << ((b + i) % 8)))
                code |= 1 << i;
        p.codes.push_back(code);
    }
    p.ok = true;
    return p;
}

// The image data (sub-blocks, terminator, trailer) made the slow way the format was first
// described: text keys of three digits per index, one bit at a time.
class ReferenceEncoder
{
public:
    std::vector<std::uint8_t> encode(int width, int height, const std::vector<std::uint8_t>& px)
    {
        m_count = 0;
        m_bitPos = 8;
        for (int r = 0; r < height; ++r) {
            // The table starts empty on each row, so no match crosses into the next one. A row of
            // 5, 5, 5, 5 writes 256, 5, 258, 5.
            clearTable();
            const std::uint8_t* row = px.data() + static_cast<std::size_t>(r) * width;
            std::string key = pad3(row[0]);
            int code = row[0];
            for (int x = 1; x < width; ++x) {
                const std::string cand = key + pad3(row[x]);
                const auto it = m_table.find(cand);
                if (it != m_table.end()) {
                    key = cand;
                    code = it->second;
                    continue;
                }
                const int n = static_cast<int>(m_table.size());
                // New entries get 258 to 510, which fit nine bits; the miss after that empties the
                // table instead.
                if (n < 253) {
                    m_table[cand] = 258 + n;
                    writeCode(code);
                } else {
                    writeCode(code);
                    clearTable();
                }
                key = pad3(row[x]);
                code = row[x];
            }
            writeCode(code);
        }
        writeCode(257);
        m_out.insert(m_out.end(), m_buf, m_buf + 1 + m_count);
        m_out.push_back(0);
        m_out.push_back(0x3B);
        return m_out;
    }

private:
    static std::string pad3(int v)
    {
        // The fixed width keeps keys apart: 1, 12 and 11, 2 would otherwise both read "112".
        const std::string s = "00" + std::to_string(v);
        return s.substr(s.size() - 3);
    }
    void clearTable()
    {
        m_table.clear();
        writeCode(256);
    }
    void writeCode(int code)
    {
        for (int i = 0; i < 9; ++i) {
            // A full block is flushed when the next bit arrives, not when it fills, so encode is
            // left with a block that holds data. m_buf[0] is the length and the data starts at 1.
            if (m_bitPos == 8) {
                if (m_count == 255) {
                    m_buf[0] = 255;
                    m_out.insert(m_out.end(), m_buf, m_buf + 256);
                    m_count = 1;
                } else {
                    ++m_count;
                }
                m_buf[m_count] = 0;
                m_bitPos = 0;
            }
            if (code & (1 << i))
                m_buf[m_count] = static_cast<std::uint8_t>(m_buf[m_count] | (1 << m_bitPos));
            ++m_bitPos;
        }
        m_buf[0] = static_cast<std::uint8_t>(m_count);
    }

    std::map<std::string, int> m_table;
    std::uint8_t m_buf[256] = {};
    int m_count = 0;
    int m_bitPos = 8;
    std::vector<std::uint8_t> m_out;
};

} // namespace giftest
