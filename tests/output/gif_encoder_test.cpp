/*
 * Checks the GIF encoder's bytes and codes against a reference encoder and against values worked
 * out by hand. encodeAll() calls the encoder in order, header, rows from the top, then finish(),
 * and collects the bytes as they come; parseGif() splits a file into head, sub-blocks and codes.
 * Each row starts with the clear code 256, codes are 9 bits wide, and 257 ends the stream.
 */
#include "gif_support.h"
#include "output/gifencoder.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

std::array<std::uint8_t, 768> greyTable()
{
    std::array<std::uint8_t, 768> t{};
    for (int i = 0; i < 256; ++i)
        t[3 * i] = t[3 * i + 1] = t[3 * i + 2] = static_cast<std::uint8_t>(i);
    return t;
}

QByteArray encodeAll(int width, int height, const std::vector<std::uint8_t>& px)
{
    GifEncoder enc;
    enc.writeHeader(width, height, greyTable(), false, 0);
    QByteArray out;
    const auto take = [&] {
        out.append(reinterpret_cast<const char*>(enc.bytes().data()),
                   static_cast<qsizetype>(enc.bytes().size()));
        enc.clearBytes();
    };
    for (int r = 0; r < height; ++r) {
        enc.encodeRow(
            {px.data() + static_cast<std::size_t>(r) * width, static_cast<std::size_t>(width)});
        take(); // draining between rows must not disturb an open sub-block
    }
    enc.finish();
    take();
    return out;
}

// The head reaches up to and including the LZW code size byte, so the rest starts with the first
// sub-block's length and runs through the trailer.
std::vector<std::uint8_t> imageData(const QByteArray& file)
{
    const ParsedGif p = parseGif(file);
    EXPECT_TRUE(p.ok);
    return {file.begin() + p.head.size(), file.end()};
}

struct Shape
{
    const char* name;
    int width;
    int height;
    int colours; // random indices below this; 0: a constant row
};

// googletest finds this by argument-dependent lookup and prints the name in messages; without it a
// Shape would appear as raw bytes.
void PrintTo(const Shape& s, std::ostream* os)
{
    *os << s.name;
}

class GifEncoderMatchesReference : public ::testing::TestWithParam<Shape>
{
};

} // namespace

// The flat code table must give exactly the bytes the string-keyed description gives,
// whatever the string lengths, clears and sub-block boundaries.
TEST_P(GifEncoderMatchesReference, SameImageData)
{
    const Shape s = GetParam();
    const std::size_t n = static_cast<std::size_t>(s.width) * s.height;
    const auto px =
        s.colours ? randomIndices(n, s.colours, 77u + s.width) : std::vector<std::uint8_t>(n, 200);
    const QByteArray file = encodeAll(s.width, s.height, px);
    EXPECT_EQ(imageData(file), ReferenceEncoder().encode(s.width, s.height, px));
}

// The constant row of 40000 is long enough to fill the table: its codes stand for 1, 2, 3 and more
// pixels, and 254 of them cover 254 * 255 / 2 = 32385, so a clear falls inside the row. The names
// become part of the test names and so keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GifEncoderMatchesReference,
    ::testing::Values(Shape{"one_pixel", 1, 1, 256}, Shape{"column", 1, 300, 256},
                      Shape{"random_row_640", 640, 1, 256}, Shape{"two_colours", 500, 7, 2},
                      Shape{"four_colours_wide", 3000, 3, 4},
                      Shape{"constant_long_row", 40000, 2, 0}, Shape{"block", 97, 61, 16}),
    [](const auto& p) { return std::string(p.param.name); });

// Four codes of 9 bits, packed lowest bit first, take 36 bits and so 5 bytes, hence the leading
// 05; 00 closes the sub-blocks and 3B the file. Code 258 is the pair 7 7, used right after the
// miss that stored it.
TEST(GifEncoder, ThreeEqualPixelsGiveTheDocumentedCodes)
{
    const QByteArray file = encodeAll(3, 1, {7, 7, 7});
    const std::vector<std::uint8_t> expected{0x05, 0x00, 0x0F, 0x08, 0x0C, 0x08, 0x00, 0x3B};
    EXPECT_EQ(imageData(file), expected);
    EXPECT_EQ(parseGif(file).codes, (std::vector<int>{256, 7, 258, 257}));
}

