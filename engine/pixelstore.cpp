#include "engine/pixelstore.h"

#include "platform/runtime/vberror.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <sys/mman.h>

namespace {

constexpr long long kMaxBound = std::numeric_limits<std::int16_t>::max();

// Bound of a side: its rounded-up size minus 1, which must fit the 16-bit bound.
std::int16_t boundOf(long long side)
{
    const long long bound = roundUpTo4(side) - 1;
    if (bound > kMaxBound)
        throw VbError(kErrOverflow);
    return static_cast<std::int16_t>(bound);
}

// Copies n pixels of 3 bytes, swapping the first and third byte of each (RGB <-> BGR). The
// rows never overlap; saying so lets the compiler vectorise the loop.
void swapRedBlue(std::uint8_t* __restrict out, const std::uint8_t* __restrict in, int n)
{
    for (int x = 0; x < 3 * n; x += 3) {
        out[x] = in[x + 2];
        out[x + 1] = in[x + 1];
        out[x + 2] = in[x];
    }
}

bool isRgb32Family(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

void PixelStore::size(int width, int height, int lastSlot, std::size_t byteLimit)
{
    if (width < 1 || height < 1 || lastSlot < m_firstSlot)
        throw VbError(kErrSubscript);
    if (lastSlot > kMaxBound)
        throw VbError(kErrOverflow);
    const std::int16_t maxX = boundOf(width);
    const std::int16_t maxY = boundOf(height);
    const std::size_t slotCount = static_cast<std::size_t>(lastSlot - m_firstSlot) + 1;
    // At most 32768 x 32768 x 3 x 32768 bytes: no overflow in 64 bits.
    const std::size_t bytes =
        3 * (static_cast<std::size_t>(maxX) + 1) * (static_cast<std::size_t>(maxY) + 1) * slotCount;
    if (bytes > byteLimit)
        throw VbError(kErrOutOfMemory);

    if (bytes <= m_capacity) {
        std::memset(m_bytes, 0, bytes);
    } else {
        // Free first so an old and a new store are never held at once.
        clear();
        m_buffer = allocate(bytes);
        m_bytes = m_buffer->data;
        m_capacity = bytes;
    }
    m_byteCount = bytes;
    m_maxX = maxX;
    m_maxY = maxY;
    m_maxSlot = static_cast<std::int16_t>(lastSlot);
}

void PixelStore::extendSlots(int lastSlot, std::size_t byteLimit)
{
    if (!isSized())
        throw VbError(kErrSubscript);
    if (lastSlot <= m_maxSlot)
        return;
    if (lastSlot > kMaxBound)
        throw VbError(kErrOverflow);
    const std::size_t bytes = blockBytes() * (static_cast<std::size_t>(lastSlot - m_firstSlot) + 1);
    if (bytes > byteLimit)
        throw VbError(kErrOutOfMemory);
    if (bytes <= m_capacity) {
        std::memset(m_bytes + m_byteCount, 0, bytes - m_byteCount);
    } else {
        std::unique_ptr<Buffer> grown = allocate(bytes);
        std::memcpy(grown->data, m_bytes, m_byteCount);
        m_buffer = std::move(grown);
        m_bytes = m_buffer->data;
        m_capacity = bytes;
    }
    m_byteCount = bytes;
    m_maxSlot = static_cast<std::int16_t>(lastSlot);
}

std::unique_ptr<PixelStore::Buffer> PixelStore::allocate(std::size_t bytes)
{
    auto buffer = std::make_unique<Buffer>();
    buffer->bytes = bytes;
    constexpr std::size_t kMapFrom = std::size_t{4} << 20;
    if (bytes >= kMapFrom) {
        void* p =
            ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw VbError(kErrOutOfMemory);
#ifdef MADV_HUGEPAGE
        ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
        buffer->data = static_cast<std::uint8_t*>(p);
        buffer->mapped = true;
    } else {
        buffer->data = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
        if (!buffer->data)
            throw VbError(kErrOutOfMemory);
    }
    return buffer;
}

PixelStore::Buffer::~Buffer()
{
    if (mapped)
        ::munmap(data, bytes);
    else
        std::free(data);
}

void PixelStore::clear()
{
    m_buffer.reset();
    m_bytes = nullptr;
    m_capacity = 0;
    m_byteCount = 0;
    m_maxX = m_maxY = m_maxSlot = 0;
}

void PixelStore::requireSlot(int slot) const
{
    if (!isSized() || slot < m_firstSlot || slot > m_maxSlot)
        throw VbError(kErrSubscript);
}

void PixelStore::capture(const QImage& picture, int slot)
{
    requireSlot(slot);
    if (picture.isNull())
        return;

    QImage converted;
    const QImage* src = &picture;
    const QImage::Format f = picture.format();
    if (f != QImage::Format_BGR888 && f != QImage::Format_RGB888 && !isRgb32Family(f)) {
        // Pictures are decoded to 24 bits at load; other formats take this slower way.
        converted = picture.convertToFormat(QImage::Format_BGR888);
        src = &converted;
    }

    const int cols = std::min(src->width(), static_cast<int>(m_maxX) + 1);
    const int rows = std::min(src->height(), static_cast<int>(m_maxY) + 1);
    const QImage::Format sf = src->format();
    for (int r = 0; r < rows; ++r) {
        const uchar* in = src->constScanLine(r);
        std::uint8_t* out = row(m_maxY - r, slot);
        if (sf == QImage::Format_BGR888) {
            std::memcpy(out, in, 3 * static_cast<std::size_t>(cols));
        } else if (sf == QImage::Format_RGB888) {
            swapRedBlue(out, in, cols);
        } else {
            const auto* px = reinterpret_cast<const QRgb*>(in);
            for (int x = 0; x < cols; ++x, out += 3) {
                out[0] = static_cast<std::uint8_t>(qBlue(px[x]));
                out[1] = static_cast<std::uint8_t>(qGreen(px[x]));
                out[2] = static_cast<std::uint8_t>(qRed(px[x]));
            }
        }
    }
}

void PixelStore::paint(QImage& picture, int slot) const
{
    requireSlot(slot);
    if (picture.isNull())
        return;

    QImage::Format f = picture.format();
    if (f != QImage::Format_BGR888 && f != QImage::Format_RGB888 && !isRgb32Family(f)) {
        // A picture of another format (indexed, grey) becomes 24-bit, as a bitmap painted
        // with our colours would.
        picture = picture.convertToFormat(QImage::Format_BGR888);
        f = QImage::Format_BGR888;
    }
    const int cols = std::min(picture.width(), static_cast<int>(m_maxX) + 1);
    const int rows = std::min(picture.height(), static_cast<int>(m_maxY) + 1);
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* in = row(m_maxY - r, slot);
        if (f == QImage::Format_BGR888) {
            std::memcpy(picture.scanLine(r), in, 3 * static_cast<std::size_t>(cols));
        } else if (f == QImage::Format_RGB888) {
            swapRedBlue(picture.scanLine(r), in, cols);
        } else if (isRgb32Family(f)) {
            auto* out = reinterpret_cast<QRgb*>(picture.scanLine(r));
            for (int x = 0; x < cols; ++x, in += 3)
                out[x] = qRgb(in[2], in[1], in[0]);
        }
    }
}
