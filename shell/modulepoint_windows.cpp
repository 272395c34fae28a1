#include "shell/modulepoint_windows.h"

#include "engine/modulepoint.h"
#include "output/formmontagepicture.h"
#include "output/formpreview.h"
#include "output/picturewindows.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/runtime/vberror.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"
#include "shell/seriessteps.h"

#include <array>
#include <vector>

namespace {

PictureBox& boxOf(Form& window, const char* name)
{
    auto* box = window.controlAs<PictureBox>(QString::fromLatin1(name));
    if (!box)
        throw VbError(kErrSubscript);
    return *box;
}

} // namespace

PictureBox& mainMontagePictureBox()
{
    return boxOf(mainMontageWindow(), "PictureFile");
}

PictureBox& previewPictureBox()
{
    return boxOf(previewWindow(), "PicturePreview");
}

void LoadPixels(int mode)
{
    const MainModule& mm = mainModule();
    ModulePoint& pixels = pixelModule();
    if (mode == 0) {
        std::vector<const QImage*> pictures;
        pictures.reserve(static_cast<std::size_t>(mm.imageCount));
        for (int k = 1; k <= mm.imageCount; ++k)
            pictures.push_back(&SeriesSteps::sourcePictureBox(k).image());
        FullCapture in;
        in.montagePicture = &mainMontagePictureBox().image();
        in.pictures = pictures;
        in.montagePass = mm.montagePass;
        in.evaluating = mm.evaluating;
        if (FormMontage* main = formMontageIfLoaded())
            in.ignored = SeriesSteps::ignoreMarks(*main);
        pixels.LoadPixels(in, [](const SizeMessage& m) { msgBox(m.text, vbCritical, m.title); });
    } else if (mode == 1) {
        std::array<const QImage*, 7> montages{};
        for (int w = 0; w < 7; ++w)
            montages[static_cast<std::size_t>(w)] = &boxOf(montageWindow(w), "PictureFile").image();
        pixels.LoadPixels(montages);
    } else {
        throw VbError(kErrInvalidCall);
    }
}

void LoadPreviewPixels()
{
    pixelModule().LoadPreviewPixels(previewPictureBox().image());
}

void DrawMontagePixels()
{
    pixelModule().DrawMontagePixels(mainMontagePictureBox().image());
}

void DrawPreviewPixels()
{
    pixelModule().DrawPreviewPixels(previewPictureBox().image());
}