TEST(GifEncoder, OnePixelWideRowsAreAClearCodeAndTheIndex)
{
    const std::vector<std::uint8_t> px{9, 0, 255, 9};
    const ParsedGif p = parseGif(encodeAll(1, 4, px));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codes, (std::vector<int>{256, 9, 256, 0, 256, 255, 256, 9, 257}));
}

TEST(GifEncoder, TableFullAfter253StringsClearsAndGoesOnWithThePixel)
{
    // Indices 0..254 make 254 distinct pairs: 253 are stored, the next miss writes its
    // pending code, then the clear code, and encoding resumes with pixel 254.
    std::vector<std::uint8_t> px(640);
    for (int i = 0; i < 255; ++i)
        px[i] = static_cast<std::uint8_t>(i);
    const auto tail = randomIndices(640 - 255, 256, 5);
    std::copy(tail.begin(), tail.end(), px.begin() + 255);
    const ParsedGif p = parseGif(encodeAll(640, 1, px));
    ASSERT_TRUE(p.ok);
    ASSERT_GT(p.codes.size(), 257u);
    EXPECT_EQ(p.codes[0], 256);
    // Pair (i, i + 1) is new, so it writes i. The 253 stored pairs take codes 258 to 510, which
    // keeps every code below 511.
    for (int i = 0; i < 254; ++i)
        ASSERT_EQ(p.codes[1 + i], i);
    EXPECT_EQ(p.codes[255], 256);
    EXPECT_EQ(p.codes[256], 254);
    for (int c : p.codes)
        EXPECT_LT(c, 511); // never beyond 9 bits for a decoder either
}

TEST(GifEncoder, SubBlocksHold255BytesButTheLast)
{
    struct Case
    {
        int width, height;
        std::vector<int> blocks;
    };
    // 2 x 75 with distinct pixels: 3 codes a row and the end code, 226 codes = 255 bytes,
    // exactly one full sub-block. 1 x 226: 453 codes = 510 bytes, two full ones.
    const std::vector<Case> cases{
        {2, 75, {255}}, {2, 76, {255, 3}}, {1, 226, {255, 255}}, {1, 227, {255, 255, 2}}};
    // Alternating values keep the two pixels of a row distinct. 2 x 76 gives 76 * 3 + 1 = 229
    // codes, 2061 bits or 258 bytes, split into 255 and 3.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(c.width) * c.height);
        for (std::size_t i = 0; i < px.size(); ++i)
            px[i] = static_cast<std::uint8_t>(i % 2);
        const ParsedGif p = parseGif(encodeAll(c.width, c.height, px));
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.blockSizes, c.blocks) << c.width << " x " << c.height;
    }
}

TEST(GifEncoder, HeaderCarriesSizesAndTransparency)
{
    GifEncoder enc;
    enc.writeHeader(0x1234, 0xFFFF, greyTable(), true, 0xAB);
    const auto& b = enc.bytes();
    // 13 bytes of signature and screen description, 768 of colour table, 8 of graphic control
    // extension, and 11 of image descriptor with the code size byte. The extension therefore
    // starts at 781 and the descriptor at 789. Sizes are stored low byte first, so 0x1234 becomes
    // 34 12.
    ASSERT_EQ(b.size(), 13u + 768 + 8 + 11);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF89a");
    EXPECT_EQ(b[6], 0x34);
    EXPECT_EQ(b[7], 0x12);
    EXPECT_EQ(b[8], 0xFF);
    EXPECT_EQ(b[9], 0xFF);
    const std::vector<std::uint8_t> gce{0x21, 0xF9, 0x04, 0x09, 0x00, 0x00, 0xAB, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 781, b.begin() + 789), gce);
    const std::vector<std::uint8_t> desc{0x2C, 0, 0, 0, 0, 0x34, 0x12, 0xFF, 0xFF, 0x07, 0x08};
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 789, b.end()), desc);
}
