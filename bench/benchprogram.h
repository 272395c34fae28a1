#pragma once

// The program as the window benchmarks drive it: an offscreen application, the design
// screen, a private configuration folder, message boxes answered at once, a main window past
// start-up with the first method checked and increment 10. Made once per benchmark run; the
// windows go before the application that they need.
void ensureBenchProgram();
// Closes the windows and ends the application while the rest of the process still stands:
// left to the static destructors, the windows would go after parts of Qt they still use.
void endBenchProgram();
