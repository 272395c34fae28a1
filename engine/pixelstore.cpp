/*
 * Keeps pictures as blocks of 3-byte blue, green, red pixels, one block per slot, with the bottom
 * row first. The blocks lie in one shared buffer, but a slot can instead be a view of a picture's
 * own rows. A sizing must come first, as the slot operations raise an error without it; captures
 * then copy pictures in, while viewBlock and adoptBlock save the copy. Each slot remembers which
 * picture it was captured from, so an unchanged one can be recognised. Readers and writers hand
 * out a start address and a row step, which hides where a block really lies.
 */
#include "engine/pixelstore.h"

#include "platform/runtime/vberror.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bounds and the last slot are stored in 16 bits, so 32767 is the highest value for each.
constexpr long long kMaxBound = std::numeric_limits<std::int16_t>::max();

// Bound of a side: its rounded-up size minus 1, which must fit the 16-bit bound.
std::int16_t boundOf(long long side)
{
    // A side of 638 is rounded up to 640 and gives 639. A side of 32768 still fits with 32767,
    // while 32769 rounds up to 32772 and raises the overflow.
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

// Copies a row that will not be read again soon, as a capture's rows are not: with stores
// that bypass the cache, the copy does not first read in the memory it overwrites.
void copyRowStreaming(std::uint8_t* __restrict out, const std::uint8_t* __restrict in,
                      std::size_t n)
{
#if defined(__SSE2__)
    // The streaming store needs a 16-byte aligned target, so the bytes up to the next boundary are
    // copied first: an address 5 past a boundary gives 11, an aligned one 0.
    std::size_t i = (16 - (reinterpret_cast<std::uintptr_t>(out) & 15)) & 15;
    // A row that ends before the boundary is copied whole by the first memcpy, and nothing is left
    // for the later steps.
    if (i > n)
        i = n;
    std::memcpy(out, in, i);
    for (; i + 64 <= n; i += 64) {
        // Only the target was aligned; the source may start at any address, hence the unaligned
        // loads.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + 48), d);
    }
    for (; i + 16 <= n; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    // The last 0 to 15 bytes are too few for a 16-byte store.
    std::memcpy(out + i, in + i, n - i);
#else
    std::memcpy(out, in, n);
#endif
}

// Makes streamed stores visible before anything else touches the memory.
void finishStreaming()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Blocks from this size on are streamed: they are far larger than the caches.
constexpr std::size_t kStreamFrom = std::size_t{1} << 20;

// These formats hold a pixel as one QRgb value, so their rows can be reached through a QRgb
// pointer. Captures drop the alpha and take premultiplied colours as they are stored.
bool isRgb32Family(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
           f == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

// The arguments and the limit are checked before anything changes, so those errors leave the old
// store as it was. A failed allocation comes later, when the old memory has already been let go.
void PixelStore::size(int width, int height, int lastSlot, std::size_t byteLimit, Contents contents)
{
    if (width < 1 || height < 1 || lastSlot < m_firstSlot)
        throw VbError(kErrSubscript);
    if (lastSlot > kMaxBound)
        throw VbError(kErrOverflow);
    const std::int16_t maxX = boundOf(width);
    const std::int16_t maxY = boundOf(height);
    // Both ends count, so slots 100 to 106 make 7 blocks. One block for a 638 x 479 picture takes
    // 3 x 640 x 480 = 921600 bytes.
    const std::size_t slotCount = static_cast<std::size_t>(lastSlot - m_firstSlot) + 1;
    // At most 32768 x 32768 x 3 x 32768 bytes: no overflow in 64 bits.
    const std::size_t bytes =
        3 * (static_cast<std::size_t>(maxX) + 1) * (static_cast<std::size_t>(maxY) + 1) * slotCount;
    if (bytes > byteLimit)
        throw VbError(kErrOutOfMemory);

    // Blocks that keep their place and their bytes keep what they were captured from.
    const bool blocksStay =
        bytes <= m_capacity && contents == Contents::Unwritten && maxX == m_maxX && maxY == m_maxY;
    // Other bounds move the blocks and a zeroing wipes them, so the records of captures and views
    // would no longer be true. A change of the slot count alone moves nothing, as the first slot
    // is fixed.
    if (!blocksStay) {
        m_captured.clear();
        m_views.clear();
    }
    m_captured.resize(slotCount);
    m_views.resize(slotCount);
    if (bytes <= m_capacity) {
        // Unwritten leaves old bytes in reused memory, so each block must be captured, viewed or
        // cleared before it is read.
        if (contents == Contents::Zero)
            std::memset(m_bytes, 0, bytes);
    } else {
        // Free first so an old and a new store are never held at once.
        clear();
        m_captured.assign(slotCount, Captured{});
        m_views.assign(slotCount, View{});
        m_buffer = allocate(bytes);
        m_bytes = m_buffer->data;
        m_capacity = bytes;
    }
    // This can be less than the capacity: a smaller sizing keeps the larger buffer for later use.
    m_byteCount = bytes;
    m_maxX = maxX;
    m_maxY = maxY;
    m_maxSlot = static_cast<std::int16_t>(lastSlot);
}

// Adds slots above the last one and keeps the existing blocks with their records; the new blocks
// read 0. It does not shrink the store, so a lower lastSlot changes nothing.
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
    m_captured.resize(static_cast<std::size_t>(lastSlot - m_firstSlot) + 1);
    m_views.resize(static_cast<std::size_t>(lastSlot - m_firstSlot) + 1);
    if (bytes <= m_capacity) {
        // An earlier, larger sizing may have left bytes behind the used part, so they are cleared
        // before they become blocks.
        std::memset(m_bytes + m_byteCount, 0, bytes - m_byteCount);
    } else {
        // Old and new buffer exist together until the copy is done, because the contents must
        // survive. Views are not affected, as they point into their pictures.
        std::shared_ptr<Buffer> grown = allocate(bytes);
        std::memcpy(grown->data, m_bytes, m_byteCount);
        m_buffer = std::move(grown);
        m_bytes = m_buffer->data;
        m_capacity = bytes;
    }
    m_byteCount = bytes;
    m_maxSlot = static_cast<std::int16_t>(lastSlot);
}

// Both ways return memory that reads 0. A zeroed sizing and the new slots of extendSlots rely on
// this and do not clear a fresh buffer themselves.
std::shared_ptr<PixelStore::Buffer> PixelStore::allocate(std::size_t bytes)
{
    auto buffer = std::make_shared<Buffer>();
    buffer->bytes = bytes;
    // Buffers from 4 MiB on are mapped, and only those can give back the pages of a single block
    // later.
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
    // The flag picks the release that matches the allocation. This runs when the last holder of
    // the shared buffer lets go, which can be after the store itself has dropped it.
    if (mapped)
        ::munmap(data, bytes);
    else
        std::free(data);
}

void PixelStore::clear()
{
    m_captured.clear();
    m_views.clear();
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

void PixelStore::forgetCapture(int slot) noexcept
{
    // A slot below the first wraps round to a huge index, so the slot is tested as well. An
    // unknown slot is passed over without an error.
    const std::size_t i = static_cast<std::size_t>(slot - m_firstSlot);
    if (slot >= m_firstSlot && i < m_captured.size())
        m_captured[i] = Captured{};
}

bool PixelStore::holdsCapture(const QImage& picture, int slot) const noexcept
{
    const std::size_t i = static_cast<std::size_t>(slot - m_firstSlot);
    if (!isSized() || picture.isNull() || slot < m_firstSlot || slot > m_maxSlot ||
        i >= m_captured.size())
        return false;
    // A viewed slot has no capture record; the picture it holds answers instead.
    if (i < m_views.size() && m_views[i].top)
        return m_views[i].picture.cacheKey() == picture.cacheKey();
    const Captured& c = m_captured[i];
    // Key 0 marks an empty record. The write counter belongs to the whole store, so one writer
    // call outdates the records of all slots.
    return c.key != 0 && c.key == picture.cacheKey() && c.writeAccesses == m_writeAccesses;
}

void PixelStore::capture(const QImage& picture, int slot)
{
    requireSlot(slot);
    // The margin keeps what the block read: a viewed block is taken in first.
    ownBlock(slot);
    writeBlock(picture, slot, false);
    // No record is made, since the margin may hold older bytes and the block then differs from
    // what captureBlock would produce.
    forgetCapture(slot);
}

void PixelStore::captureBlock(const QImage& picture, int slot)
{
    requireSlot(slot);
    // Forgotten before the write and recorded only after it, so an exception in between cannot
    // leave a record for bytes that have changed.
    forgetCapture(slot);
    // A view can be dropped without taking its pixels in, because the whole block is written next,
    // margin included.
    m_views[static_cast<std::size_t>(slot - m_firstSlot)] = View{};
    writeBlock(picture, slot, true);
    const std::size_t i = static_cast<std::size_t>(slot - m_firstSlot);
    if (!picture.isNull() && i < m_captured.size())
        m_captured[i] = Captured{picture.cacheKey(), m_writeAccesses};
}

void PixelStore::clearBlock(int slot)
{
    requireSlot(slot);
    forgetCapture(slot);
    // With the view gone, only the store's own memory is zeroed and the viewed picture keeps its
    // pixels.
    m_views[static_cast<std::size_t>(slot - m_firstSlot)] = View{};
    std::memset(m_bytes + offset(0, 0, 0, slot), 0, blockBytes());
}

void PixelStore::writeBlock(const QImage& picture, int slot, bool clearRest)
{
    requireSlot(slot);
    if (!picture.isNull())
        ++m_blockCopies;

    QImage converted;
    const QImage* src = &picture;
    const QImage::Format f = picture.format();
    if (!picture.isNull() && f != QImage::Format_BGR888 && f != QImage::Format_RGB888 &&
        !isRgb32Family(f)) {
        // Pictures are decoded to 24 bits at load; other formats take this slower way.
        converted = picture.convertToFormat(QImage::Format_BGR888);
        src = &converted;
    }

    // A null picture, or a conversion that gave none, counts as 0 x 0, so with clearRest the block
    // becomes all zero. A picture larger than the store loses its right and bottom parts.
    const int cols = src->isNull() ? 0 : std::min(src->width(), static_cast<int>(m_maxX) + 1);
    const int rows = src->isNull() ? 0 : std::min(src->height(), static_cast<int>(m_maxY) + 1);
    const std::size_t pictureBytes = 3 * static_cast<std::size_t>(cols);
    // For 638 columns in a row of 640 this is 1920 - 1914 = 6 bytes.
    const std::size_t tailBytes = rowBytes() - pictureBytes;
    if (clearRest) {
        // The margin below the picture: store rows 0 to maxY - rows, one stretch of memory.
        const std::size_t marginRows = static_cast<std::size_t>(m_maxY) + 1 - rows;
        std::memset(m_bytes + offset(0, 0, 0, slot), 0, marginRows * rowBytes());
    }
    const bool stream = blockBytes() >= kStreamFrom;
    const QImage::Format sf = src->format();
    for (int r = 0; r < rows; ++r) {
        const uchar* in = src->constScanLine(r);
        // The picture's top row goes to store row maxY. With maxY 479 and 479 picture rows, the
        // last one lands in row 1 and row 0 is margin.
        std::uint8_t* out = m_bytes + offset(0, 0, m_maxY - r, slot);
        if (sf == QImage::Format_BGR888) {
            if (stream)
                copyRowStreaming(out, in, pictureBytes);
            else
                std::memcpy(out, in, pictureBytes);
        } else if (sf == QImage::Format_RGB888) {
            swapRedBlue(out, in, cols);
        } else {
            const auto* px = reinterpret_cast<const QRgb*>(in);
            std::uint8_t* o = out;
            for (int x = 0; x < cols; ++x, o += 3) {
                o[0] = static_cast<std::uint8_t>(qBlue(px[x]));
                o[1] = static_cast<std::uint8_t>(qGreen(px[x]));
                o[2] = static_cast<std::uint8_t>(qRed(px[x]));
            }
        }
        if (clearRest && tailBytes > 0)
            std::memset(out + pictureBytes, 0, tailBytes);
    }
    // One fence after the last row covers the block. Captures running side by side each issue
    // their own, on the thread that wrote the rows.
    if (stream)
        finishStreaming();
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
    // Only the part that picture and store share is painted; pixels of a larger picture beyond it
    // stay as they are.
    const int cols = std::min(picture.width(), static_cast<int>(m_maxX) + 1);
    const int rows = std::min(picture.height(), static_cast<int>(m_maxY) + 1);
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* in = row(m_maxY - r, slot);
        if (f == QImage::Format_BGR888) {
            // scanLine detaches a shared QImage first, so other holders of the same picture do not
            // see the painting.
            std::memcpy(picture.scanLine(r), in, 3 * static_cast<std::size_t>(cols));
        } else if (f == QImage::Format_RGB888) {
            swapRedBlue(picture.scanLine(r), in, cols);
        } else if (isRgb32Family(f)) {
            // qRgb sets alpha to 255, so a picture with an alpha channel becomes opaque where it
            // is painted.
            auto* out = reinterpret_cast<QRgb*>(picture.scanLine(r));
            for (int x = 0; x < cols; ++x, in += 3)
                out[x] = qRgb(in[2], in[1], in[0]);
        }
    }
}

namespace {

// Whether a picture's rows can stand for a block of blocks' width maxX + 1 as they are.
bool readableInPlace(const QImage& p, int maxX, int maxY)
{
    if (p.isNull() || p.format() != QImage::Format_BGR888)
        return false;
    // QImage pads its own rows to 4 bytes. For maxX 639 the need is 1920 bytes: a width of 639 is
    // padded from 1917 to 1920 and passes, while 638 gives only 1916 and must be copied.
    const qsizetype need = 3 * (static_cast<qsizetype>(maxX) + 1);
    if (p.bytesPerLine() < need)
        return false;
    if (p.width() > maxX)
        return true;
    // A narrower picture: what its rows hold beyond its width must read as the margin.
    const qsizetype from = 3 * static_cast<qsizetype>(p.width());
    // Rows below a shorter picture need no test, since readers get the zero row for them.
    const int rows = std::min(p.height(), maxY + 1);
    for (int r = 0; r < rows; ++r) {
        const uchar* line = p.constScanLine(r);
        for (qsizetype b = from; b < need; ++b)
            if (line[b] != 0)
                return false;
    }
    return true;
}

} // namespace

const std::uint8_t* PixelStore::zeroRow() noexcept
{
    // As long as the longest store row (32768 pixels).
    static const std::uint8_t zeros[3 * 32768] = {};
    return zeros;
}

// False means that nothing was changed and the caller has to capture the picture. True with the
// same picture already in view costs no further work.
bool PixelStore::viewBlock(const QImage& picture, int slot)
{
    requireSlot(slot);
    if (!readableInPlace(picture, m_maxX, m_maxY))
        return false;
    View& v = m_views[static_cast<std::size_t>(slot - m_firstSlot)];
    if (v.top && v.picture.cacheKey() == picture.cacheKey())
        return true;
    forgetCapture(slot);
    releaseOwnBlock(slot);
    ++m_viewsTaken;
    // The copy shares the pixels and keeps them alive. Someone who later writes to the picture
    // through QImage gets a separate copy, so the view still shows the old pixels.
    v.picture = picture;
    // constBits does not detach; bits would copy the pixels, since they are shared at this point.
    v.top = v.picture.constBits();
    v.down = v.picture.bytesPerLine();
    v.rows = std::min(v.picture.height(), static_cast<int>(m_maxY) + 1);
    return true;
}

bool PixelStore::isViewed(int slot) const noexcept
{
    const std::size_t i = static_cast<std::size_t>(slot - m_firstSlot);
    return slot >= m_firstSlot && i < m_views.size() && m_views[i].top;
}

std::size_t PixelStore::ownBlockBytes() const noexcept
{
    if (!isSized())
        return 0;
    std::size_t own = 0;
    // A viewed block counts as nothing here, even where its place in the buffer could not be given
    // back.
    for (int slot = m_firstSlot; slot <= m_maxSlot; ++slot)
        if (!isViewed(slot))
            own += blockBytes();
    return own;
}

void PixelStore::ownBlock(int slot) const
{
    const std::size_t i = static_cast<std::size_t>(slot - m_firstSlot);
    if (slot < m_firstSlot || i >= m_views.size() || !m_views[i].top)
        return;
    const std::size_t n = rowBytes();
    // The view must stay set during the loop, as the rows are read through it, and is dropped only
    // when all of them are in the block.
    for (int y = 0; y <= m_maxY; ++y)
        std::memcpy(m_bytes + offset(0, 0, y, slot), readRow(y, slot), n);
    m_views[i] = View{};
}

void PixelStore::ownEveryBlock() const
{
    if (!isSized())
        return;
    for (int slot = m_firstSlot; slot <= m_maxSlot; ++slot)
        ownBlock(slot);
}

// The block's bytes are lost, so viewBlock and adoptBlock call this just before a view takes its
// place.
void PixelStore::releaseOwnBlock(int slot) noexcept
{
#ifdef MADV_DONTNEED
    if (!m_buffer || !m_buffer->mapped)
        return;
    // Whole pages inside the block only: its neighbours keep theirs. They read 0 afterwards.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down. With 4096-byte pages, a block from 5000 to 15000
    // gives back 8192 to 12288; a block without a whole page gives back nothing.
    const std::size_t from = (offset(0, 0, 0, slot) + page - 1) / page * page;
    const std::size_t to = (offset(0, 0, 0, slot) + blockBytes()) / page * page;
    if (to > from)
        ::madvise(m_bytes + from, to - from, MADV_DONTNEED);
#else
    (void)slot;
#endif
}

PixelStore::Reader PixelStore::reader() const
{
    Reader r;
    r.m_sized = isSized();
    // Sharing the buffer keeps the addresses valid when the store is sized anew. The bytes are not
    // copied, so later writes into the same buffer show through the reader.
    r.m_keep = m_buffer;
    r.m_firstSlot = m_firstSlot;
    r.m_maxX = m_maxX;
    r.m_maxY = m_maxY;
    r.m_maxSlot = isSized() ? m_maxSlot : 0;
    // The row lists stay empty here, so no row may be asked of such a reader.
    if (!isSized())
        return r;
    for (int slot = m_firstSlot; slot <= m_maxSlot; ++slot) {
        const std::size_t i = static_cast<std::size_t>(slot - m_firstSlot);
        if (i < m_views.size() && m_views[i].top) {
            r.m_pictures.push_back(m_views[i].picture);
            r.m_top.push_back(m_views[i].top);
            r.m_down.push_back(m_views[i].down);
            r.m_rows.push_back(m_views[i].rows);
        } else {
            // An empty picture keeps this list in step with the others, which are all indexed by
            // slot.
            r.m_pictures.emplace_back();
            // An own block is described from its top row with a negative step, so that one formula
            // serves both kinds of block.
            r.m_top.push_back(m_bytes + offset(0, 0, m_maxY, slot));
            r.m_down.push_back(-static_cast<std::ptrdiff_t>(rowBytes()));
            r.m_rows.push_back(m_maxY + 1);
        }
    }
    return r;
}

// Nothing is checked: the slot must be one of the reader's and y not above maxY. With maxY 479 and
// a view of 479 rows, y 479 is the picture's top row and y 0 gets the zero row.
const std::uint8_t* PixelStore::Reader::row(int y, int slot) const noexcept
{
    const std::size_t i = static_cast<std::size_t>(slot - m_firstSlot);
    const int r = m_maxY - y;
    return r < m_rows[i] ? m_top[i] + m_down[i] * r : zeroRow();
}

bool PixelStore::adoptBlock(const QImage& picture, int slot)
{
    requireSlot(slot);
    // The height must match exactly, unlike in a view for reading: a writer needs real memory for
    // each row and must not reach the shared zero row.
    const qsizetype rowLength = 3 * (static_cast<qsizetype>(m_maxX) + 1);
    // Nobody else may hold the picture: they would see the writes.
    if (picture.isNull() || !picture.isDetached() || picture.format() != QImage::Format_BGR888 ||
        picture.bytesPerLine() < rowLength || picture.height() != m_maxY + 1 ||
        picture.width() > m_maxX + 1)
        return false;
    forgetCapture(slot);
    releaseOwnBlock(slot);
    // The margin right of the picture reads 0, as after a capture into a cleared block.
    auto* bits = const_cast<std::uint8_t*>(picture.constBits());
    const qsizetype from = 3 * static_cast<qsizetype>(picture.width());
    if (from < rowLength)
        for (int r = 0; r < picture.height(); ++r)
            std::memset(bits + picture.bytesPerLine() * r + from, 0,
                        static_cast<std::size_t>(rowLength - from));
    ++m_viewsTaken;
    View& v = m_views[static_cast<std::size_t>(slot - m_firstSlot)];
    // From here on the picture shares its data with the slot. Its owner must not call scanLine or
    // bits on it, as that would detach it and the slot's writes would no longer show there.
    v.picture = picture;
    v.top = bits;
    v.down = picture.bytesPerLine();
    v.rows = picture.height();
    v.writable = true;
    return true;
}

bool PixelStore::isBlockOf(const QImage& picture, int slot) const noexcept
{
    const std::size_t i = static_cast<std::size_t>(slot - m_firstSlot);
    // Addresses are compared instead of cache keys: a picture that has detached since the adoption
    // has other memory and needs painting again.
    return slot >= m_firstSlot && i < m_views.size() && m_views[i].top && !picture.isNull() &&
           m_views[i].top == picture.constBits() && picture.size() == m_views[i].picture.size();
}

PixelStore::Writer PixelStore::writer(int slot)
{
    requireSlot(slot);
    // Counted when access is given, since the store does not see the writes themselves; captures
    // recorded earlier are no longer trusted to match.
    ++m_writeAccesses;
    const std::size_t i = static_cast<std::size_t>(slot - m_firstSlot);
    if (m_views[i].top && m_views[i].writable) {
        // Store row y is the picture's row maxY - y.
        View& v = m_views[i];
        // The writer starts at the picture's bottom row and steps upward: with maxY 479, row 0 is
        // picture row 479 and row 479 is its top row.
        return {const_cast<std::uint8_t*>(v.top) + v.down * m_maxY, -v.down,
                std::make_shared<QImage>(v.picture)};
    }
    // A view meant only for reading is copied into the store's own block first, so the writes do
    // not reach the picture.
    ownBlock(slot);
    // The shared pointer keeps the memory alive for as long as the writer is held.
    return {m_bytes + offset(0, 0, 0, slot), static_cast<std::ptrdiff_t>(rowBytes()), m_buffer};
}
