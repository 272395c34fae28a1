/*
 * Turns the fields of a DesktopShortcut into the text of a launcher and writes it out.
 * shortcutText checks every field that could break the format before it composes anything, so a
 * refusal throws before the disk is touched. The Exec value passes through two layers: each
 * argument is quoted first, then the whole line gets the string escapes, and a reader undoes them
 * in the reverse order.
 */
#include "platform/system/desktopshortcut.h"

#include "platform/runtime/vberror.h"
#include "platform/system/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool holdsLineBreak(const QString& s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

// The string escapes every value of a launcher goes through.
QString escapeValue(const QString& s)
{
    QString out;
    // Line breaks need no branch here, because shortcutText has refused them before any value
    // arrives.
    for (QChar c : s) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    // Readers drop blanks after "="; a leading one is kept as an escape.
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

// One Exec= argument: always quoted, with the characters the quoting rules reserve escaped,
// and "%" doubled so no field code is expanded.
QString quoteExecArgument(const QString& arg)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : arg) {
        // The backslash added here is doubled again by escapeValue: a$b becomes "a\$b" here and
        // stands in the file as "a\\$b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

} // namespace

// Compares canonical paths, so a desktop folder that is a symbolic link to the home folder is
// caught as well. The folder must be known to exist by then, since the canonical path of a missing
// one is empty.
QString desktopFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    // Without a desktop folder some desktops name the home folder; nothing goes there.
    if (QFileInfo(folder).canonicalFilePath() == QFileInfo(QDir::homePath()).canonicalFilePath())
        return QString();
    return folder;
}

QByteArray shortcutText(const DesktopShortcut& s)
{
    // Each value takes one line of the file, so a line break inside it would end the value early
    // and have the rest read as an entry of its own.
    for (const QString* field : {&s.name, &s.target, &s.workingFolder, &s.icon, &s.description})
        if (holdsLineBreak(*field))
            throw VbError(kErrInvalidCall);
    for (const QString& arg : s.arguments)
        if (holdsLineBreak(arg))
            throw VbError(kErrInvalidCall);
    // The types are joined with ";" below, so one that holds a ";" would be read as two.
    for (const QString& type : s.mimeTypes)
        if (holdsLineBreak(type) || type.contains(u';'))
            throw VbError(kErrInvalidCall);
    // The field code is the one part of Exec that goes in without quoting, so only these exact
    // texts are let through.
    static const QStringList kFieldCodes = {QStringLiteral("%f"), QStringLiteral("%F"),
                                            QStringLiteral("%u"), QStringLiteral("%U")};
    if (!s.fieldCode.isEmpty() && !kFieldCodes.contains(s.fieldCode))
        throw VbError(kErrInvalidCall);

    // Target /opt/my app with the argument 50% and the field code %f gives "/opt/my app" "50%%"
    // %f.
    QString exec = quoteExecArgument(s.target);
    for (const QString& arg : s.arguments)
        exec += u' ' + quoteExecArgument(arg);
    if (!s.fieldCode.isEmpty())
        exec += u' ' + s.fieldCode;

    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + escapeValue(s.name) + u'\n';
    if (!s.description.isEmpty())
        text += QStringLiteral("Comment=") + escapeValue(s.description) + u'\n';
    text += QStringLiteral("Exec=") + escapeValue(exec) + u'\n';
    if (!s.workingFolder.isEmpty())
        text += QStringLiteral("Path=") + escapeValue(s.workingFolder) + u'\n';
    if (!s.icon.isEmpty())
        text += QStringLiteral("Icon=") + escapeValue(s.icon) + u'\n';
    // Every type is followed by ";", the last one too: a/b and c/d give a/b;c/d; as the value.
    if (!s.mimeTypes.isEmpty())
        text += QStringLiteral("MimeType=") + escapeValue(s.mimeTypes.join(u';')) + u';' + u'\n';
    if (s.noDisplay)
        text += QStringLiteral("NoDisplay=true\n");
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

// False means that either the write failed or the launcher is in place but its mode could not be
// set.
bool writeShortcut(const QString& path, const DesktopShortcut& shortcut)
{
    const QByteArray text = shortcutText(shortcut);
    if (!writeFileAtomically(path, text))
        return false;
    // Desktops start only launchers marked executable.
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
}
