#include "platform/system/loadpicture.h"

#include "platform/runtime/vberror.h"
#include "platform/system/picturebuffer.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

namespace {

// Read by the decoding threads.
std::atomic<qint64> g_limitOverride{0};

qint64 machineLimit()
{
    constexpr qint64 kMB = 1024 * 1024;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    qint64 quarter = 256 * kMB;
    if (pages > 0 && pageSize > 0)
        quarter = static_cast<qint64>(pages) * pageSize / 4;
    return std::clamp<qint64>(quarter, 256 * kMB, 16384 * kMB);
}

[[noreturn]] void invalidPicture()
{
    throw VbError(kErrInvalidPicture);
}

// Little-endian readers over the file's bytes; reading past the end means a file cut short.
struct Bytes
{
    const std::uint8_t* p;
    std::size_t n;

    std::uint32_t u8(std::size_t at) const
    {
        if (at >= n)
            invalidPicture();
        return p[at];
    }
    std::uint32_t u16(std::size_t at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
};

// A BMP's size from its header; a negative height is a valid top-down picture. Checks that
// the pixel data is all there, so no row of the picture is left unwritten by the reader.
QSize checkBmp(const Bytes& b)
{
    const std::size_t dataAt = b.u32(10);
    const std::uint32_t headerSize = b.u32(14);
    qint64 width = 0;
    qint64 height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        width = b.u16(18);
        height = b.u16(20);
        bits = b.u16(24);
    } else if (headerSize >= 40) {
        width = static_cast<std::int32_t>(b.u32(18));
        height = static_cast<std::int32_t>(b.u32(22));
        bits = b.u16(28);
        compression = b.u32(30);
    } else {
        invalidPicture();
    }
    if (width <= 0 || height == 0 || height == INT_MIN)
        invalidPicture();
    const qint64 rows = height < 0 ? -height : height;
    if (width > INT_MAX / 32 || rows > INT_MAX)
        invalidPicture();
    // Only the depths a bitmap can have; a made-up one would also overflow the row size.
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        invalidPicture();

