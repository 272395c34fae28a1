#pragma once

#include <QImage>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// One pixel store: 24-bit blocks in blue, green, red order, one block per slot, each laid
// out as a bottom-up bitmap whose width and height are the picture's rounded up to a
// multiple of 4. A picture sits at the block's top-left corner:
//
//      x = 0 ...... w-1  w .. maxX
//   y = maxY  +-----------+----+   <- picture row 0 (top)
//             |  picture  |    |
//   y = maxY+1-h ---------+    |   <- picture row h-1 (bottom)
//             |   margin       |
//   y = 0     +----------------+   <- first bytes of the block
//
// Byte (c, x, y, slot) lies at c + 3 * (x + (maxX + 1) * (y + (maxY + 1) * (slot - first))).
class PixelStore
{
public:
    // firstSlot is the number of the first slot (1 for pictures, 100 for montages, 0 for a
    // store without slots).
    explicit PixelStore(int firstSlot = 0) : m_firstSlot(firstSlot) {}

    // What a sizing leaves in the blocks: every byte 0, or (Unwritten) whatever a reused
    // buffer held, for a caller that at once writes every block with captureBlock() or
    // clearBlock() and so spares the store a pass over all its memory.
    enum class Contents { Zero, Unwritten };

    // Sizes the store anew for pictures of width x height with slots firstSlot..lastSlot,
    // every byte 0. The buffer is reused when it is large enough. Raises VbError 9 for a
    // side or slot count below 1, 6 when a bound leaves 16 bits, 7 when the bytes exceed
    // byteLimit or cannot be allocated. The store is untouched when it raises 9, 6 or 7 for
    // the limit; a failed allocation leaves it empty.
    void size(int width, int height, int lastSlot, std::size_t byteLimit,
              Contents contents = Contents::Zero);

    // Adds zeroed slots up to lastSlot, keeping the present ones and the bounds; nothing when
    // the store already holds them. Raises VbError 9 before the first sizing and 7 as size().
    void extendSlots(int lastSlot, std::size_t byteLimit);

    // Frees the buffer and returns every bound to 0.
    void clear();

    bool isSized() const { return m_bytes != nullptr && m_byteCount > 0; }
    std::int16_t maxX() const { return m_maxX; }
    std::int16_t maxY() const { return m_maxY; }
    // Last slot; 0 before the first sizing.
    std::int16_t maxSlot() const { return m_maxSlot; }
    int firstSlot() const { return m_firstSlot; }
    std::size_t rowBytes() const { return 3 * static_cast<std::size_t>(m_maxX + 1); }
    std::size_t blockBytes() const { return rowBytes() * static_cast<std::size_t>(m_maxY + 1); }
    std::size_t byteCount() const { return m_byteCount; }

    // The channel byte of (x, y) in a slot; 0 outside the store on any side and before the
    // first sizing.
    std::uint8_t channel(int c, int x, int y, int slot) const noexcept
    {
        if (x < 0 || y < 0 || x > m_maxX || y > m_maxY || slot < m_firstSlot || slot > m_maxSlot ||
            c < 0 || c > 2 || !m_bytes)
            return 0;
        return readRow(y, slot)[3 * static_cast<std::size_t>(x) + static_cast<std::size_t>(c)];
    }

    // The three bytes (blue, green, red) of (x, y) in a slot, or nothing outside the store.
    const std::uint8_t* pixel(int x, int y, int slot) const noexcept
    {
        if (x < 0 || y < 0 || x > m_maxX || y > m_maxY || slot < m_firstSlot || slot > m_maxSlot ||
            !m_bytes)
            return nullptr;
        return readRow(y, slot) + 3 * static_cast<std::size_t>(x);
    }

    // Offset of a byte; the arguments must lie inside the store.
    std::size_t offset(int c, int x, int y, int slot) const noexcept
    {
        const std::size_t w = static_cast<std::size_t>(m_maxX) + 1;
        const std::size_t h = static_cast<std::size_t>(m_maxY) + 1;
        return static_cast<std::size_t>(c) +
               3 * (static_cast<std::size_t>(x) +
                    w * (static_cast<std::size_t>(y) +
                         h * static_cast<std::size_t>(slot - m_firstSlot)));
    }

