/*
 * Checks what is to be opened, then passes it to the desktop, and starts programs directly from an
 * argument list. shellOpen sorts its text into URL or local path, runs local files through
 * refusalFor and sends a ShellRequest to dispatch, as startProgram does. dispatch gives the
 * request to the hook if one is set, otherwise to Qt. runProgramAndWait asks the hook itself,
 * because it needs a QProcess it can poll, time and kill.
 */
#include "platform/system/shell.h"

#include "platform/runtime/clock.h"
#include "platform/runtime/vberror.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace {

// The static inside the function gives setShellHook, dispatch and the other callers one shared
// hook, empty until set.
ShellHook& hook()
{
    static ShellHook h;
    return h;
}

// The result is always false, so a caller can store the reason and return in one statement.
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
    // inherits() also matches types derived from a listed one, so subtypes need no entry of their
    // own.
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
    // Folders must be let through before the executable test: their search permission is the same
    // bit and would get them refused.
    if (real.isDir())
        return QString();
    if (real.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("desktop launchers are not opened");
    if (real.isExecutable())
        return QStringLiteral("executable files are not opened");
    QFile f(target);
    if (f.open(QIODevice::ReadOnly)) {
        // Four bytes cover the longest marker, the ELF one; a shorter file simply yields fewer.
        const QByteArray head = f.read(4);
        if (head.startsWith("#!"))
            return QStringLiteral("scripts are not opened");
        // The literal is split because a hex escape takes all hex digits that follow, and the E of
        // ELF is one.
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
    // An empty working folder means the program inherits ours.
    return QProcess::startDetached(r.program, r.arguments, r.workingFolder);
}

} // namespace

QString openRefusal(const QString& path)
{
    return refusalFor(path);
}

bool shellHookSet()
{
    return static_cast<bool>(hook());
}

ShellHook setShellHook(ShellHook h)
{
    // Moved out before the new hook goes in, so the caller can put the old one back later.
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
        // A file URL must pass the same checks as a plain path; the other schemes name no local
        // file to check.
        if (scheme == QLatin1String("file")) {
            const QString why = refusalFor(asUrl.toLocalFile());
            if (!why.isEmpty())
                return refuse(reason, why);
        }
        r.url = asUrl;
    } else {
        // Also reached by text without a scheme and by drive paths such as "C:/a.jpg", which are
        // refused when no such file exists.
        const QString why = refusalFor(pathOrUrl);
        if (!why.isEmpty())
            return refuse(reason, why);
        // The URL needs a full path, so a relative one is resolved against the current folder.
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

ProgramRun runProgramAndWait(const QString& program, const QStringList& arguments, qint64 timeoutMs,
                             const std::function<void()>& yield)
{
    ProgramRun run;
    if (program.isEmpty())
        return run;
    // The hook answers at once: yield and the time limit play no part, and a false answer leaves
    // NotStarted.
    if (hook()) {
        ShellRequest r;
        r.kind = ShellRequest::StartProgram;
        r.program = program;
        r.arguments = arguments;
        if (hook()(r)) {
            run.outcome = ProgramRun::Finished;
            run.exitCode = 0;
        }
        return run;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // A program that reads its input gets end of file instead of waiting for a user. Only the
    // error output stays piped, for errorText.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        run.errorText = process.errorString();
        return run;
    }
    // Taken after the start succeeded, so launching does not count against the limit.
    const qint64 start = monotonicMs();
    // Each poll blocks for at most 10 ms, so the windows keep painting meanwhile.
    while (!process.waitForFinished(10)) {
        // waitForFinished also returns false for a process that has already ended, so the state
        // decides whether to go on polling.
        if (process.state() == QProcess::NotRunning)
            break;
        if (monotonicMs() - start >= timeoutMs) {
            process.kill();
            // Gives the killed program up to a second to end before the QProcess is destroyed.
            process.waitForFinished(1000);
            run.outcome = ProgramRun::TimedOut;
            return run;
        }
        try {
            if (yield)
                yield();
        } catch (...) {
            // The program is ending: let the run finish rather than kill it halfway through
            // its output, within what is left of the limit.
            const qint64 left = timeoutMs - (monotonicMs() - start);
            // The cap keeps the value within int and the wait within a minute: with 200000 ms left
            // it waits 60000, then kills.
            if (left <= 0 ||
                !process.waitForFinished(static_cast<int>(std::min<qint64>(left, 60000))))
                process.kill();
            throw;
        }
    }
    run.errorText = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // An exit code means something only after a normal exit, so a crash leaves it at -1.
    if (process.exitStatus() == QProcess::CrashExit) {
        run.outcome = ProgramRun::Crashed;
        return run;
    }
    run.outcome = ProgramRun::Finished;
    run.exitCode = process.exitCode();
    return run;
}

QString getLongFileName(const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QFileInfo info(name);
    if (!info.exists())
        throw VbError(kErrFileNotFound);
    // cleanPath works on the text alone: "/pics/a/../b.jpg" becomes "/pics/b.jpg", and links are
    // not resolved.
    return QDir::cleanPath(info.absoluteFilePath());
}
