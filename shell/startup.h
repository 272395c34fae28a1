#pragma once

#include <QString>
#include <QStringList>

// Runs the program: start-up, the event loop, shut-down. Returns the exit code.
int quorvixMain(int argc, char** argv);

enum class StartupOutcome {
    Running, // the main window is up; the program lives on in its event handlers
    Ended,   // the command-line file was handed to the desktop; the program ends now
};

// The program's start-up, in its fixed order. args excludes the program's own name;
// programFolder is the executable's folder.
StartupOutcome Main(const QStringList& args, const QString& programFolder);
