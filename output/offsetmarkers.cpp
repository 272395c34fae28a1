/*
 * Applies colour and visibility to the target circles of the source windows, and fills and places
 * the status strip that reports their centres. Both strip moves go through placeStatusStrip, which
 * differs only in the lift. Asking for a window through pictureWindow creates it when needed, so
 * the order of checks decides which windows come into being.
 */
#include "output/offsetmarkers.h"

#include "output/formpicture.h"
#include "output/picturewindows.h"
#include "output/targetstatus.h"
#include "platform/forms/shape.h"
#include "shell/formmontage.h"
#include "shell/formstatus.h"
#include "shell/mainmodule.h"

#include <vector>

void setTargetColor(double colour)
{
    const auto c = static_cast<std::int32_t>(targetColorValue(colour));
    for (int s = 0; s < kPictureWindowSlots; ++s) {
        FormPicture& w = pictureWindow(s);
        w.Shape1[0]->setBorderColor(c);
        w.Shape1[1]->setBorderColor(c);
    }
}

void showTargetStatus()
{
    std::vector<TargetCentre> centres;
    for (int n = 1; n < kPictureWindowSlots; ++n) {
        // Tested before pictureWindow is called, so the status text does not create windows just
        // to skip them.
        if (!pictureWindowVisible(n))
            continue;
        const FormPicture& w = pictureWindow(n);
        centres.push_back({n, w.targetCentreX(), w.targetCentreY()});
    }
    statusStrip().setStatusText(targetStatusText(centres));
}

namespace {
void placeStatusStrip(int lift)
{
    const FormMontage& main = formMontage();
    FormStatus& strip = statusStrip();
    const StripPlacement p = statusStripPlacement(
        static_cast<int>(main.widthTwips()), static_cast<int>(main.heightTwips()),
        static_cast<int>(strip.heightTwips()), static_cast<int>(strip.labelHeightTwips()), lift);
    strip.setOuterGeometryTwips(p.left, p.top, p.width, p.height);
}
} // namespace

void moveStatusStrip()
{
    placeStatusStrip(0);
}

void dockStatusStrip()
{
    moveStatusStrip();
    statusStrip().showModeless(&formMontage());
    // The frame height is in pixels and the placement in twips: a 3-pixel frame at 15 twips per
    // pixel lifts by 3 * 3 * 15 = 135.
    placeStatusStrip(3 * mainModule().dlgFrameHeight * mainModule().twipsPerPixel);
    statusStrip().raise();
}

void setTargetMarkersVisible(bool visible, int fromSlot, int toSlot)
{
    // Slots outside the valid range are skipped, so an oversized or negative range is harmless.
    for (int s = fromSlot; s <= toSlot && s < kPictureWindowSlots; ++s) {
        if (s < 0)
            continue;
        FormPicture& w = pictureWindow(s);
        w.Shape1[0]->setVisible(visible);
        w.Shape1[1]->setVisible(visible);
    }
}
