#include "shell/programend.h"

#include "output/picturehandoff.h"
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
    // The bitmaps handed to the editor stay until now, so a slow editor still finds them.
    removeEditorBitmaps();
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
