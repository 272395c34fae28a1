#pragma once

// Hiding the taskbar has no portable equivalent on a Linux desktop: the call is recorded and
// otherwise does nothing.
void showTaskbar(bool show);

// The last state asked for (true at start) and how often it was asked, for tests.
bool taskbarShown();
int taskbarCalls();
void resetTaskbar();
