#pragma once

// Closing the main window ends the program at once: no other window is asked, no further
// handler runs, and a command inside a yield unwinds at its next doEvents().
void endProgram();

// Whether endProgram() ran (tests read it; a new test clears it).
bool programEndRequested();
void resetProgramEnd();
