/*
 * Works out the path from the environment on every call and caches nothing, so a changed variable
 * counts from the next call.
 */
#include "platform/system/configfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString configFolder()
{
    QString folder = qEnvironmentVariable("QUORVIX_CONFIG_DIR");
    if (folder.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
        // The XDG rules ignore a relative value.
        if (base.isEmpty() || QDir::isRelativePath(base))
            base = QDir::homePath() + QStringLiteral("/.config");
        folder = base + QStringLiteral("/Quorvix");
    }
    folder = QDir::cleanPath(folder);
    // Only a folder made here gets its mode set; one that already exists keeps the permissions it
    // has.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    return folder;
}
