/*
 * Exercises message boxes and common dialogs in two ways: through the fixture's `msgBoxes` and
 * `dialogs` hooks, which record requests and return scripted answers, and through real Qt dialogs
 * once a test resets the hook. An answer is scripted before the call that takes it. A real dialog
 * holds its caller in an event loop of its own, so a zero timer started beforehand finds the
 * active modal widget and works it from inside that loop. A CommonDialog keeps its properties from
 * one dialog to the next, and several tests depend on what the previous one left.
 */
#include "platform/forms/commondialog.h"
#include "platform/forms/doevents.h"
#include "platform/forms/msgbox.h"
#include "platform/runtime/vberror.h"
#include "tests/support/qvtest.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

class FormsDialogs : public QvTest
{
};

TEST_F(FormsDialogs, MessageBoxIsRecordedAndAnsweredFromTheScript)
{
    // One answer for two boxes: the first call uses it up, so the second shows what happens when
    // the script has run out.
    msgBoxes->answer(vbNo);
    const int first = msgBox("Overwrite  the file?", vbYesNo + vbQuestion, "Careful");
    const int second = msgBox("Done.", vbOKOnly + vbInformation, "well done!");

    EXPECT_EQ(first, vbNo);
    EXPECT_EQ(second, vbOK); // no scripted answer: the default button
    ASSERT_EQ(msgBoxes->count(), 2);
    const MsgBoxRecord& r = msgBoxes->records()[0];
    EXPECT_EQ(r.text, "Overwrite  the file?");
    EXPECT_EQ(r.flags, vbYesNo + vbQuestion);
    // The flags are a sum, here 4 + 32 = 36, and buttons() and icon() take the 4 and the 32 back
    // out of it.
    EXPECT_EQ(r.buttons(), vbYesNo);
    EXPECT_EQ(r.icon(), vbQuestion);
    EXPECT_EQ(r.title, "Careful");
    EXPECT_EQ(msgBoxes->last().title, "well done!");
}

TEST_F(FormsDialogs, UnscriptedBoxGetsItsDefaultButton)
{
    struct Case
    {
        int flags;
        int expected;
    };
    // The default-button flag counts positions from the left, not button kinds: the second of Yes
    // and No is No, the second of Abort, Retry and Ignore is Retry. An icon flag such as
    // vbCritical must not disturb that choice.
    const Case cases[] = {
        {vbOKOnly, vbOK},
        {vbOKCancel, vbOK},
        {vbYesNo, vbYes},
        {vbYesNo + vbDefaultButton2, vbNo},
        {vbYesNoCancel + vbDefaultButton3, vbCancel},
        {vbAbortRetryIgnore + vbDefaultButton2, vbRetry},
        {vbRetryCancel + vbCritical, vbRetry},
        {vbOKOnly + vbDefaultButton3, vbOK}, // no third button: the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(msgBox("x", c.flags), c.expected) << c.flags;
    // The boxes in the loop were given no title, so the last record must hold the default one.
    EXPECT_EQ(msgBoxes->last().title, defaultMsgBoxTitle());
}

TEST_F(FormsDialogs, GenericErrorHasTheCriticalIconAndTheFixedTitle)
{
    // The caller supplies the number, description, line and procedure, which go into the text in
    // that order; the title is not among the arguments.
    showGenericError(53, "File not found", 9000, "commandBrowse");
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, "error 53 (File not found) at line 9000 of commandBrowse");
    EXPECT_EQ(msgBoxes->last().flags, vbCritical);
    EXPECT_EQ(msgBoxes->last().title, "Nobody's Perfect");
    // Negative numbers keep their sign, never a blank.
    EXPECT_EQ(genericErrorMessage(-2147024809, "x", 10, "p"),
              "error -2147024809 (x) at line 10 of p");
}

