#pragma once

#include "engine/ignoremarks.h"
#include "engine/picturesizecheck.h"
#include "engine/pixelstore.h"

#include <QImage>
#include <cstddef>
#include <functional>
#include <span>

// What a full capture reads: the main montage window's picture and source pictures 1 to
// imageCount (pictures[0] is picture 1), plus what decides the picture-size check.
struct FullCapture
{
    const QImage* montagePicture = nullptr;
    std::span<const QImage* const> pictures;
    int montagePass = 0;
    bool evaluating = false;
    IgnoreMarks ignored{};
    // The montage picture is the main montage window's own, about to be made anew by the
    // run: slot 100 becomes that picture's memory where its layout lets it (the window then
    // shows what the run writes), instead of a copy of it.
    bool montageInPlace = false;
};

// Shows one size message (critical icon); it may yield.
using SizeMessageSink = std::function<void(const SizeMessage&)>;

// The pixel module: the three pixel stores, their captures from pictures, their painting
// back into pictures and the channel readers. A picture number below 100 addresses the
// source store (slots 1 to imageCount), any other the montage store (slots 100 to 106).
class ModulePoint
{
public:
    static constexpr int kFirstMontageSlot = 100;
    static constexpr int kLastMontageSlot = 106;

    // storeByteLimit bounds each store; a sizing beyond it raises VbError 7.
    explicit ModulePoint(std::size_t storeByteLimit = machineMemoryBytes());

    // The full capture, LoadPixels(0): sizes the montage store to the montage picture and
    // captures it into slot 100 (slots 101 to 106 read 0 and take memory only once the method
    // windows are captured), makes the size check (each message to showMessage, which may
    // be empty), sizes the source store to picture 1 and captures every picture. Raises
    // VbError 9 when the montage picture or picture 1 is missing or empty.
    void LoadPixels(const FullCapture& in, const SizeMessageSink& showMessage);

    // The capture of the method windows, LoadPixels(1): montage k of methodMontages goes into
    // slot 100 + k (at most 7), with the bounds the last full capture set. Raises VbError 9
    // before any full capture.
    void LoadPixels(std::span<const QImage* const> methodMontages);

    // Sizes the preview store to the preview picture and captures it.
    void LoadPreviewPixels(const QImage& previewPicture);

    // Slot 100 into the main montage window's picture; the preview store into the preview
    // picture.
    void DrawMontagePixels(QImage& montagePicture) const;
    void DrawPreviewPixels(QImage& previewPicture) const;

    // 0 to 255; 0 outside the store on any side, for a slot it does not hold, and before the
    // first capture.
    int PointBlue(int x, int y, int picture) const noexcept { return point(0, x, y, picture); }
    int PointGreen(int x, int y, int picture) const noexcept { return point(1, x, y, picture); }
    int PointRed(int x, int y, int picture) const noexcept { return point(2, x, y, picture); }

    // Blue, green and red of one pixel at once, each 0 outside the store as above.
    const std::uint8_t* PointPixel(int x, int y, int picture) const noexcept
    {
        return picture < kFirstMontageSlot ? m_sourcePixels.pixel(x, y, picture)
                                           : m_montagePixels.pixel(x, y, picture);
    }

    const PixelStore& sourcePixels() const { return m_sourcePixels; }
    const PixelStore& montagePixels() const { return m_montagePixels; }
    const PixelStore& previewPixels() const { return m_previewPixels; }
    PixelStore& sourcePixels() { return m_sourcePixels; }
    PixelStore& montagePixels() { return m_montagePixels; }
    PixelStore& previewPixels() { return m_previewPixels; }

    std::size_t storeByteLimit() const { return m_storeByteLimit; }
    // A lower bound makes a sizing beyond it fail as memory that cannot be had; for tests.
    void setStoreByteLimit(std::size_t bytes) { m_storeByteLimit = bytes; }

    // Physical memory of the machine: a store beyond it could only thrash.
    static std::size_t machineMemoryBytes();

private:
    int point(int c, int x, int y, int picture) const noexcept
    {
        return picture < kFirstMontageSlot ? m_sourcePixels.channel(c, x, y, picture)
                                           : m_montagePixels.channel(c, x, y, picture);
    }

    std::size_t m_storeByteLimit;
    PixelStore m_sourcePixels{1};
    PixelStore m_montagePixels{kFirstMontageSlot};
    PixelStore m_previewPixels{0};
};

// The program's one pixel module, shared by the montage run and the picture windows.
ModulePoint& pixelModule();