    // Start of store row y of a slot; both must lie inside the store. Handing out the bytes
    // for writing forgets what the blocks were captured from (see holdsCapture()) and makes
    // a viewed block the store's own copy first.
    std::uint8_t* row(int y, int slot)
    {
        ++m_writeAccesses;
        ownBlock(slot);
        return m_bytes + offset(0, 0, y, slot);
    }
    const std::uint8_t* row(int y, int slot) const noexcept { return readRow(y, slot); }

    // The whole buffer in the layout above. Viewed blocks are copied in first (they become
    // the store's own), so this is for looking at a store whole, not for a run's reads.
    std::span<const std::uint8_t> bytes() const
    {
        ownEveryBlock();
        return {m_bytes, m_byteCount};
    }
    std::span<std::uint8_t> bytes()
    {
        ++m_writeAccesses;
        ownEveryBlock();
        return {m_bytes, m_byteCount};
    }

    // Lets a slot read a picture's own rows in place instead of a copy of them, when the
    // picture can be read so: 24-bit blue, green, red rows top-down, each with a whole store
    // row of bytes (wide enough, or what lies beyond its width is 0). The block then reads
    // exactly as after captureBlock(); the store keeps the picture (shared, never written).
    // Returns false, changing nothing, when the picture cannot be read in place.
    bool viewBlock(const QImage& picture, int slot);
    // Whether a slot reads a picture in place, and how many bytes of blocks the store holds
    // in memory of its own (every slot that does not read in place).
    bool isViewed(int slot) const noexcept;
    // As viewBlock(), for a block the store is to write too: the picture's own memory becomes
    // the block, so what is written into the block is what the picture shows (one buffer for
    // both). Only writer() writes in place; any other write makes the block the store's own
    // copy first. The picture must be in the store's byte order with rows a whole store row
    // long and as many rows as the block; its bytes beyond its width are set to 0 (they are
    // the block's margin). Returns false, changing nothing, otherwise.
    bool adoptBlock(const QImage& picture, int slot);
    // Whether the slot's block is that picture's memory.
    bool isBlockOf(const QImage& picture, int slot) const noexcept;
    std::size_t ownBlockBytes() const noexcept;
    // Blocks written from a picture (captures) and pictures taken to be read in place, since
    // the store was made.
    std::uint64_t blockCopies() const noexcept { return m_blockCopies; }
    std::uint64_t viewsTaken() const noexcept { return m_viewsTaken; }

    // What a run on other threads reads: the rows of every block as they are now, kept
    // alive (with the pictures read in place) however the store changes meanwhile.
    class Reader
    {
    public:
        const std::uint8_t* row(int y, int slot) const noexcept;
        int maxX() const { return m_maxX; }
        int maxY() const { return m_maxY; }
        int maxSlot() const { return m_maxSlot; }
        bool isSized() const { return m_sized; }

    private:
        friend class PixelStore;
        std::shared_ptr<const void> m_keep;
        std::vector<QImage> m_pictures;
        std::vector<const std::uint8_t*> m_top;
        std::vector<std::ptrdiff_t> m_down;
        std::vector<int> m_rows;
        int m_firstSlot = 0, m_maxX = 0, m_maxY = 0, m_maxSlot = 0;
        bool m_sized = false;
    };
    Reader reader() const;
    // A slot's rows for writing on other threads: row y is at row0 + y * step. The memory
    // stays alive while `keep` is held, even if the store is sized anew meanwhile.
    struct Writer
    {
        std::uint8_t* row0 = nullptr;
        std::ptrdiff_t step = 0;
        std::shared_ptr<const void> keep;
    };
    Writer writer(int slot);

    // Copies a picture into a slot's block, top-left aligned and cut at the block's right and
    // bottom edges; the rest of the block keeps what it held. A null picture copies nothing.
    // Raises VbError 9 for a slot outside the store.
    void capture(const QImage& picture, int slot);

