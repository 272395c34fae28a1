#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// Handing files and web pages to the desktop, and starting programs, without a shell.

// What shellOpen and startProgram would hand to the system. While a hook is set (tests), the
// request goes to it instead and its answer is the result.
struct ShellRequest
{
    enum Kind { OpenUrl, StartProgram };
    Kind kind = OpenUrl;
    QUrl url;              // OpenUrl
    QString program;       // StartProgram
    QStringList arguments; // StartProgram
    QString workingFolder; // StartProgram (may be empty)
};
using ShellHook = std::function<bool(const ShellRequest&)>;

// Installs the hook (an empty function removes it) and returns the previous one.
ShellHook setShellHook(ShellHook hook);

// Opens a file or a web page (http, https, mailto) with the program the desktop associates
// with it (QDesktopServices::openUrl). Refuses, returning false and doing nothing: a missing
// file, executables (the executable bit, an ELF or PE header, an executable type), scripts
// (a "#!" first line), desktop launchers (.desktop) and other URL schemes. Links are judged
// by their target. *reason, when given, receives why a request was refused.
bool shellOpen(const QString& pathOrUrl, QString* reason = nullptr);

// Why a local file must not be handed to the desktop (the refusals of shellOpen), or ""
// when it may.
QString openRefusal(const QString& path);
// Whether a hook is set (requests go to it).
bool shellHookSet();

// Starts a program with an argument list, detached, never through a shell; true when it
// started.
bool startProgram(const QString& program, const QStringList& arguments = {},
                  const QString& workingFolder = QString());

// How a program that was waited for ended.
struct ProgramRun
{
    enum Outcome { NotStarted, Finished, Crashed, TimedOut };
    Outcome outcome = NotStarted;
    int exitCode = -1; // Finished only
    QString errorText; // what the program wrote to its error output, or why it did not run

    bool succeeded() const { return outcome == Finished && exitCode == 0; }
};

// Starts a program with an argument list, never through a shell, and waits for it to end:
// at most timeoutMs on the monotonic clock, calling `yield` between short polls. A program
// still running at the limit is killed. While a shell hook is set the request goes to it and
// a true answer counts as a program that finished with exit code 0.
ProgramRun runProgramAndWait(const QString& program, const QStringList& arguments, qint64 timeoutMs,
                             const std::function<void()>& yield);

// The absolute, clean form of an existing path (the long name); throws VbError 53 when the
// file does not exist and returns "" for an empty name.
QString getLongFileName(const QString& name);
