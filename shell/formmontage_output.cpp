// The main montage's output commands: save, clipboard, editor.
#include "shell/formmontage.h"

#include "output/picturehandoff.h"
#include "output/picturewindows.h"
#include "output/saveassub.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/runtime/random.h"

namespace {

// The main window's output commands act on the main montage only while it is on screen.
bool refuseWithoutMontage(const char* what)
{
    if (mainMontageWindowVisible())
        return false;
    msgBox(QStringLiteral("You have not got a Montage image to %1.").arg(QLatin1String(what)),
           vbCritical, QStringLiteral("Make one, then try again"));
    return true;
}

} // namespace

void FormMontage::mnuJPG_Click()
{
    if (refuseWithoutMontage("save"))
        return;
    saveMainMontage(mainMontageWindow());
}

void FormMontage::mnucopy_Click()
{
    if (refuseWithoutMontage("copy"))
        return;
    copyPictureToClipboard(mainMontageWindow().PictureFile->image());
}

void FormMontage::mnuEditor_Click()
{
    if (refuseWithoutMontage("edit"))
        return;
    randomize();
    openPictureInEditor(mainMontageWindow().PictureFile->image());
}