    if ((compression == 1 || compression == 2) && height < 0)
        invalidPicture(); // run-length data is always stored bottom-up
    if (compression == 0 || compression == 3 || compression == 6) {
        const qint64 rowBytes = (width * bits + 31) / 32 * 4;
        if (static_cast<qint64>(dataAt) + rowBytes * rows > static_cast<qint64>(b.n))
            invalidPicture();
    } else if (compression == 1 || compression == 2) {
        // Run-length data must reach its end mark, or its last row, before the file ends.
        std::size_t at = dataAt;
        qint64 row = 0;
        for (;;) {
            const std::uint32_t count = b.u8(at);
            const std::uint32_t value = b.u8(at + 1);
            at += 2;
            if (count > 0)
                continue;
            if (value == 0) {
                if (++row >= rows)
                    break;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                row += b.u8(at + 1);
                at += 2;
                if (row >= rows)
                    break;
            } else {
                const std::size_t bytes = compression == 1 ? value : (value + 1) / 2;
                at += (bytes + 1) / 2 * 2;
                if (at > b.n)
                    invalidPicture();
            }
        }
    }
    return QSize(static_cast<int>(width), static_cast<int>(rows));
}

// Decodes a run-length BMP (8 or 4 bits a pixel) into a picture whose pixels all start
// black: runs may skip pixels (deltas, short rows, an early end), and Qt's reader leaves
// those holding whatever its fresh buffer held.
QImage decodeRunLengthBmp(const Bytes& b, QSize size)
{
    const std::size_t dataAt = b.u32(10);
    const std::size_t paletteAt = 14 + b.u32(14);
    const bool eightBits = b.u32(30) == 1;
    std::uint32_t colours = b.u32(46);
    if (colours == 0 || colours > 256)
        colours = eightBits ? 256 : 16;
    std::uint8_t palette[256][3] = {};
    for (std::uint32_t i = 0; i < colours && paletteAt + 4 * i + 2 < dataAt; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            palette[i][c] = static_cast<std::uint8_t>(b.u8(paletteAt + 4 * i + c));

    QImage image = newPictureImage(size, QImage::Format_BGR888);
    std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
    const int width = size.width();
    const int height = size.height();
    long long x = 0;
    long long row = 0; // counted from the bottom
    const auto put = [&](std::uint32_t index) {
        if (x < width && row < height)
            std::memcpy(image.scanLine(static_cast<int>(height - 1 - row)) + 3 * x,
                        palette[index & 0xFF], 3);
        ++x;
    };
    const auto nibble = [eightBits](std::uint32_t value, std::uint32_t i) {
        return eightBits ? value : (i % 2 == 0 ? value >> 4 : value & 0x0F);
    };
    std::size_t at = dataAt;
    while (row < height) {
        const std::uint32_t count = b.u8(at);
        const std::uint32_t value = b.u8(at + 1);
        at += 2;
        if (count > 0) {
            for (std::uint32_t i = 0; i < count; ++i)
                put(nibble(value, i));
        } else if (value == 0) {
            ++row;
            x = 0;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            x += b.u8(at);
            row += b.u8(at + 1);
            at += 2;
        } else {
            for (std::uint32_t i = 0; i < value; ++i)
                put(nibble(b.u8(at + (eightBits ? i : i / 2)), i));
            const std::size_t bytes = eightBits ? value : (value + 1) / 2;
            at += (bytes + 1) / 2 * 2;
        }
    }
    return image;
}

// Skips a chain of GIF sub-blocks (a length byte, that many bytes, until a length of 0).
std::size_t skipSubBlocks(const Bytes& b, std::size_t at)
{
    for (;;) {
        const std::uint32_t length = b.u8(at);
        at += 1 + length;
        if (length == 0)
            return at;
    }
}

// A GIF's screen size; checks that the data of its first picture is there to the end.
QSize checkGif(const Bytes& b)
{
    const int width = static_cast<int>(b.u16(6));
    const int height = static_cast<int>(b.u16(8));
    const std::uint32_t flags = b.u8(10);
    std::size_t at = 13;
    if (flags & 0x80)
        at += 3u << ((flags & 7) + 1);
    for (;;) {
        const std::uint32_t introducer = b.u8(at);
        if (introducer == 0x21) {
            at = skipSubBlocks(b, at + 2);
        } else if (introducer == 0x2C) {
            const std::uint32_t local = b.u8(at + 9);
            at += 10;
            if (local & 0x80)
                at += 3u << ((local & 7) + 1);
            skipSubBlocks(b, at + 1);
            break;
        } else {
            invalidPicture(); // the trailer before any picture, or no block at all
        }
    }
    if (width <= 0 || height <= 0)
        invalidPicture();
    return QSize(width, height);
}

// The least entropy-coded data a whole Huffman-coded JPEG of its size can have. Every 8 x 8
// block of at least one component needs its DC code, one bit or more, in any mode: the
// component with the fewest blocks sets the floor. A header that claims a large picture
// with less data after it is cut short, and is refused before its pixels are allocated.
// Arithmetic coding can code a plain picture in next to nothing: it has no floor (0).
qint64 jpegDataFloor(const Bytes& b)
{
    const auto u16be = [&](std::size_t at) { return b.u8(at) << 8 | b.u8(at + 1); };
    std::size_t at = 2;
    for (;;) {
        if (b.u8(at) != 0xFF)
            return 0; // the decoder judges what is no marker
        const std::uint32_t marker = b.u8(at + 1);
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return 0; // no frame before the end or the scan: the decoder refuses it
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            at += 2 + u16be(at + 2);
            continue;
        }
        if (marker >= 0xC9)
            return 0;
        const qint64 height = u16be(at + 5);
        const qint64 width = u16be(at + 7);
        const std::uint32_t count = b.u8(at + 9);
        qint64 hMax = 1;
        qint64 vMax = 1;
        for (std::uint32_t c = 0; c < count; ++c) {
            const std::uint32_t factors = b.u8(at + 11 + 3 * c);
            hMax = std::max<qint64>(hMax, factors >> 4);
            vMax = std::max<qint64>(vMax, factors & 0x0F);
        }
        qint64 fewest = -1;
        for (std::uint32_t c = 0; c < count; ++c) {
            const std::uint32_t factors = b.u8(at + 11 + 3 * c);
            const qint64 h = std::max<qint64>(1, factors >> 4);
            const qint64 v = std::max<qint64>(1, factors & 0x0F);
            const qint64 w = (width * h + hMax - 1) / hMax;
            const qint64 r = (height * v + vMax - 1) / vMax;
            const qint64 blocks = ((w + 7) / 8) * ((r + 7) / 8);
            fewest = fewest < 0 ? blocks : std::min(fewest, blocks);
        }
        return fewest < 0 ? 0 : fewest / 8;
    }
}

struct TjHandle
{
    tjhandle h = tjInitDecompress();
    ~TjHandle()
    {
        if (h)
            tjDestroy(h);
    }
};

tjhandle decompressor()
{
    thread_local TjHandle handle;
    if (!handle.h)
        throw VbError(kErrOutOfMemory);
    return handle.h;
}

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity id;
    id.device = static_cast<quint64>(st.st_dev);
    id.inode = static_cast<quint64>(st.st_ino);
    id.size = static_cast<qint64>(st.st_size);
    id.modifiedSeconds = static_cast<qint64>(st.st_mtim.tv_sec);
    id.modifiedNanoseconds = static_cast<qint64>(st.st_mtim.tv_nsec);
    return id;
}

} // namespace