    // As capture() into a block that was 0, but writes every byte of the block: the picture,
    // and 0 wherever the picture does not reach.
    void captureBlock(const QImage& picture, int slot);

    // Whether the slot's block holds exactly what captureBlock() made of this picture: the
    // last write into the block was captureBlock() with this same picture (same pixel data,
    // not written to since: its cache key), at the present bounds, and no bytes of the store
    // were handed out for writing since. Then capturing it again would change nothing.
    bool holdsCapture(const QImage& picture, int slot) const noexcept;

    // Sets every byte of a slot's block to 0. Raises VbError 9 for a slot outside the store.
    void clearBlock(int slot);

    // Paints a slot's block into a picture, the block's top row on the picture's top row;
    // what lies outside the picture is dropped. A picture not in a 24- or 32-bit RGB format is
    // converted to Format_BGR888 first. Raises VbError 9 for a slot outside the store.
    void paint(QImage& picture, int slot) const;

private:
    // Fresh zeroed memory: large stores come straight from the kernel in huge pages, so a
    // first capture is not spent in page faults.
    struct Buffer
    {
        Buffer() = default;
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;
        ~Buffer();

        std::uint8_t* data = nullptr;
        std::size_t bytes = 0;
        bool mapped = false;
    };
    static std::shared_ptr<Buffer> allocate(std::size_t bytes);

    void requireSlot(int slot) const;
    // capture() and captureBlock(); clearRest writes 0 where the picture does not reach.
    void writeBlock(const QImage& picture, int slot, bool clearRest);

    int m_firstSlot;
    std::int16_t m_maxX = 0;
    std::int16_t m_maxY = 0;
    std::int16_t m_maxSlot = 0;
    // What each block was last captured whole from: the picture's cache key (0: nothing
    // known) and the count of write accesses at that moment, which any later handing out of
    // the bytes moves on.
    struct Captured
    {
        qint64 key = 0;
        std::uint64_t writeAccesses = 0;
    };
    void forgetCapture(int slot) noexcept;

    // A picture a slot reads in place: its store row maxY - r is the picture's row r for r
    // below `rows`, and 0 beyond.
    struct View
    {
        QImage picture;
        const std::uint8_t* top = nullptr;
        std::ptrdiff_t down = 0;
        int rows = 0;
        bool writable = false; // adopted: writer() writes into the picture itself
    };
    const std::uint8_t* readRow(int y, int slot) const noexcept
    {
        const std::size_t i = static_cast<std::size_t>(slot - m_firstSlot);
        if (i < m_views.size() && m_views[i].top) {
            const View& v = m_views[i];
            const int r = m_maxY - y;
            return r < v.rows ? v.top + v.down * r : zeroRow();
        }
        return m_bytes + offset(0, 0, y, slot);
    }
    static const std::uint8_t* zeroRow() noexcept;
    // Copies a viewed block into the store's own memory and stops viewing it.
    void ownBlock(int slot) const;
    void ownEveryBlock() const;
    // Gives the memory of a slot's own block back to the system where it can.
    void releaseOwnBlock(int slot) noexcept;
    mutable std::vector<View> m_views;
    // Counted from the threads that capture side by side; a store may still be moved.
    struct Count
    {
        std::atomic<std::uint64_t> n{0};
        Count() = default;
        Count(const Count& o) : n(o.n.load()) {}
        Count& operator=(const Count& o)
        {
            n = o.n.load();
            return *this;
        }
        operator std::uint64_t() const { return n; }
        void operator++() { ++n; }
    };
    Count m_blockCopies;
    Count m_viewsTaken;
    std::vector<Captured> m_captured;
    std::uint64_t m_writeAccesses = 0;

    std::shared_ptr<Buffer> m_buffer;
    std::uint8_t* m_bytes = nullptr;
    std::size_t m_byteCount = 0;
    std::size_t m_capacity = 0;
};

// Rounds a picture side up to the next multiple of 4 (w + 3 divided by 4, times 4).
constexpr long long roundUpTo4(long long side)
{
    return (side + 3) / 4 * 4;
}
