#pragma once

#include <QString>
#include <QStringList>

// The user's desktop folder (XDG_DESKTOP_DIR, else ~/Desktop); "" when it does not exist or
// is the home folder itself (a desktop without a desktop folder).
QString desktopFolder();

// A freedesktop launcher, the stand-in for a Windows shortcut file.
struct DesktopShortcut
{
    QString name;           // Name=
    QString target;         // the program (Exec=, quoted)
    QStringList arguments;  // after the program in Exec=
    QString workingFolder;  // Path=
    QString icon;           // Icon= (a path or an icon name; may be empty)
    QString description;    // Comment=
    QString fieldCode;      // after the arguments, unquoted: "%f", "%F", "%u" or "%U" (or "")
    QStringList mimeTypes;  // MimeType=, for "Open With"
    bool noDisplay = false; // NoDisplay=true: offered for files, not listed in menus
};

// Writes the launcher to path (replacing an earlier one) through a temporary file, and makes
// it executable as desktops require of launchers. Throws VbError 5 when a field holds CR or
// LF or the field code is not one of the four; returns false when the file could not be
// written.
bool writeShortcut(const QString& path, const DesktopShortcut& shortcut);

// The launcher's text, for tests and for writeShortcut.
QByteArray shortcutText(const DesktopShortcut& shortcut);
