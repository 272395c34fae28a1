/*
 * Supplies pixel memory for decoded pictures, either through QImage's own allocation or from
 * anonymous mappings that can be used again. For a large picture newPictureImage() rounds the size
 * up to whole 2 MB units and take() finds an idle mapping of that length or makes one; QImage
 * calls release() when the last copy sharing the pixels goes. The idle list, its byte total and
 * its limit belong together and change under the pool's mutex.
 */
#include "platform/system/picturebuffer.h"

#include "platform/runtime/vberror.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace {

// Smaller pictures come from the ordinary heap, which reuses its memory anyway.
constexpr std::size_t kMapFrom = std::size_t{4} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Read by the decoding threads.
std::atomic<std::size_t> g_allocationLimit{0};

// The length travels with the address because munmap needs it and take() matches on it. While an
// image uses the memory, a heap copy of this struct is its cleanup argument.
struct Mapping
{
    void* data = nullptr;
    std::size_t bytes = 0;
};

struct Pool
{
    std::mutex lock;
    std::vector<Mapping> idle;
    std::size_t idleBytes = 0;
    // Enough for one series of large pictures, so the run after it needs no fresh memory.
    std::size_t idleLimit = std::size_t{1} << 30;
    PictureBufferMode mode = PictureBufferMode::Reused;
};

Pool& pool()
{
    static Pool p;
    return p;
}

void unmap(const Mapping& m)
{
    ::munmap(m.data, m.bytes);
}

// Hands a picture's memory back: kept for the next picture while the pool has room.
void release(void* info)
{
    auto* m = static_cast<Mapping*>(info);
    Pool& p = pool();
    {
        const std::lock_guard guard(p.lock);
        if ((p.mode == PictureBufferMode::HugePagesReused || p.mode == PictureBufferMode::Reused) &&
            m->bytes <= p.idleLimit) {
            // The longest idle buffers go first until the new one fits: with a limit of 1024 MB,
            // 1000 MB idle and 36 MB coming back, at least 12 MB must be unmapped.
            while (!p.idle.empty() && p.idleBytes + m->bytes > p.idleLimit) {
                unmap(p.idle.front());
                p.idleBytes -= p.idle.front().bytes;
                p.idle.erase(p.idle.begin());
            }
            p.idle.push_back(*m);
            p.idleBytes += m->bytes;
            delete m;
            return;
        }
    }
    unmap(*m);
    delete m;
}

Mapping take(std::size_t bytes)
{
    Pool& p = pool();
    {
        const std::lock_guard guard(p.lock);
        // Only an equal length will do. The entry leaves the list under the lock, so two threads
        // cannot get the same buffer; the old pixels are still in it.
        const auto it = std::find_if(p.idle.begin(), p.idle.end(),
                                     [bytes](const Mapping& m) { return m.bytes == bytes; });
        if (it != p.idle.end()) {
            const Mapping m = *it;
            p.idle.erase(it);
            p.idleBytes -= m.bytes;
            return m;
        }
    }
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        throw VbError(kErrOutOfMemory);
#ifdef MADV_HUGEPAGE
    if (p.mode == PictureBufferMode::HugePages || p.mode == PictureBufferMode::HugePagesReused)
        ::madvise(data, bytes, MADV_HUGEPAGE);
#endif
    return {data, bytes};
}

} // namespace

QImage newPictureImage(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        throw VbError(kErrInvalidPicture);
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to 32 bits: 101 pixels of 24 bits are 2424 bits, (2424 + 31) / 32 gives 76
    // words, so 304 bytes. The cast comes first to keep the product out of int range trouble.
    const qsizetype rowBytes = (static_cast<qsizetype>(size.width()) * depth + 31) / 32 * 4;
    const std::size_t bytes = static_cast<std::size_t>(rowBytes) * size.height();
    if (const std::size_t limit = g_allocationLimit; limit > 0 && bytes > limit)
        throw VbError(kErrOutOfMemory);
    if (pool().mode == PictureBufferMode::Plain || bytes < kMapFrom) {
        QImage image(size, format);
        if (image.isNull())
            throw VbError(kErrOutOfMemory);
        return image;
    }
    // Rounding lets pictures of nearly equal size share buffers: 36,000,000 bytes become 18 units,
    // or 37,748,736 bytes.
    const std::size_t mapped = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    auto* m = new Mapping(take(mapped));
    QImage image(static_cast<uchar*>(m->data), size.width(), size.height(), rowBytes, format,
                 release, m);
    if (image.isNull()) {
        // A null image has not taken the buffer over, so it is handed back here.
        release(m);
        throw VbError(kErrOutOfMemory);
    }
    return image;
}

void setPictureAllocationLimitForTests(std::size_t bytes)
{
    g_allocationLimit = bytes;
}

std::size_t idlePictureBufferBytes()
{
    const std::lock_guard guard(pool().lock);
    return pool().idleBytes;
}

void setIdlePictureBufferLimit(std::size_t bytes)
{
    Pool& p = pool();
    const std::lock_guard guard(p.lock);
    p.idleLimit = bytes;
    // Trims from the newest end, unlike release(). Buffers in use are not touched; they meet the
    // new limit when they come back.
    while (!p.idle.empty() && p.idleBytes > p.idleLimit) {
        unmap(p.idle.back());
        p.idleBytes -= p.idle.back().bytes;
        p.idle.pop_back();
    }
}

void releaseIdlePictureBuffers()
{
    Pool& p = pool();
    const std::lock_guard guard(p.lock);
    for (const Mapping& m : p.idle)
        unmap(m);
    p.idle.clear();
    p.idleBytes = 0;
}

void setPictureBufferMode(PictureBufferMode mode)
{
    {
        const std::lock_guard guard(pool().lock);
        pool().mode = mode;
    }
    // Without reuse the idle buffers would just lie there. This runs after the block above because
    // the call locks the same non-recursive mutex.
    if (mode != PictureBufferMode::HugePagesReused && mode != PictureBufferMode::Reused)
        releaseIdlePictureBuffers();
}
