#pragma once

// The marker colour and the offset status strip, shared by the main window, the source
// windows, start-up, the series loader, the preferences and the project reader.

// Colours both circles of all 31 source windows (red + 256 green + 65536 blue), creating the
// windows that do not exist yet, hidden. A value outside 0..16777215 wraps modulo 2^24.
void setTargetColor(double colour);

// Rewrites the status strip's text from the outer-circle centres of the visible source
// windows 1 to 30 (creates the strip when it is not loaded).
void showTargetStatus();

// Moves the strip to the main window's bottom edge: left 0, top the main window's outer height
// less the strip's own height, the main window's outer width, the label's height. Neither
// shows nor lifts it (the series loader's move).
void moveStatusStrip();

// Moves the strip along the bottom of the main window, shows it owned by the main window,
// lifts it by three dialog frames and raises it.
void dockStatusStrip();

// Shows or hides both circles of source windows from..to (the offset switch, the series
// loader and the project reader use it).
void setTargetMarkersVisible(bool visible, int fromSlot = 0, int toSlot = 30);
