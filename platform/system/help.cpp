#include "platform/system/help.h"

#include "platform/system/shell.h"

namespace {
HelpCalls g_calls;
}

bool showHelpIndex(const QString& path)
{
    ++g_calls.showCount;
    g_calls.lastPath = path;
    return shellOpen(path);
}

void closeHelp()
{
    // The desktop's viewer is a program of its own; it stays open, as a browser would.
    ++g_calls.closeCount;
}

const HelpCalls& helpCalls()
{
    return g_calls;
}

void resetHelpCalls()
{
    g_calls = HelpCalls();
}
