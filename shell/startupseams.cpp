#include "shell/startupseams.h"

#include "output/pselect.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"

void showSplashWindow()
{
    formMontage();
}

void getScreenScale()
{
    mainModule().screenScaleX = 1.0;
    mainModule().screenScaleY = 1.0;
}

void resizeForm(QWidget&) {}

void loadPrinterChooserHidden()
{
    printerChooser();
}

void loadPreferencesWindowHidden() {}

void renewDesktopShortcut() {}
