// The recent-file list of the File menu.
#include "shell/formmontage.h"

void FormMontage::mnuRecentFile_Click(int index)
{
    (void)index;
}
