#include "output/bmpwriter.h"

#include "platform/runtime/vberror.h"
#include "platform/system/atomicfile.h"

#include <QIODevice>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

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

namespace {

// The layout of a picture's bitmap file: the picture in blue-green-red rows and the sizes.
struct BmpLayout
{
    QImage bgr;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t stride = 0; // bytes per file row, padded to four
    std::uint64_t fileSize = 0;

    // False for a null picture or one too large for the format.
    bool plan(const QImage& picture)
    {
        if (picture.isNull())
            return false;
        bgr = picture.format() == QImage::Format_BGR888
                  ? picture
                  : picture.convertToFormat(QImage::Format_BGR888);
        // Qt hands back a null picture when the converted copy found no memory.
        if (bgr.isNull())
            throw VbError(kErrOutOfMemory);
        width = static_cast<std::uint64_t>(bgr.width());
        height = static_cast<std::uint64_t>(bgr.height());
        stride = (width * 3 + 3) / 4 * 4;
        fileSize = kFileHeader + kInfoHeader + stride * height;
        return fileSize <= std::numeric_limits<std::uint32_t>::max() &&
               fileSize <= static_cast<std::uint64_t>(std::numeric_limits<qsizetype>::max());
    }

    // The two headers, kFileHeader + kInfoHeader bytes at p.
    void writeHeaders(char* p) const
    {
        std::memset(p, 0, kFileHeader + kInfoHeader);
        p[0] = 'B';
        p[1] = 'M';
        putLe(p + 2, static_cast<std::uint32_t>(fileSize), 4);
        putLe(p + 10, kFileHeader + kInfoHeader, 4);
        char* info = p + kFileHeader;
        putLe(info, kInfoHeader, 4);
        putLe(info + 4, static_cast<std::uint32_t>(width), 4);
        putLe(info + 8, static_cast<std::uint32_t>(height), 4); // positive: rows bottom-up
        putLe(info + 12, 1, 2);                                 // planes
        putLe(info + 14, 24, 2);                                // bits per pixel
        putLe(info + 20, static_cast<std::uint32_t>(stride * height), 4);
        putLe(info + 24, kPixelsPerMetre, 4);
        putLe(info + 28, kPixelsPerMetre, 4);
    }

    // File rows first to first + count (row 0 is the picture's bottom row), padding zeroed.
    void writeRows(char* dest, std::uint64_t first, std::uint64_t count) const
    {
        // Format_BGR888 already holds each pixel as blue, green, red: a row is one copy.
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
        for (std::uint64_t y = first; y < first + count; ++y) {
            char* row = dest + (y - first) * stride;
            std::memcpy(row, bgr.constScanLine(static_cast<int>(height - 1 - y)), rowBytes);
            std::memset(row + rowBytes, 0, stride - rowBytes);
        }
    }
};

} // namespace

QByteArray encodeBmp24(const QImage& picture)
{
    BmpLayout layout;
    if (!layout.plan(picture))
        return {};
    QByteArray out(static_cast<qsizetype>(layout.fileSize), Qt::Uninitialized);
    layout.writeHeaders(out.data());
    layout.writeRows(out.data() + kFileHeader + kInfoHeader, 0, layout.height);
    return out;
}

namespace {

// The headers, then a megabyte of rows at a time: no copy of the whole file in memory.
bool streamBmp24(const QImage& picture, const std::function<bool(const char*, qint64)>& write)
{
    try {
        BmpLayout layout;
        if (!layout.plan(picture))
            return false;
        char headers[kFileHeader + kInfoHeader];
        layout.writeHeaders(headers);
        if (!write(headers, sizeof headers))
            return false;
        const std::uint64_t rowsPerChunk = std::max<std::uint64_t>(1, (1u << 20) / layout.stride);
        QByteArray chunk(static_cast<qsizetype>(rowsPerChunk * layout.stride), Qt::Uninitialized);
        for (std::uint64_t y = 0; y < layout.height; y += rowsPerChunk) {
            const std::uint64_t count = std::min(rowsPerChunk, layout.height - y);
            layout.writeRows(chunk.data(), y, count);
            if (!write(chunk.constData(), static_cast<qint64>(count * layout.stride)))
                return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw VbError(kErrOutOfMemory);
    }
}

} // namespace

bool writeBmp24(const QImage& picture, QIODevice& device)
{
    return streamBmp24(
        picture, [&](const char* data, qint64 size) { return device.write(data, size) == size; });
}

bool writeBmp24(const QImage& picture, AtomicFile& file)
{
    return streamBmp24(picture,
                       [&](const char* data, qint64 size) { return file.write(data, size); });
}

bool saveBmpFile(const QImage& picture, const QString& path, QString* error)
{
    BmpLayout layout;
    if (!layout.plan(picture)) {
        if (error)
            *error = QStringLiteral("no picture to save, or too large for a bitmap file");
        return false;
    }
    AtomicFile file(path);
    const bool ok = file.open() && writeBmp24(layout.bgr, file) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
