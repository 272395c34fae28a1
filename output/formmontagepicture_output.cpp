// A montage window's save, clipboard and editor commands.
#include "output/formmontagepicture.h"

#include "output/picturehandoff.h"
#include "output/saveassub.h"
#include "platform/forms/picturebox.h"

void FormMontagePicture::mnuSaveAs_Click()
{
    // The file name suffix is the only thing this call adds; the window itself supplies the rest.
    SaveAsSub(*this, QStringLiteral(" montage"));
}

void FormMontagePicture::mnucopy_Click()
{
    // Works from the image held by the picture box, not from the montage store slot.
    copyPictureToClipboard(PictureFile->image());
}

void FormMontagePicture::mnuEditor_Click()
{
    openPictureInEditor(PictureFile->image());
}
