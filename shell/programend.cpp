#include "shell/programend.h"

#include "platform/forms/doevents.h"

#include <QApplication>
#include <QWidget>

namespace {
bool g_endRequested = false;
}

void endProgram()
{
    g_endRequested = true;
    setProgramEnding(true);
    // Hidden, not closed: closing would run the other windows' own unload handlers.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        w->hide();
    QCoreApplication::exit(0);
}

bool programEndRequested()
{
    return g_endRequested;
}

void resetProgramEnd()
{
    g_endRequested = false;
    setProgramEnding(false);
}
