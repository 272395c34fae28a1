/*
 * Asks the system through stat, which follows links, after turning away empty names and names with
 * an embedded null character, where the C string would end early.
 */
#include "engine/fileexists.h"

#include <QFile>
#include <sys/stat.h>

namespace {

bool statOf(const QString& name, struct stat* st)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        return false;
    return ::stat(QFile::encodeName(name).constData(), st) == 0;
}

} // namespace

bool fileExists(const QString& name)
{
    struct stat st
    {
    };
    return statOf(name, &st);
}

bool regularFileExists(const QString& name)
{
    struct stat st
    {
    };
    return statOf(name, &st) && S_ISREG(st.st_mode);
}
