#include "platform/system/loadpicture.h"

#include "platform/runtime/vberror.h"

#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <climits>
#include <new>
#include <unistd.h>

namespace {

qint64 g_limitOverride = 0;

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

bool isPictureFormat(const QByteArray& format)
{
    return format == "bmp" || format == "jpeg" || format == "jpg" || format == "gif";
}

} // namespace

qint64 pictureMemoryLimit()
{
    return g_limitOverride > 0 ? g_limitOverride : machineLimit();
}

void setPictureMemoryLimit(qint64 bytes)
{
    g_limitOverride = bytes > 0 ? bytes : 0;
}

QImage loadPicture(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw VbError(kErrFileNotFound);
    if (!info.isFile())
        throw VbError(kErrPathFileAccess);

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true); // a misnamed file is judged by what it holds
    reader.setAutoTransform(false);          // pixels as stored, as the original reads them
    if (!isPictureFormat(reader.format().toLower()))
        throw VbError(kErrInvalidPicture);

    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        throw VbError(kErrInvalidPicture);
    // The decoder's image and a 24-bit copy may exist together for a moment (formats that
    // cannot be converted in place).
    const qint64 pixels = static_cast<qint64>(size.width()) * size.height();
    const qint64 needed = pixels * 4 + pixels * 3;
    const qint64 limit = pictureMemoryLimit();
    if (needed > limit)
        throw VbError(kErrInvalidPicture);
    reader.setAllocationLimit(
        static_cast<int>(std::min<qint64>(limit / (1024 * 1024) + 1, INT_MAX)));

    try {
        QImage decoded;
        if (!reader.read(&decoded) || decoded.isNull())
            throw VbError(kErrInvalidPicture);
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
