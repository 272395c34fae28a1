#include "output/pixelcapture.h"

#include "engine/modulepoint.h"
#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formpreview.h"
#include "output/picturewindows.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/runtime/vberror.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"

#include <vector>

namespace {

// A box with a size but no image is one whose image found no memory: said as that, not
// as a picture that is missing.
template <typename Box> auto& boxImage(Box* box)
{
    auto& image = box->image();
    if (image.isNull() && box->width() > 0 && box->height() > 0)
        throw VbError(kErrOutOfMemory);
    return image;
}

// Captures only read: the const image keeps a box's view of its picture shared.
const QImage& shownImage(const PictureBox* box)
{
    return boxImage(box);
}

// What a source window shows: its picture itself while nothing is drawn over it, so the
// store knows the same picture again on the next run (each run gives the box a new view).
const QImage& shownPicture(const PictureBox* box)
{
    return box->showsPictureAsIs() ? box->picture() : boxImage(box);
}

} // namespace

void loadPixelsFromWindows(bool montageInPlace)
{
    const MainModule& mm = mainModule();
    FullCapture in;
    in.montagePicture = &shownImage(mainMontageWindow().PictureFile);
    std::vector<const QImage*> pictures;
    for (int k = 1; k <= mm.imageCount && k < kPictureWindowSlots; ++k)
        pictures.push_back(&shownPicture(pictureWindow(k).PictureFile));
    in.pictures = pictures;
    in.montagePass = mm.montagePass;
    in.evaluating = mm.evaluating;
    in.montageInPlace = montageInPlace;
    if (FormMontage* main = formMontageIfLoaded()) {
        for (int i = 0; i < 10; ++i)
            in.ignored[static_cast<std::size_t>(i)] = main->isIgnoreChecked(i);
    }
    std::vector<SizeMessage> messages;
    pixelModule().LoadPixels(in, [&messages](const SizeMessage& m) { messages.push_back(m); });
    for (const SizeMessage& m : messages)
        msgBox(m.text, vbCritical, m.title);
}

void loadMethodPixelsFromWindows()
{
    // Only windows that a comparison filled: a window made here would bring nothing but its
    // empty design picture, and window 0's goes over the main montage in slot 100.
    std::vector<const QImage*> montages;
    for (int w = 0; w <= 6; ++w) {
        const QImage* picture = nullptr;
        if (montageWindowLoaded(w) && montageWindow(w).PictureFile->hasPicture())
            picture = &shownImage(montageWindow(w).PictureFile);
        montages.push_back(picture);
    }
    pixelModule().LoadPixels(montages);
}

void loadPreviewPixelsFromWindow()
{
    pixelModule().LoadPreviewPixels(shownImage(previewWindow().PicturePreview));
}

void drawPreviewPixelsToWindow(bool show)
{
    PictureBox* box = previewWindow().PicturePreview;
    pixelModule().DrawPreviewPixels(boxImage(box));
    if (show)
        box->refresh();
}

void drawMontagePixelsToWindow()
{
    PictureBox* box = mainMontageWindow().PictureFile;
    pixelModule().DrawMontagePixels(boxImage(box));
    box->refresh();
}
