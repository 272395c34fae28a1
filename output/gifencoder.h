#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The byte stream of a one-image GIF file with a 256-entry global table: the head, the
// picture's rows as LZW codes, the trailer. It knows nothing of files or pictures; the
// caller hands it colour indices row by row and takes the bytes as they come.
//
// Every code is 9 bits wide and the string table starts again at each row and whenever it
// holds 253 strings (codes 258 to 510), so no decoder ever needs a 10-bit code.
class GifEncoder
{
public:
    static constexpr int kClearCode = 256;
    static constexpr int kEndCode = 257;
    static constexpr int kFirstStringCode = 258;
    static constexpr int kMaxStrings = 253;

    GifEncoder();

    // Signature, logical screen descriptor, colour table (768 bytes: red, green, blue per
    // entry), the graphic control extension when transparent, the image descriptor and the
    // minimum code size. Width and height must lie in 1 to 65535.
    void writeHeader(int width, int height, std::span<const std::uint8_t, 768> colourTable,
                     bool useTrans, std::uint8_t transIndex);

    // One pixel row, left to right; at least one pixel.
    void encodeRow(std::span<const std::uint8_t> indices);

    // End code, the last sub-block, the block terminator and the trailer.
    void finish();

    // Bytes made so far and not yet taken. A sub-block still being filled is not among them.
    const std::vector<std::uint8_t>& bytes() const { return m_out; }
    void clearBytes() { m_out.clear(); }

private:
    void WriteCode(unsigned code);
    void PutCode(unsigned code) { WriteCode(code); }
    void NewTable();
    void ClearTable();
    void pushByte(std::uint8_t b);
    void put16(unsigned v);

    // child[prefix * 256 + index]: the code of prefix's string followed by index, 0 when the
    // table does not hold it. Codes stay below 511, so 511 prefixes cover every string.
    std::vector<std::uint16_t> m_child;
    std::array<std::uint32_t, kMaxStrings> m_used{}; // slots filled since the last clear
    int m_stored = 0;

    std::uint32_t m_bits = 0; // pending bits, least significant first
    int m_bitCount = 0;
    std::array<std::uint8_t, 256> m_block{}; // byte 0: data count; then the data
    std::vector<std::uint8_t> m_out;
};