TEST_F(FormsDialogs, RealMessageBoxReturnsThePressedButton)
{
    msgBoxes.reset(); // no hook: a real QMessageBox on the offscreen screen
    QString shownText;
    QString shownTitle;
    // The timer has to be started before msgBox(), which does not return until a button is
    // pressed. It fires inside the box's own event loop, when the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        shownTitle = box->windowTitle();
        // With Qt's automatic text format the <b> tags in the message would be taken as markup and
        // vanish from the screen.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // Buttons are found by their label, mnemonic ampersand included. The click ends the box's
        // loop and lets msgBox() return.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "&No")
                b->click();
    });
    // Text and title hold characters that Qt can treat specially: tags, an ampersand and the [*]
    // marker for a modified window. They must read back unchanged.
    EXPECT_EQ(msgBox("<b>c:\\a&b.bmp</b>", vbYesNo + vbExclamation, "t [*]"), vbNo);
    EXPECT_EQ(shownText, "<b>c:\\a&b.bmp</b>");
    EXPECT_EQ(shownTitle, "t [*]");
}

TEST_F(FormsDialogs, FileDialogAnswerLandsInTheKeptProperties)
{
    CommonDialog dialog;
    // The filter is a list of description and pattern pairs divided by bars, and filter indexes
    // count the pairs from 1, so index 2 below means "All files".
    dialog.setFilter("Picture files  (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|All files  (*.*)|*.*|");
    dialog.setFileName("/pics/tree1.bmp");
    dialog.setInitDir("/pics/tree1.bmp");
    dialog.setFlags(cdlOFNHideReadOnly);
    dialogs->answerFile("/pics/other/leaf1.jpg", 2);
    dialog.showOpen();

    ASSERT_EQ(dialogs->count(), 1);
    // The request is a picture of the properties as the dialog opened, so it still has the old
    // file name although the answer has already replaced it in `dialog`.
    const CommonDialog::Request& r = dialogs->last();
    EXPECT_EQ(r.kind, CommonDialog::Kind::Open);
    EXPECT_EQ(r.fileName, "/pics/tree1.bmp");
    EXPECT_EQ(r.initDir, "/pics/tree1.bmp");
    EXPECT_EQ(r.flags, cdlOFNHideReadOnly);
    EXPECT_EQ(dialog.fileName(), "/pics/other/leaf1.jpg");
    EXPECT_EQ(dialog.fileTitle(), "leaf1.jpg");
    EXPECT_EQ(dialog.filterIndex(), 2);

    // The next command sets only what it needs; the rest is what the last one left.
    dialog.setFlags(cdlOFNOverwritePrompt);
    dialogs->answerFile("/out/montage.bmp");
    dialog.showSave();
    const CommonDialog::Request& s = dialogs->last();
    EXPECT_EQ(s.kind, CommonDialog::Kind::Save);
    EXPECT_EQ(s.fileName, "/pics/other/leaf1.jpg");
    EXPECT_EQ(s.filter, dialog.filter());
    EXPECT_EQ(s.filterIndex, 2);
    EXPECT_EQ(dialog.filterIndex(), 2); // an answer without a filter keeps it
    EXPECT_EQ(dialog.fileName(), "/out/montage.bmp");
}

TEST_F(FormsDialogs, CancelRaisesError32755AndChangesNothing)
{
    CommonDialog dialog;
    dialog.setFileName("/pics/tree1.bmp");
    dialog.setColor(0x0000FF);
    dialogs->answerCancel();
    // A plain try block instead of EXPECT_THROW, because the error number has to be checked as
    // well as the type. FAIL() leaves the test by returning, so the handler does not catch it.
    try {
        dialog.showOpen();
        FAIL() << "Cancel did not raise";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), kErrCancel);
    }
    EXPECT_EQ(dialog.fileName(), "/pics/tree1.bmp");

    dialogs->answerCancel();
    EXPECT_THROW(dialog.showColor(), VbError);
    EXPECT_EQ(dialog.color(), 0x0000FF);

    // Raising on Cancel is the default, as the two calls above show. With it switched off, Cancel
    // returns normally, and the unchanged file name is all that the caller sees.
    dialog.setCancelError(false);
    dialogs->answerCancel();
    EXPECT_NO_THROW(dialog.showSave());
    EXPECT_EQ(dialog.fileName(), "/pics/tree1.bmp");
}

