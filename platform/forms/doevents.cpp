/*
 * Runs queued Qt events and checks one shared flag around them, since a handler run there may set
 * it.
 */
#include "platform/forms/doevents.h"

#include <QCoreApplication>

namespace {
bool g_ending = false;
}

void doEvents()
{
    if (g_ending)
        throw ProgramEnding();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (g_ending)
        throw ProgramEnding();
}

void setProgramEnding(bool ending)
{
    g_ending = ending;
}

bool isProgramEnding()
{
    return g_ending;
}
