#pragma once

// Start-up steps that belong to windows of their own.

class Form;

// Shows the splash window modally until it closes itself. While it is up, the main window
// is created (its Load handler runs then); it exists when this returns.
void showSplashWindow();

// Computes the layout factors from the screen (or the command line's screen size) into the
// main module.
void getScreenScale();

// Scales one window and its controls by the layout factors.
void resizeForm(Form& form);

// The printer chooser and the preferences window are created hidden when they are scaled,
// which runs their Load handlers.
void loadPrinterChooserHidden();
void loadPreferencesWindowHidden();

// Writes the desktop launcher to the running program again; gives up silently when there is
// no desktop folder or the launcher cannot be written, and start-up goes on.
void renewDesktopShortcut();
