// The recent-file list of the File menu.
#include "shell/formmontage.h"

#include "shell/mainmodule.h"
#include "shell/recentfiles.h"

#include <QLineEdit>

void FormMontage::mnuRecentFile_Click(int index)
{
    textFileName->setText(recentFileCaption(index));
    if (textFileName->text().startsWith(QLatin1String("project "))) {
        // The reader opens the project without asking and puts its entry back on top.
        mnuOpenProject_Click();
        return;
    }
    if (!textFileName->text().startsWith(u'/'))
        textFileName->setText(mainModule().appFolder + textFileName->text());
    mnuLoad_Click();
    addRecentFile(textFileName->text());
}
