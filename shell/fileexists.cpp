/*
 * Tells whether a non-empty name exists, folders included, with a readable modification time.
 */
#include "shell/fileexists.h"

#include <QFileInfo>

bool fileExists(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QFileInfo info(name);
    return info.exists() && info.lastModified().isValid();
}
