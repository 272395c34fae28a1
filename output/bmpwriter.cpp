#include "output/bmpwriter.h"

#include "platform/system/atomicfile.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

void putLe(char* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;
// Screen resolution of the original platform (96 dots per inch), in pixels per metre.
constexpr std::uint32_t kPixelsPerMetre = 3780;

} // namespace

QByteArray encodeBmp24(const QImage& picture)
{
    if (picture.isNull())
        return {};
    const QImage bgr = picture.format() == QImage::Format_BGR888
                           ? picture
                           : picture.convertToFormat(QImage::Format_BGR888);
    const std::uint64_t w = static_cast<std::uint64_t>(bgr.width());
    const std::uint64_t h = static_cast<std::uint64_t>(bgr.height());
    const std::uint64_t stride = (w * 3 + 3) / 4 * 4;
    const std::uint64_t dataSize = stride * h;
    const std::uint64_t fileSize = kFileHeader + kInfoHeader + dataSize;
    if (fileSize > std::numeric_limits<std::uint32_t>::max() ||
        fileSize > static_cast<std::uint64_t>(std::numeric_limits<qsizetype>::max()))
        return {};

    QByteArray out(static_cast<qsizetype>(fileSize), '\0');
    char* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    putLe(p + 2, static_cast<std::uint32_t>(fileSize), 4);
    putLe(p + 10, kFileHeader + kInfoHeader, 4);
    char* info = p + kFileHeader;
    putLe(info, kInfoHeader, 4);
    putLe(info + 4, static_cast<std::uint32_t>(w), 4);
    putLe(info + 8, static_cast<std::uint32_t>(h), 4); // positive: rows bottom-up
    putLe(info + 12, 1, 2);                            // planes
    putLe(info + 14, 24, 2);                           // bits per pixel
    putLe(info + 20, static_cast<std::uint32_t>(dataSize), 4);
    putLe(info + 24, kPixelsPerMetre, 4);
    putLe(info + 28, kPixelsPerMetre, 4);

    // Format_BGR888 already holds each pixel as blue, green, red: a row is one copy.
    char* rows = p + kFileHeader + kInfoHeader;
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
    for (std::uint64_t y = 0; y < h; ++y) {
        const uchar* src = bgr.constScanLine(static_cast<int>(h - 1 - y));
        std::memcpy(rows + y * stride, src, rowBytes);
    }
    return out;
}

bool saveBmpFile(const QImage& picture, const QString& path, QString* error)
{
    const QByteArray data = encodeBmp24(picture);
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("no picture to save, or too large for a bitmap file");
        return false;
    }
    return writeFileAtomically(path, data, error);
}
