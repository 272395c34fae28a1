/*
 * Carries out start-up steps by handing them to the windows and desktop code they concern, with
 * the main module keeping the layout factors between calls. getScreenScale reads the parsed
 * command line and must run before the resizing steps, which use its factors.
 */
#include "shell/startupseams.h"

#include "output/pselect.h"
#include "platform/forms/screeninfo.h"
#include "shell/desktopentries.h"
#include "shell/formpreferences.h"
#include "shell/layoutscale.h"
#include "shell/mainmodule.h"
#include "shell/splash.h"

void showSplashWindow()
{
    showSplash();
}

void getScreenScale()
{
    MainModule& mm = mainModule();
    const ScreenScale scale = screenScaleFor(mm.commandLine.resolution, screenInfo());
    mm.screenScaleX = scale.x;
    mm.screenScaleY = scale.y;
}

void resizeForm(Form& form)
{
    const MainModule& mm = mainModule();
    scaleForm(form, ScreenScale{mm.screenScaleX, mm.screenScaleY});
}

void loadPrinterChooserHidden()
{
    resizeForm(printerChooser());
}

void loadPreferencesWindowHidden()
{
    resizeForm(formPreferences());
}

void renewDesktopShortcut()
{
    renewDesktopShortcutFor(runningProgram());
}
