/*
 * Two file-level variables hold the state: showTaskbar updates them, the query functions read them
 * and resetTaskbar restores the starting values.
 */
#include "platform/system/taskbar.h"

namespace {
bool g_shown = true;
int g_calls = 0;
} // namespace

void showTaskbar(bool show)
{
    g_shown = show;
    ++g_calls;
}

bool taskbarShown()
{
    return g_shown;
}

int taskbarCalls()
{
    return g_calls;
}

void resetTaskbar()
{
    g_shown = true;
    g_calls = 0;
}
