// The preferences window and the About box.
#include "shell/formmontage.h"
#include "shell/formpreferences.h"
#include "shell/frmabout.h"

void FormMontage::mnuPreferences_Click()
{
    formPreferences().showModeless(this);
}

void FormMontage::mnuAbout_Click()
{
    aboutBox().showModal(this);
}