TEST_F(FormsDialogs, ColourDialogStartsFromTheLastColour)
{
    CommonDialog dialog;
    dialogs->answerColor(0x00FF00);
    dialog.showColor();
    EXPECT_EQ(dialog.color(), 0x00FF00);
    dialogs->answerColor(0x123456);
    dialog.showColor();
    // The second dialog was opened with the colour chosen in the first; 0x123456 came only
    // afterwards, as its answer.
    EXPECT_EQ(dialogs->last().color, 0x00FF00);
    EXPECT_EQ(dialog.color(), 0x123456);
}

TEST_F(FormsDialogs, FilterBecomesQtNameFilters)
{
    const QStringList f = CommonDialog::qtNameFilters(
        "Picture files  (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|All files  (*.*)|*.*|");
    // The closing bar leaves an empty piece after the fourth one, and that must not become a third
    // filter.
    ASSERT_EQ(f.size(), 2);
    // Semicolons turn into spaces inside a new pair of parentheses, the form Qt reads patterns
    // from. The parentheses already in the description stay, so the patterns appear twice.
    EXPECT_EQ(f[0], "Picture files  (*.bmp;*.jpg;*.gif) (*.bmp *.jpg *.gif)");
    EXPECT_EQ(f[1], "All files  (*.*) (*.*)");
    EXPECT_TRUE(CommonDialog::qtNameFilters("").isEmpty());
    // A description without its pattern is dropped rather than guessed.
    EXPECT_EQ(CommonDialog::qtNameFilters("Bitmaps|*.bmp|Odd").size(), 1);
}

TEST_F(FormsDialogs, StartFolderComesFromTheFileNameOrTheInitialFolder)
{
    const QString pics = pathIn("pics/x");
    QDir().mkpath(pics);
    CommonDialog dialog;
    // Only the folder is created, never tree1.bmp, so the start folder cannot depend on the file
    // being there.
    dialog.setFileName(pics + "/tree1.bmp");
    EXPECT_EQ(dialog.startFolder(), pics);
    // A bare name has no folder in it, which leaves the decision to the initial folder.
    dialog.setFileName("tree1.bmp");
    dialog.setInitDir(pics);
    EXPECT_EQ(dialog.startFolder(), pics);
    dialog.setInitDir(pics + "/tree1.bmp"); // a file path as the initial folder
    EXPECT_EQ(dialog.startFolder(), pics);
}

TEST_F(FormsDialogs, RealFileDialogOpensInTheFolderWithTheFiltersShownPlainly)
{
    dialogs.reset(); // no hook: Qt's own file dialog on the offscreen screen
    // Real files are needed here, as the dialog now looks at the disk instead of a script.
    const QString first = writeFile("pics/tree1.bmp", "BM");
    const QString chosen = writeFile("pics/tree2.jpg", "x");
    CommonDialog dialog;
    dialog.setFilter("Picture files  (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|All files  (*.*)|*.*|");
    dialog.setFileName(first);
    dialog.setInitDir(first);
    QString folder;
    QStringList filters;
    QTimer::singleShot(0, [&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fd, nullptr);
        folder = fd->directory().absolutePath();
        filters = fd->nameFilters();
        EXPECT_TRUE(fd->testOption(QFileDialog::DontUseNativeDialog));
        // The Qt list counts from 0, so value(1) is the second filter, which comes back as
        // filterIndex() 2. If the list were too short, value() would give an empty string instead
        // of asserting.
        fd->selectNameFilter(filters.value(1));
        fd->selectFile(chosen);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(fd, "accept");
    });
    dialog.showOpen();
    // Both the file name and the initial folder were set to a file's path; the dialog must open in
    // the folder that holds it.
    EXPECT_EQ(folder, QFileInfo(first).absolutePath());
    EXPECT_EQ(filters.size(), 2);
    EXPECT_EQ(dialog.fileName(), chosen);
    EXPECT_EQ(dialog.filterIndex(), 2);

    // A fresh timer for the second dialog, since a single shot fires once. Rejecting is the same
    // as Cancel and so raises the error, leaving the earlier choice in place.
    QTimer::singleShot(0, [&] {
        if (auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            fd->reject();
    });
    EXPECT_THROW(dialog.showOpen(), VbError);
    EXPECT_EQ(dialog.fileName(), chosen);
}

