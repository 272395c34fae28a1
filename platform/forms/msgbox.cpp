/*
 * Turns a numeric flags value into a Qt message box and the pressed button back into a number. The
 * flags are split by masks: the low three bits choose the buttons, 0x70 the icon, and 256 or 512
 * the default button. msgBox gathers these, then hands the request to an installed hook or runs a
 * modal box. For example, 292 is 4 + 32 + 256: Yes and No, a question icon, and No as the default.
 */
#include "platform/forms/msgbox.h"

#include "platform/forms/doevents.h"
#include "platform/runtime/stage.h"
#include "platform/runtime/vberror.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
MsgBoxHook& hook()
{
    static MsgBoxHook h;
    return h;
}

QString buttonText(int button)
{
    switch (button) {
    case vbOK:
        return QStringLiteral("OK");
    case vbCancel:
        return QStringLiteral("Cancel");
    case vbAbort:
        return QStringLiteral("&Abort");
    case vbRetry:
        return QStringLiteral("&Retry");
    case vbIgnore:
        return QStringLiteral("&Ignore");
    case vbYes:
        return QStringLiteral("&Yes");
    case vbNo:
        return QStringLiteral("&No");
    }
    return QString();
}

// Roles guide how Qt arranges the buttons; the answer does not depend on them, since msgBox looks
// up the clicked button itself.
QMessageBox::ButtonRole buttonRole(int button)
{
    switch (button) {
    case vbOK:
    case vbYes:
    case vbRetry:
        return QMessageBox::AcceptRole;
    case vbCancel:
    case vbAbort:
        return QMessageBox::RejectRole;
    case vbNo:
        return QMessageBox::NoRole;
    default:
        return QMessageBox::ActionRole;
    }
}

// The answer to Escape or the close button, as the original gives it.
int escapeAnswer(int flags)
{
    // Cancel is looked for first, so it wins wherever it stands in the list; a lone OK answers for
    // itself.
    const QList<int> buttons = msgBoxButtons(flags);
    if (buttons.contains(vbCancel))
        return vbCancel;
    if (buttons.size() == 1)
        return buttons.front();
    return 0; // no escape: the box stays until a button is pressed
}
} // namespace

QString defaultMsgBoxTitle()
{
    return QStringLiteral("Quorvix");
}

QList<int> msgBoxButtons(int flags)
{
    // The masked value is a number from 0 to 7, not a set of bits; 0, 6 and 7 give a single OK.
    switch (flags & 7) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

int msgBoxDefaultButton(int flags)
{
    const QList<int> buttons = msgBoxButtons(flags);
    qsizetype index = 0;
    // The 512 bit is tested first, so it wins when both default bits are set.
    if (flags & vbDefaultButton3)
        index = 2;
    else if (flags & vbDefaultButton2)
        index = 1;
    // A default beyond the last button falls back to the first: vbYesNo with vbDefaultButton3
    // gives index 2 of two buttons, hence Yes.
    if (index >= buttons.size())
        index = 0;
    return buttons[index];
}

void setMsgBoxHook(MsgBoxHook h)
{
    hook() = std::move(h);
}

int msgBox(const QString& text, int flags, const QString& title)
{
    // A box is a yield: none appears once the main window has gone.
    if (isProgramEnding())
        throw ProgramEnding();
    // The default title is filled in before the hook runs, so a hook sees the same title as the
    // screen would show.
    MsgBoxRecord record{text, flags, title.isEmpty() ? defaultMsgBoxTitle() : title};
    if (hook())
        return hook()(record);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(record.title);
    // Messages carry file names and other outside text: never rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // The icon is compared as a whole value because vbExclamation (48) contains the bits of both
    // vbCritical (16) and vbQuestion (32).
    switch (record.icon()) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    const QList<int> buttons = msgBoxButtons(flags);
    const int defaultButton = msgBoxDefaultButton(flags);
    const int escape = escapeAnswer(flags);
    // Kept in step with the list of button numbers, so a position in one is a position in the
    // other.
    QList<QPushButton*> pushButtons;
    for (int b : buttons) {
        QPushButton* pb = box.addButton(buttonText(b), buttonRole(b));
        pushButtons.append(pb);
        if (b == defaultButton)
            box.setDefaultButton(pb);
        if (b == escape)
            box.setEscapeButton(pb);
    }
    box.exec();
    // exec() runs a nested event loop, in which the program can begin to end; the answer is then
    // dropped and the caller unwinds.
    if (isProgramEnding())
        throw ProgramEnding();
    const qsizetype pressed = pushButtons.indexOf(static_cast<QPushButton*>(box.clickedButton()));
    if (pressed >= 0)
        return buttons[pressed];
    // Reached when the clicked button is not among those added, including when there is none.
    return escape != 0 ? escape : defaultButton;
}

QString genericErrorMessage(int number, const QString& description, int stage,
                            const QString& procName)
{
    // Number and stage in the plain form: digits, no leading blank.
    return QStringLiteral("error ") + QString::number(number) + QStringLiteral(" (") + description +
           QStringLiteral(") at line ") + QString::number(stage) + QStringLiteral(" of ") +
           procName;
}

void showGenericError(int number, const QString& description, int stage, const QString& procName)
{
    // Goes through msgBox, so a hook receives it too and ProgramEnding can be thrown from here;
    // with no button bits set there is just OK, and the answer is ignored.
    msgBox(genericErrorMessage(number, description, stage, procName), vbCritical,
           QStringLiteral("Nobody's Perfect"));
}
