// The picture loader: any bytes as a picture file. loadPicture either gives a picture in the
// stores' layout or refuses with the program's error numbers; nothing else may happen.

#include "fuzz/fuzzsupport.h"
#include "platform/runtime/vberror.h"
#include "platform/system/loadpicture.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Image plugins need the application object; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // Bounded well below the sanitizers' memory limit, so a huge header is refused, not run.
    setPictureMemoryLimit(256LL * 1024 * 1024);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The loader may look at the name's ending: give the input the ending its first byte asks.
    static const QString names[] = {fuzz::scratchPath("p1.bmp"), fuzz::scratchPath("p1.jpg"),
                                    fuzz::scratchPath("p1.gif")};
    const QString& path = names[size == 0 ? 0 : data[size - 1] % 3];
    fuzz::writeBytes(path, data, size);
    try {
        const QImage picture = loadPicture(path);
        FUZZ_CHECK(!picture.isNull());
        FUZZ_CHECK(picture.format() == QImage::Format_BGR888);
        FUZZ_CHECK(picture.width() > 0 && picture.height() > 0);
        // Every row is there to be read, to its last byte.
        const qsizetype rowBytes = static_cast<qsizetype>(picture.width()) * 3;
        unsigned sum = 0;
        for (int y = 0; y < picture.height(); ++y)
            sum += picture.constScanLine(y)[rowBytes - 1];
        FUZZ_CHECK(sum <= 255u * static_cast<unsigned>(picture.height()));
    } catch (const VbError& e) {
        FUZZ_CHECK(e.number() == kErrInvalidPicture || e.number() == kErrOutOfMemory ||
                   e.number() == kErrFileNotFound || e.number() == kErrPermissionDenied ||
                   e.number() == kErrPathFileAccess);
    }
    return 0;
}
