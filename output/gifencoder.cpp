#include "output/gifencoder.h"

#include <algorithm>

namespace {
constexpr std::size_t kPrefixes = 511;
}

GifEncoder::GifEncoder() : m_child(kPrefixes * 256, 0)
{
    // A row of the widest picture makes about 74 KB; callers drain more often than that.
    m_out.reserve(1 << 17);
}

void GifEncoder::put16(unsigned v)
{
    m_out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    m_out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void GifEncoder::writeHeader(int width, int height, std::span<const std::uint8_t, 768> colourTable,
                             bool useTrans, std::uint8_t transIndex)
{
    const char* sig = useTrans ? "GIF89a" : "GIF87a";
    m_out.insert(m_out.end(), sig, sig + 6);
    put16(static_cast<unsigned>(width));
    put16(static_cast<unsigned>(height));
    // Global table present, 8 bits per primary, not sorted, 256 entries.
    m_out.push_back(0xF7);
    m_out.push_back(0); // background index
    m_out.push_back(0); // no aspect ratio
    m_out.insert(m_out.end(), colourTable.begin(), colourTable.end());
    if (useTrans) {
        // Restore to background, no user input, transparent index present, no delay.
        const std::uint8_t gce[] = {0x21, 0xF9, 0x04, 0x09, 0x00, 0x00, transIndex, 0x00};
        m_out.insert(m_out.end(), std::begin(gce), std::end(gce));
    }
    m_out.push_back(0x2C);
    put16(0);
    put16(0);
    put16(static_cast<unsigned>(width));
    put16(static_cast<unsigned>(height));
    // No local table, not interlaced; the size bits are set although no local table follows,
    // as files of this writer always had them.
    m_out.push_back(0x07);
    m_out.push_back(8); // minimum code size

    m_block[0] = 0;
    m_bits = 0;
    m_bitCount = 0;
    NewTable();
}

inline void GifEncoder::pushByte(std::uint8_t b)
{
    // A full sub-block goes out only when a further byte needs room, so the last one may
    // hold all 255 bytes.
    if (m_block[0] == 255) {
        m_out.insert(m_out.end(), m_block.begin(), m_block.end());
        m_block[0] = 0;
    }
    m_block[++m_block[0]] = b;
}

inline void GifEncoder::WriteCode(unsigned code)
{
    m_bits |= code << m_bitCount;
    m_bitCount += 9;
    while (m_bitCount >= 8) {
        pushByte(static_cast<std::uint8_t>(m_bits & 0xFF));
        m_bits >>= 8;
        m_bitCount -= 8;
    }
}

void GifEncoder::NewTable()
{
    for (int i = 0; i < m_stored; ++i)
        m_child[m_used[i]] = 0;
    m_stored = 0;
}

void GifEncoder::ClearTable()
{
    NewTable();
    WriteCode(kClearCode);
}

void GifEncoder::encodeRow(std::span<const std::uint8_t> indices)
{
    if (indices.empty())
        return;
    ClearTable();
    std::uint16_t* const child = m_child.data();
    unsigned pending = indices[0];
    const std::size_t n = indices.size();
    for (std::size_t x = 1; x < n; ++x) {
        const unsigned p = indices[x];
        const std::uint32_t slot = pending * 256 + p;
        const unsigned code = child[slot];
        if (code != 0) {
            pending = code;
            continue;
        }
        if (m_stored < kMaxStrings) {
            child[slot] = static_cast<std::uint16_t>(kFirstStringCode + m_stored);
            m_used[m_stored++] = slot;
            WriteCode(pending);
        } else {
            WriteCode(pending);
            ClearTable();
        }
        pending = p;
    }
    WriteCode(pending);
}

void GifEncoder::finish()
{
    PutCode(kEndCode);
    if (m_bitCount > 0) {
        // The last byte's unused high bits stay 0.
        pushByte(static_cast<std::uint8_t>(m_bits & 0xFF));
        m_bits = 0;
        m_bitCount = 0;
    }
    if (m_block[0] > 0)
        m_out.insert(m_out.end(), m_block.begin(), m_block.begin() + 1 + m_block[0]);
    m_block[0] = 0;
    m_out.push_back(0x00);
    m_out.push_back(0x3B);
    NewTable();
}
