#pragma once

// Start-up steps whose windows come later. Each does the least its step needs today; the
// window that owns the step fills its body in.

class QWidget;

// Shows the splash window modally until it closes itself. While it is up, the main window
// is created (its Load handler runs then). Today: creates the main window, shows nothing.
void showSplashWindow();

// Computes the layout factors from the screen (or the command line's screen size). Today:
// no scaling, so every window keeps its design size in pixels.
void getScreenScale();

// Scales one window and its controls by the layout factors. Today: nothing.
void resizeForm(QWidget& form);

// The printer chooser and the preferences window are created hidden when they are scaled,
// which runs their Load handlers. Today: there is nothing to create.
void loadPrinterChooserHidden();
void loadPreferencesWindowHidden();

// Writes the desktop shortcut to the program again. Today: nothing; start-up goes on.
void renewDesktopShortcut();
