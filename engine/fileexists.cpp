#include "engine/fileexists.h"

#include <QFile>
#include <sys/stat.h>

bool fileExists(const QString& name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        return false;
    const QByteArray encoded = QFile::encodeName(name);
    struct stat st
    {
    };
    return ::stat(encoded.constData(), &st) == 0;
}
