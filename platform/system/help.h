#pragma once

#include <QString>

// The help viewer: the shipped HTML document opened with the desktop's viewer through
// shellOpen (so a shell hook sees it). closeHelp() has nothing to close on this platform.
bool showHelpIndex(const QString& path);
void closeHelp();

// What was asked, for tests.
struct HelpCalls
{
    int showCount = 0;
    QString lastPath;
    int closeCount = 0;
};
const HelpCalls& helpCalls();
void resetHelpCalls();