FileIdentity fileIdentity(const QString& path)
{
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return {};
    return identityOf(st);
}

qint64 pictureMemoryLimit()
{
    const qint64 given = g_limitOverride;
    return given > 0 ? given : machineLimit();
}

void setPictureMemoryLimit(qint64 bytes)
{
    g_limitOverride = bytes > 0 ? bytes : 0;
}

// The file's bytes, read into memory of their own: a mapped file that another program cuts
// short while it is decoded would end the program with SIGBUS.
struct PictureFile::Data
{
    std::unique_ptr<std::uint8_t[]> owned;
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    // CMYK JPEGs go through Qt's reader, which converts them.
    bool jpegThroughQt = false;
};

PictureFile::PictureFile(const QString& path) : m_data(std::make_unique<Data>())
{
    if (path.isEmpty())
        throw VbError(kErrFileNotFound);
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0)
        throw VbError(errno == EACCES ? kErrPermissionDenied : kErrFileNotFound);
    if (!S_ISREG(st.st_mode))
        throw VbError(kErrPathFileAccess);
    // Not blocking: the name may have become a pipe since the test above.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw VbError(errno == EACCES || errno == EPERM ? kErrPermissionDenied
                      : errno == ENOENT                 ? kErrFileNotFound
                                                        : kErrPathFileAccess);
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw VbError(kErrPathFileAccess);
    m_identity = identityOf(st);
    // A file larger than its picture may take once decoded is no picture of ours.
    if (st.st_size < 16 || st.st_size > pictureMemoryLimit())
        invalidPicture();
    std::size_t length = static_cast<std::size_t>(st.st_size);
    try {
        m_data->owned = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    } catch (const std::bad_alloc&) {
        throw VbError(kErrOutOfMemory);
    }
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::read(fd, m_data->owned.get() + got, length - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw VbError(kErrPathFileAccess);
        if (n == 0)
            break; // cut short since the size was taken: judged on what is there
        got += static_cast<std::size_t>(n);
    }
    length = got;
    if (length < 16)
        invalidPicture();
    m_data->bytes = m_data->owned.get();
    m_data->length = length;

    // The content decides, not the name: a misnamed file is read for what it holds.
    const Bytes b{m_data->bytes, length};
    if (b.u8(0) == 0xFF && b.u8(1) == 0xD8) {
        m_kind = Kind::Jpeg;
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        if (tjDecompressHeader3(decompressor(), m_data->bytes, static_cast<unsigned long>(length),
                                &width, &height, &subsampling, &colourspace) != 0 ||
            width <= 0 || height <= 0)
            invalidPicture();
        if (static_cast<qint64>(length) < jpegDataFloor(b))
            invalidPicture();
        m_data->jpegThroughQt = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
        m_size = QSize(width, height);
    } else if (b.u8(0) == 'B' && b.u8(1) == 'M') {
        m_kind = Kind::Bmp;
        m_size = checkBmp(b);
    } else if (std::memcmp(m_data->bytes, "GIF87a", 6) == 0 ||
               std::memcmp(m_data->bytes, "GIF89a", 6) == 0) {
        m_kind = Kind::Gif;
        m_size = checkGif(b);
    } else {
        invalidPicture();
    }

    // The decoder's image and a 24-bit copy may exist together for a moment (formats that
    // Qt's reader decodes to 32 bits first).
    const qint64 pixels = static_cast<qint64>(m_size.width()) * m_size.height();
    const bool direct = m_kind == Kind::Jpeg && !m_data->jpegThroughQt;
    const qint64 needed = direct ? decodedBytes() : pixels * 4 + pixels * 3;
    if (needed > pictureMemoryLimit())
        invalidPicture();
}

