/*
 * Makes the program reachable from outside its own windows by writing a launcher to the desktop,
 * and by adding or removing an entry that file managers can offer for pictures. The entry has two
 * halves, a pair of nested registry-store keys and a file in the applications folder, and adding
 * it rolls the keys back if either half fails. Both launcher files pass through writeLauncher,
 * which turns a rejected value into false, and both name the icon that iconFile installs. Removal
 * judges success by the keys alone and reports the outcome to the user itself.
 */
#include "shell/desktopentries.h"

#include "platform/forms/doevents.h"
#include "platform/forms/msgbox.h"
#include "platform/runtime/vberror.h"
#include "platform/system/atomicfile.h"
#include "platform/system/configfolder.h"
#include "platform/system/desktopshortcut.h"
#include "platform/system/registrystore.h"
#include "shell/mainmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kLauncherName = QStringLiteral("Quorvix.desktop");
const QString kOpenWithName = QStringLiteral("quorvix-open-with.desktop");

// The program's icon as a file the desktop can show; "" when it cannot be written.
QString iconFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (folder.isEmpty())
        return QString();
    const QString path = folder + QStringLiteral("/icons/hicolor/64x64/apps/quorvix.png");
    QFile resource(QStringLiteral(":/quorvix.png"));
    // A missing icon stops neither launcher: callers store the empty path and go on. The folder is
    // made first because the write below needs it to exist.
    if (!resource.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return QString();
    const QByteArray bytes = resource.readAll();
    QFile existing(path);
    // An installed icon with the same bytes is left untouched, so renewing a launcher does not
    // rewrite it; an absent or different one falls through to the write.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return path;
    return writeFileAtomically(path, bytes) ? path : QString();
}

bool writeLauncher(const QString& path, const DesktopShortcut& launcher)
{
    try {
        return writeShortcut(path, launcher);
    } catch (const VbError&) {
        return false; // a value with a line break: nothing is written
    }
}

RegistryStore registry()
{
    return RegistryStore(configFolder());
}

} // namespace

QString runningProgram()
{
    // Joined without a separator, so appFolder has to end in a slash.
    return mainModule().appFolder + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString desktopShortcutPath()
{
    const QString folder = desktopFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + kLauncherName;
}

bool renewDesktopShortcutFor(const QString& program)
{
    const QString path = desktopShortcutPath();
    if (path.isEmpty())
        return false;
    DesktopShortcut launcher;
    launcher.name = QStringLiteral("Quorvix");
    launcher.target = program;
    launcher.workingFolder = mainModule().appFolder;
    launcher.icon = iconFile();
    launcher.description = QStringLiteral("This is my Quorvix shortcut!");
    return writeLauncher(path, launcher);
}

QString openWithEntryPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    return folder.isEmpty() ? QString() : folder + u'/' + kOpenWithName;
}

QString explorerCommand(const QString& program)
{
    // The quotes keep paths with blanks in one piece: /opt/my apps/q becomes "/opt/my apps/q"
    // "%1", where %1 is left for the picture's name.
    return u'"' + program + QStringLiteral("\" \"%1\"");
}

bool addExplorerEntry()
{
    const RegistryStore store = registry();
    const QString key = QLatin1String(kExplorerCommandKey);
    if (store.createKey(RegistryStore::ClassesRoot, key) != RegistryStore::Success)
        return false;
    const QString program = runningProgram();
    bool added = store.setValue(RegistryStore::ClassesRoot, key, QString(),
                                RegistryStore::Value::sz(explorerCommand(program))) ==
                 RegistryStore::Success;

    const QString entryPath = openWithEntryPath();
    // The entry file is attempted only once the command is stored, so a failure before this point
    // leaves no new file to take back.
    if (added) {
        DesktopShortcut entry;
        entry.name = QStringLiteral("Quorvix");
        entry.target = program;
        entry.fieldCode = QStringLiteral("%f");
        entry.icon = iconFile();
        entry.description = QStringLiteral("Combine a series of exposures into one picture");
        entry.mimeTypes = {QStringLiteral("image/bmp"), QStringLiteral("image/jpeg"),
                           QStringLiteral("image/gif")};
        // Kept out of the application menus, while the MIME types above still let it be offered
        // for pictures.
        entry.noDisplay = true;
        added = !entryPath.isEmpty() && QDir().mkpath(QFileInfo(entryPath).absolutePath()) &&
                writeLauncher(entryPath, entry);
    }
    // Child key first, then its parent, the same order as in removeExplorerEntry.
    if (!added) {
        store.deleteKey(RegistryStore::ClassesRoot, key);
        store.deleteKey(RegistryStore::ClassesRoot, QLatin1String(kExplorerKey));
    }
    return added;
}

bool removeExplorerEntry()
{
    const RegistryStore store = registry();
    long r = store.deleteKey(RegistryStore::ClassesRoot, QLatin1String(kExplorerCommandKey));
    const QString entryPath = openWithEntryPath();
    if (!entryPath.isEmpty())
        QFile::remove(entryPath);
    doEvents();
    // The parent is tried only when the command key went, and its result replaces the first one,
    // so r ends as Success only if both were deleted. The entry file is removed in either case.
    if (r == RegistryStore::Success)
        r = store.deleteKey(RegistryStore::ClassesRoot, QLatin1String(kExplorerKey));
    if (r == RegistryStore::Success) {
        msgBox(QStringLiteral("The 'Quorvix' item has been removed from the Windows Explorer Right "
                              "Mouse Click context menu"),
               vbOKOnly | vbInformation,
               QStringLiteral("To restore it, you need to run setup again"));
        return true;
    }
    msgBox(QStringLiteral("I have struck problems with removing the 'Quorvix' item from the "
                          "Windows Explorer Right Mouse Click context menu"),
           vbOKOnly | vbInformation, QStringLiteral("Maybe it has already been removed????"));
    return false;
}

void reportExplorerEntryNotAdded()
{
    msgBox(QStringLiteral("I have struck problems with adding the 'Quorvix' item to the file "
                          "manager's Open With menu, so it is not there."),
           vbOKOnly | vbInformation, QStringLiteral("Maybe you can try again later"));
}
