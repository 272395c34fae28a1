#include "engine/modulepoint.h"

#include "platform/runtime/vberror.h"
#include "platform/system/parallelfor.h"

#include <limits>
#include <unistd.h>
#include <vector>

namespace {

QSize sizeOf(const QImage* picture)
{
    return picture ? picture->size() : QSize(0, 0);
}

} // namespace

ModulePoint::ModulePoint(std::size_t storeByteLimit) : m_storeByteLimit(storeByteLimit) {}

std::size_t ModulePoint::machineMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
}

void ModulePoint::LoadPixels(const FullCapture& in, const SizeMessageSink& showMessage)
{
    const QSize montageSize = sizeOf(in.montagePicture);
    // Only slot 100 is made here: slots 101 to 106 read 0 until the method windows are
    // captured, whether they exist or not, and most runs never need them.
    // Each store is written whole by its captures, so the sizing does not clear it first.
    m_montagePixels.size(montageSize.width(), montageSize.height(), kFirstMontageSlot,
                         m_storeByteLimit, PixelStore::Contents::Unwritten);
    try {
        if (!in.montageInPlace || !in.montagePicture ||
            !m_montagePixels.adoptBlock(*in.montagePicture, kFirstMontageSlot))
            m_montagePixels.captureBlock(*in.montagePicture, kFirstMontageSlot);
    } catch (...) {
        m_montagePixels.clearBlock(kFirstMontageSlot);
        throw;
    }

    std::vector<QSize> sizes;
    sizes.reserve(in.pictures.size());
    for (const QImage* p : in.pictures)
        sizes.push_back(sizeOf(p));
    for (const SizeMessage& m : pictureSizeCheck(sizes, in.ignored, in.montagePass, in.evaluating))
        if (showMessage)
            showMessage(m);

    const QSize first = in.pictures.empty() ? QSize(0, 0) : sizeOf(in.pictures[0]);
    m_sourcePixels.size(first.width(), first.height(), static_cast<int>(in.pictures.size()),
                        m_storeByteLimit, PixelStore::Contents::Unwritten);
    const int slotCount = static_cast<int>(in.pictures.size());
    // Each picture has its own block: they are taken side by side on all cores. A block
    // that already holds its unchanged picture, as on the later passes of a comparison or a
    // search, is left as it is: copying it again would write the same bytes.
    try {
        parallelFor(slotCount, [&](int i) {
            const QImage* p = in.pictures[static_cast<std::size_t>(i)];
            // The picture's own rows where they can be read in place: nothing is copied and
            // its pixels are held once.
            if (p &&
                (m_sourcePixels.viewBlock(*p, i + 1) || m_sourcePixels.holdsCapture(*p, i + 1)))
                return;
            if (p)
                m_sourcePixels.captureBlock(*p, i + 1);
            else
                m_sourcePixels.clearBlock(i + 1);
        });
    } catch (...) {
        // Nothing half-captured is left: every block reads 0, as after a clearing sizing.
        for (int slot = 1; slot <= slotCount; ++slot)
            m_sourcePixels.clearBlock(slot);
        throw;
    }
}

void ModulePoint::LoadPixels(std::span<const QImage* const> methodMontages)
{
    const std::size_t n =
        std::min<std::size_t>(methodMontages.size(), kLastMontageSlot - kFirstMontageSlot + 1);
    if (n > 0)
        m_montagePixels.extendSlots(kFirstMontageSlot + static_cast<int>(n) - 1, m_storeByteLimit);
    for (std::size_t w = 0; w < n; ++w)
        if (methodMontages[w])
            m_montagePixels.capture(*methodMontages[w], kFirstMontageSlot + static_cast<int>(w));
}

void ModulePoint::LoadPreviewPixels(const QImage& previewPicture)
{
    m_previewPixels.size(previewPicture.width(), previewPicture.height(), 0, m_storeByteLimit);
    m_previewPixels.capture(previewPicture, 0);
}

void ModulePoint::DrawMontagePixels(QImage& montagePicture) const
{
    // Slot 100 may be this picture's own memory: then it shows the montage already.
    if (m_montagePixels.isBlockOf(montagePicture, kFirstMontageSlot))
        return;
    m_montagePixels.paint(montagePicture, kFirstMontageSlot);
}

void ModulePoint::DrawPreviewPixels(QImage& previewPicture) const
{
    m_previewPixels.paint(previewPicture, 0);
}

ModulePoint& pixelModule()
{
    static ModulePoint module;
    return module;
}
