#pragma once

// Runs the program: start-up, the event loop, shut-down. Returns the exit code.
int quorvixMain(int argc, char** argv);
