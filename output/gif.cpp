/*
 * Saves a picture as a GIF by streaming it row by row: GifPixelSource turns each row into colour
 * indices, GifEncoder turns those into bytes, and an AtomicFile receives them in chunks. The
 * header must come before the rows, and finish, a last drain and commit after them. Progress
 * handlers and the yield run in the middle of this loop, so a second SaveGIF on the same object
 * can arrive there; the busy mark turns it away. Every failure goes through fail, which stores the
 * reason and returns false.
 */
#include "output/gif.h"

#include "output/gifencoder.h"
#include "output/gifpixelsource.h"
#include "platform/runtime/vberror.h"
#include "platform/system/atomicfile.h"

#include <QCoreApplication>
#include <new>

namespace {

constexpr int kMaxSide = 65535;   // the format's 16-bit sizes
constexpr int kProgressRows = 10; // rows between progress events
constexpr std::size_t kFlushBytes = 1 << 16;

// Clears the busy mark however the save ends, a failure or an exception from a handler.
class BusyMark
{
public:
    explicit BusyMark(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyMark() { m_busy = false; }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

private:
    bool& m_busy;
};

} // namespace

GIF::GIF(QObject* parent) : QObject(parent)
{
    m_yield = [] {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    };
}

int GIF::transparentIndex(const std::array<std::uint8_t, 768>& colourTable, qint32 transColor)
{
    for (int i = 0; i < 256; ++i) {
        // Red is the lowest byte: an entry of 255, 128, 0 gives 255 + 32768 + 0 = 33023. With
        // duplicate entries the lowest index wins, so black in the halftone table gives 0, the
        // index its pixels use, and not one of the black entries at the end.
        const qint32 colour =
            colourTable[3 * i] + 256 * colourTable[3 * i + 1] + 65536 * colourTable[3 * i + 2];
        if (colour == transColor)
            return i;
    }
    return 0;
}

int GIF::progressPercent(int row, int height)
{
    const qint64 scaled = static_cast<qint64>(row) * 100;
    qint64 q = scaled / height;
    // Comparing twice the remainder with the height avoids fractions. Row 1 of 8 is 12.5, and the
    // even 12 stays; row 3 of 8 is 37.5, and the odd 37 becomes 38. The height must not be 0.
    const qint64 twiceRest = 2 * (scaled % height);
    if (twiceRest > height || (twiceRest == height && (q & 1)))
        ++q;
    return static_cast<int>(q);
}

bool GIF::fail(int number, const QString& detail)
{
    m_errorNumber = number;
    m_errorDetail = detail;
    return false;
}

bool GIF::SaveGIF(const QImage& pic, const QString& sFileName, bool UseTrans, qint32 TransColor)
{
    if (m_busy)
        return false;
    // Set only after the test above, so a refused call neither clears the running save's mark nor
    // touches its error fields.
    const BusyMark busy(m_busy);
    m_errorNumber = 0;
    m_errorDetail.clear();

    if (pic.isNull() || pic.width() > kMaxSide || pic.height() > kMaxSide)
        return fail(kErrInvalidPicture, QString());

    try {
        GifPixelSource source(pic);
        // A failed conversion yields a null image of width and height 0, which cannot match the
        // sizes checked above.
        if (source.width() != pic.width() || source.height() != pic.height())
            return fail(kErrOutOfMemory, QString()); // the one conversion found no memory
        const int width = source.width();
        const int height = source.height();
        const int transIndex = transparentIndex(source.colourTable(), TransColor);

        AtomicFile file(sFileName);
        if (!file.open())
            return fail(kErrPathFileAccess, file.errorString());

        GifEncoder encoder;
        encoder.writeHeader(width, height, source.colourTable(), UseTrans,
                            static_cast<std::uint8_t>(transIndex));
        // The bytes are cleared even when the write fails; that is harmless because both callers
        // then give up the save.
        const auto drain = [&] {
            const auto& bytes = encoder.bytes();
            const bool ok = file.write(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qint64>(bytes.size()));
            encoder.clearBytes();
            return ok;
        };

        for (int r = 1; r <= height; ++r) {
            encoder.encodeRow({source.row(r - 1), static_cast<std::size_t>(width)});
            if (encoder.bytes().size() >= kFlushBytes && !drain())
                return fail(kErrDiskFull, file.errorString());
            // Pictures under 10 rows raise no event, and the last one can fall short of 100: 25
            // rows give 40 and 80.
            if (r % kProgressRows == 0) {
                emit Progress(progressPercent(r, height));
                // setYield may have stored an empty function, and calling one would throw.
                if (m_yield)
                    m_yield();
            }
        }
        // This adds the end code and trailer, so the drain after it is needed however recently the
        // loop flushed.
        encoder.finish();
        if (!drain())
            return fail(kErrDiskFull, file.errorString());
        if (!file.commit())
            return fail(kErrPathFileAccess, file.errorString());
        return true;
    } catch (const std::bad_alloc&) {
        return fail(kErrOutOfMemory, QString());
    }
}
