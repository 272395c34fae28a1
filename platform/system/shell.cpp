#include "platform/system/shell.h"

#include "platform/runtime/vberror.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace {

ShellHook& hook()
{
    static ShellHook h;
    return h;
}

bool refuse(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return false;
}

// Types that run code when "opened", whatever their permission bits say.
bool isRunnableType(const QMimeType& type)
{
    static const char* const kRunnable[] = {
        "application/x-executable",
        "application/x-sharedlib",
        "application/x-pie-executable",
        "application/x-shellscript",
        "application/x-desktop",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/vnd.microsoft.portable-executable",
        "application/x-msi",
        "application/x-java-archive",
        "application/x-executable-script",
        "application/x-appimage",
        "application/x-ms-shortcut",
        "application/x-bat",
    };
    for (const char* name : kRunnable)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return false;
}

// Why a local file must not be handed to the desktop, or "" when it may.
QString refusalFor(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("the file does not exist");
    const QString target = info.canonicalFilePath(); // judge a link by what it points to
    QFileInfo real(target);
    if (real.isDir())
        return QString();
    if (real.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("desktop launchers are not opened");
    if (real.isExecutable())
        return QStringLiteral("executable files are not opened");
    QFile f(target);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray head = f.read(4);
        if (head.startsWith("#!"))
            return QStringLiteral("scripts are not opened");
        if (head == "\x7F"
                    "ELF" ||
            head.startsWith("MZ"))
            return QStringLiteral("programs are not opened");
    }
    QMimeDatabase db;
    if (isRunnableType(db.mimeTypeForFile(target)))
        return QStringLiteral("programs and launchers are not opened");
    return QString();
}

bool dispatch(const ShellRequest& r)
{
    if (hook())
        return hook()(r);
    if (r.kind == ShellRequest::OpenUrl)
        return QDesktopServices::openUrl(r.url);
    return QProcess::startDetached(r.program, r.arguments, r.workingFolder);
}

} // namespace

ShellHook setShellHook(ShellHook h)
{
    ShellHook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

bool shellOpen(const QString& pathOrUrl, QString* reason)
{
    if (pathOrUrl.isEmpty())
        return refuse(reason, QStringLiteral("nothing to open"));
    ShellRequest r;
    r.kind = ShellRequest::OpenUrl;
    const QUrl asUrl(pathOrUrl, QUrl::StrictMode);
    const QString scheme = asUrl.scheme().toLower();
    // An existing file is a file whatever its characters; one letter is a drive, not a scheme.
    if (asUrl.isValid() && scheme.size() > 1 && !QFileInfo::exists(pathOrUrl)) {
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
            scheme != QLatin1String("mailto") && scheme != QLatin1String("file"))
            return refuse(reason,
                          QStringLiteral("only web pages, mail addresses and files are opened"));
        if (scheme == QLatin1String("file")) {
            const QString why = refusalFor(asUrl.toLocalFile());
            if (!why.isEmpty())
                return refuse(reason, why);
        }
        r.url = asUrl;
    } else {
        const QString why = refusalFor(pathOrUrl);
        if (!why.isEmpty())
            return refuse(reason, why);
        r.url = QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
    }
    if (!dispatch(r))
        return refuse(reason, QStringLiteral("the desktop could not open it"));
    return true;
}

bool startProgram(const QString& program, const QStringList& arguments,
                  const QString& workingFolder)
{
    if (program.isEmpty())
        return false;
    ShellRequest r;
    r.kind = ShellRequest::StartProgram;
    r.program = program;
    r.arguments = arguments;
    r.workingFolder = workingFolder;
    return dispatch(r);
}

QString getLongFileName(const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QFileInfo info(name);
    if (!info.exists())
        throw VbError(kErrFileNotFound);
    return QDir::cleanPath(info.absoluteFilePath());
}
