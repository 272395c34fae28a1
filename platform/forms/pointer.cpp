#include "platform/forms/pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
Pointer g_pointer = Pointer::Default;
}

void setPointer(Pointer value)
{
    if (value == g_pointer)
        return;
    g_pointer = value;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // One override cursor at most, whatever others may have pushed in between.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (value == Pointer::Hourglass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

Pointer pointer()
{
    return g_pointer;
}