TEST(CommonDialogNames, DefaultExtensionUnlessTheNameEndsInIt)
{
    struct Case
    {
        const char* name;
        const char* ext;
        const char* result;
    };
    // Only a final ".mon" counts, in upper or lower case. "beach.2024" has a dot but the wrong
    // ending, and "lemon" has the letters but no dot, so both get the extension. An empty name or
    // one ending in a slash has no file part to extend and stays as it is.
    const Case cases[] = {
        {"/p/trip", "mon", "/p/trip.mon"},
        {"/p/beach.2024", "mon", "/p/beach.2024.mon"},
        {"/p/scene.txt", "mon", "/p/scene.txt.mon"},
        {"/p/lemon", "mon", "/p/lemon.mon"},
        {"/p/a.mon", "mon", "/p/a.mon"},
        {"/p/A.MoN", "mon", "/p/A.MoN"},
        {"/p/.mon", "mon", "/p/.mon"},
        {"/p/a.mon", "", "/p/a.mon"},
        {"/p/a", "", "/p/a"},
        {"", "mon", ""},
        {"/p/", "mon", "/p/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonDialog::withDefaultExt(QString::fromUtf8(c.name), QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.result))
            << c.name << " " << c.ext;
}

TEST_F(FormsDialogs, ScriptedSaveAnswerGetsTheDefaultExtension)
{
    CommonDialog dialog;
    dialog.setDefaultExt("mon");
    // A scripted answer goes through the same extension rule as a typed name: ".2024" is not
    // ".mon", so ".mon" is added behind it.
    dialogs->answerFile("/p/beach.2024");
    dialog.showSave();
    EXPECT_EQ(dialog.fileName(), "/p/beach.2024.mon");
    // An open dialog takes the name as it is.
    dialogs->answerFile("/p/beach.2024");
    dialog.showOpen();
    EXPECT_EQ(dialog.fileName(), "/p/beach.2024");
}

// Qt's own dialog on the offscreen screen, driven as a user would: a name typed, then Save.
class RealSaveDialog : public FormsDialogs
{
protected:
    void SetUp() override
    {
        // The base class goes first because it sets up the hooks; the reset after it is what
        // brings in the real dialog.
        FormsDialogs::SetUp();
        dialogs.reset(); // no hook
        folder = pathIn("pics/x");
        // Cuts off "/x" to leave the path of the pics folder itself, without a slash at the end,
        // as the expected names below add their own.
        folder.chop(2);
        dialog.setFilter("Project files  (*.mon)|*.mon|All files  (*.*)|*.*|");
        dialog.setInitDir(folder);
        dialog.setFlags(cdlOFNOverwritePrompt | cdlOFNHideReadOnly);
        dialog.setDefaultExt("mon");
    }

    // Gives null when the active modal widget is something else, such as a question box on top of
    // the dialog.
    static QFileDialog* shownDialog()
    {
        return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    }
    static void type(QFileDialog* fd, const QString& name)
    {
        // The name Qt gives the line edit inside its own, non-native dialog.
        auto* edit = fd->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
    }

    // Types `name` and presses Save; a question that comes is answered `answer` and its text
    // kept in `asked`. Returns whether the dialog closed.
    bool typeAndSave(const QString& name, QMessageBox::StandardButton answer, QString* asked)
    {
        bool closed = false;
        // Runs inside the loop of showSave(), once the dialog is up.
        QTimer::singleShot(0, [&] {
            QFileDialog* fd = shownDialog();
            ASSERT_NE(fd, nullptr);
            type(fd, name);
            // Queued before the click below, because the click does not return while a question is
            // open; this timer then fires in the question's own loop and answers it. Without a
            // question `asked` stays empty.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    *asked = box->text();
                    box->button(answer)->click();
                }
            });
            auto* buttons = fd->findChild<QDialogButtonBox*>("buttonBox");
            ASSERT_NE(buttons, nullptr);
            ASSERT_NE(buttons->button(QDialogButtonBox::Save), nullptr);
            buttons->button(QDialogButtonBox::Save)->click();
            // Still visible means that the answer was No and the dialog waits for another name.
            // Rejecting it is the only way to let showSave() return.
            closed = !fd->isVisible();
            if (!closed)
                fd->reject();
        });
        // The rejected dialog raises the Cancel error, which is expected here; the return value
        // carries the result instead.
        try {
            dialog.showSave();
        } catch (const VbError&) {
        }
        return closed;
    }

    CommonDialog dialog;
    QString folder;
};

