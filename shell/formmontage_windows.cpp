// The Window menu's two lists: a click brings the named window to the front.
#include "shell/formmontage.h"

#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formpreview.h"
#include "output/picturewindows.h"
#include "platform/forms/menus.h"
#include "shell/windowmenulists.h"

#include <QAction>

void FormMontage::mnuWindow_Click(int index)
{
    const QString caption = menuCaption(mnuWindow.at(index));
    for (int s = 1; s < kPictureWindowSlots; ++s) {
        if (pictureWindowCaption(s) != caption)
            continue;
        // Bringing to the front never shows a hidden window (nor creates one).
        if (pictureWindowLoaded(s))
            pictureWindow(s).raise();
        return;
    }
}

void FormMontage::mnuWindow2_Click(int index)
{
    const QString caption = menuCaption(mnuWindow2.at(index));
    if (caption == mainMontageWindowCaption()) {
        if (mainMontageWindowLoaded())
            mainMontageWindow().raise();
        return;
    }
    for (int w = 0; w < kMontageWindowSlots; ++w) {
        if (montageWindowCaption(w) == caption) {
            if (montageWindowLoaded(w))
                montageWindow(w).raise();
            return;
        }
    }
    if (caption == WindowMenuLists::kPreviewCaption && previewWindowLoaded())
        previewWindow().raise();
}
