// A source window's save, clipboard and editor commands.
#include "output/formpicture.h"

#include "output/picturehandoff.h"
#include "output/saveassub.h"
#include "platform/forms/picturebox.h"

void FormPicture::mnuSaveAs_Click()
{
    SaveAsSub(*this, QStringLiteral(" copy"));
}

void FormPicture::mnucopy_Click()
{
    // The marker circles are separate shapes over the picture, so the image passed on here does
    // not contain them; the same holds for the editor command.
    copyPictureToClipboard(PictureFile->image());
}

void FormPicture::mnuEditor_Click()
{
    openPictureInEditor(PictureFile->image());
}