TEST_F(RealSaveDialog, DefaultExtensionComesBeforeTheOverwriteQuestion)
{
    const QString existing = writeFile("pics/beach.2024.mon", "old");
    writeFile("pics/scene.txt", "not a project");
    struct Case
    {
        const char* typed;
        QMessageBox::StandardButton answer;
        const char* question; // "" when none is asked
        bool closed;
        const char* chosen; // the dialog's file name afterwards
    };
    // Qt's own wording, which also has to be used when the question is about a name with the
    // extension added.
    const QString replace = "%1 already exists.\nDo you want to replace it?";
    const Case cases[] = {
        // The name made with ".mon" exists: asked about that name, No keeps the dialog open.
        {"beach.2024", QMessageBox::No, "beach.2024.mon", false, ""},
        {"beach.2024", QMessageBox::Yes, "beach.2024.mon", true, "beach.2024.mon"},
        // A file of the typed name is not what is written: nothing to ask.
        {"scene.txt", QMessageBox::No, "", true, "scene.txt.mon"},
        {"trip", QMessageBox::No, "", true, "trip.mon"},
        // Ending in ".mon" already: Qt's own question about that very name.
        {"beach.2024.mon", QMessageBox::No, "beach.2024.mon", false, ""},
        {"Fresh.MON", QMessageBox::No, "", true, "Fresh.MON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The name chosen in one case would otherwise remain for the next, and the cases that end
        // in Cancel expect an empty one.
        dialog.setFileName("");
        QString asked;
        const bool closed = typeAndSave(QString::fromUtf8(c.typed), c.answer, &asked);
        EXPECT_EQ(closed, c.closed);
        // The first character tells whether a question is expected: for "" it is the terminating
        // zero, and `asked` must then be empty.
        EXPECT_EQ(asked, *c.question ? replace.arg(QString::fromUtf8(c.question)) : QString());
        EXPECT_EQ(dialog.fileName(),
                  *c.chosen ? folder + u'/' + QString::fromUtf8(c.chosen) : QString());
    }
    // Answering Yes only settles the name; choosing a file to save must not write to it.
    EXPECT_EQ(readFile(existing), "old");
}

TEST_F(FormsDialogs, PrinterDialogKeepsItsPrinterAndCancelRaises)
{
    CommonDialog dialog;
    dialog.setFlags(0);
    dialogs->answerOk();
    EXPECT_NO_THROW(dialog.showPrinter());
    EXPECT_EQ(dialogs->last().kind, CommonDialog::Kind::Printer);
    // The address is kept to show that a cancelled dialog leaves the same printer object in place,
    // not an equal new one.
    QPrinter* kept = &dialog.printer();
    dialogs->answerCancel();
    EXPECT_THROW(dialog.showPrinter(), VbError);
    EXPECT_EQ(&dialog.printer(), kept);
}

TEST_F(FormsDialogs, NoBoxOrDialogOnceTheProgramIsEnding)
{
    // From here on both calls throw before a hook hears of them, which is why the records stay
    // empty and the file name is untouched.
    setProgramEnding(true);
    EXPECT_THROW(msgBox("late"), ProgramEnding);
    EXPECT_TRUE(msgBoxes->empty());
    CommonDialog dialog;
    EXPECT_THROW(dialog.showOpen(), ProgramEnding);
    EXPECT_EQ(dialog.fileName(), "");
    EXPECT_EQ(dialogs->count(), 0);
}
