#pragma once

#include <QList>
#include <QString>
#include <functional>

// The original's message-box flags and results, with their numbers.
enum VbMsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
};

enum VbMsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// One box as the program asked for it.
struct MsgBoxRecord
{
    QString text;
    int flags = vbOKOnly;
    QString title;

    int buttons() const { return flags & 7; }
    int icon() const { return flags & 0x70; }
};

// The title the original shows when a box is given none.
QString defaultMsgBoxTitle();

// Shows a modal box over the active window and returns the pressed button (a
// VbMsgBoxResult). Closing the box with Escape or its close button answers Cancel when the
// box has one, or OK when that is its only button. The box is a yield: it throws
// ProgramEnding instead of showing (or answering) once the main window has closed.
int msgBox(const QString& text, int flags = vbOKOnly, const QString& title = QString());

// The buttons a flags value offers, in order, and the one a plain Enter presses.
QList<int> msgBoxButtons(int flags);
int msgBoxDefaultButton(int flags);

// Test seam: while a hook is installed, every box goes to it instead of the screen and
// its answer is the pressed button. An empty function removes the hook.
using MsgBoxHook = std::function<int(const MsgBoxRecord&)>;
void setMsgBoxHook(MsgBoxHook hook);

// The generic failure message of a command: "error " & number & " (" & description &
// ") at line " & stage & " of " & procName, critical icon, title "Nobody's Perfect".
QString genericErrorMessage(int number, const QString& description, int stage,
                            const QString& procName);
void showGenericError(int number, const QString& description, int stage, const QString& procName);
