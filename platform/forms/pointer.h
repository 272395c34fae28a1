#pragma once

// The mouse pointer over the program's windows: one value, as the original's
// Screen.MousePointer, not a stack. Setting it twice and resetting once restores it.
enum class Pointer {
    Default = 0,
    Hourglass = 11,
};

void setPointer(Pointer pointer);
Pointer pointer();