PictureFile::~PictureFile() = default;
PictureFile::PictureFile(PictureFile&&) noexcept = default;
PictureFile& PictureFile::operator=(PictureFile&&) noexcept = default;

qint64 decodedPictureBytes(QSize size)
{
    return (static_cast<qint64>(size.width()) * 3 + 3) / 4 * 4 * size.height();
}

qint64 PictureFile::decodedBytes() const
{
    return decodedPictureBytes(m_size);
}

QImage PictureFile::decode() const
{
    try {
        if (m_kind == Kind::Jpeg && !m_data->jpegThroughQt) {
            QImage image = newPictureImage(m_size, QImage::Format_BGR888);
            const tjhandle tj = decompressor();
            if (tjDecompress2(tj, m_data->bytes, static_cast<unsigned long>(m_data->length),
                              image.bits(), m_size.width(), static_cast<int>(image.bytesPerLine()),
                              m_size.height(), TJPF_BGR, 0) != 0) {
                // Most warnings leave a whole picture (stray bytes between markers); data that
                // ends early leaves its rest made up, and that is a broken picture.
                if (tjGetErrorCode(tj) != TJERR_WARNING ||
                    QByteArray(tjGetErrorStr2(tj)).toLower().contains("premature end"))
                    invalidPicture();
            }
            return image;
        }

        const Bytes b{m_data->bytes, m_data->length};
        if (m_kind == Kind::Bmp && b.u32(14) >= 40 && (b.u32(30) == 1 || b.u32(30) == 2))
            return decodeRunLengthBmp(b, m_size);

        const QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(m_data->bytes),
                                                       static_cast<qsizetype>(m_data->length));
        QBuffer buffer;
        buffer.setData(raw);
        buffer.open(QIODevice::ReadOnly);
        const char* format = m_kind == Kind::Bmp ? "bmp" : m_kind == Kind::Gif ? "gif" : "jpeg";
        QImageReader reader(&buffer, format);
        reader.setAutoTransform(false); // pixels as stored, as the original reads them
        reader.setAllocationLimit(
            static_cast<int>(std::min<qint64>(pictureMemoryLimit() / (1024 * 1024) + 1, INT_MAX)));
        QImage decoded;
        if (!reader.read(&decoded) || decoded.isNull() || decoded.size() != m_size)
            invalidPicture();
        // In place where Qt can (32-bit rows shrink to 24-bit ones in their own buffer):
        // no second full-size picture is allocated and written.
        decoded.convertTo(QImage::Format_BGR888);
        if (decoded.isNull() || decoded.format() != QImage::Format_BGR888)
            throw VbError(kErrOutOfMemory);
        return decoded;
    } catch (const std::bad_alloc&) {
        throw VbError(kErrOutOfMemory);
    }
}

QImage loadPicture(const QString& path)
{
    return PictureFile(path).decode();
}
