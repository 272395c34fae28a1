/*
 * Tests the test fixture itself: its private folders, its fixed screen, its clock that moves
 * without waiting, its recording shell, and the UserDriver that works a form's controls by name.
 * Other tests can rely on these only if nothing here touches the real home folder, real time or
 * real programs.
 */
#include "platform/forms/screeninfo.h"
#include "platform/forms/windowmetrics.h"
#include "platform/runtime/clock.h"
#include "platform/system/configfolder.h"
#include "platform/system/shell.h"
#include "tests/support/qvtest.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Harness : public QvTest
{
};

TEST_F(Harness, EachTestHasItsOwnFoldersAndScreen)
{
    EXPECT_TRUE(QFileInfo(programDir()).isDir());
    // The environment variable and Qt must agree, as code may find the home folder through either
    // one.
    EXPECT_EQ(qEnvironmentVariable("HOME"), homeDir());
    EXPECT_EQ(QDir::homePath(), homeDir());
    EXPECT_EQ(configFolder(), configDir());
    EXPECT_TRUE(configDir().startsWith(rootDir()));
    EXPECT_EQ(screenInfo().widthPixels, 1024);
    EXPECT_EQ(screenInfo().heightPixels, 768);
    EXPECT_EQ(screenInfo().twipsPerPixelX, 15);
    EXPECT_EQ(windowMetrics().twipsPerPixel, 15);

    const QString path = writeFile("program/Quorvix.ini", "[preferences]\r\n");
    EXPECT_EQ(path, programDir() + "/Quorvix.ini");
    // The carriage return must survive the round trip, so files are written and read without
    // newline translation.
    EXPECT_EQ(readFile(path), "[preferences]\r\n");
}

TEST_F(Harness, WaitsTakeNoRealTimeAndTheShellOnlyRecords)
{
    const qint64 before = monotonicMs();
    sleepMs(3000);
    // Exact equality is possible only because the sleep moves the clock itself; real waiting would
    // overshoot.
    EXPECT_EQ(monotonicMs() - before, 3000);
    EXPECT_EQ(clock->totalSleptMs(), 3000);

    const QString doc = writeFile("program/quorvix.html", "<html></html>");
    EXPECT_TRUE(shellOpen(doc));
    EXPECT_TRUE(startProgram("/usr/bin/true", {"a b", "c"}));
    ASSERT_EQ(shell->count(), 2);
    EXPECT_EQ(shell->opened(), QStringList{doc});
    // Each start is one list with the program first. "a b" stays a single argument and is not
    // split at its space.
    EXPECT_EQ(shell->started().value(0), (QStringList{"/usr/bin/true", "a b", "c"}));
}

namespace {
class DriverForm : public Form
{
public:
    // Controls are registered under the names the driver looks them up by, and the counters show
    // what reached the form's own handlers.
    DriverForm() : Form(QStringLiteral("FormMontage"))
    {
        text = addControl(new QLineEdit(client()), "textFileName");
        QObject::connect(text, &QLineEdit::textChanged, [this] { ++changes; });
        go = addControl(new QPushButton("Create Image", client()), "CommandGo");
        QObject::connect(go, &QPushButton::clicked, [this] { ++clicks; });
        label = addControl(new QLabel("Increment", client()), "Label1");
        label->hide();
        finishDesign();
    }
    // Plain pointers, because the widgets belong to their parent, client(), which deletes them.
    QLineEdit* text;
    QPushButton* go;
    QLabel* label;
    int changes = 0;
    int clicks = 0;
};
} // namespace

TEST_F(Harness, DriverTypesClicksAndReadsLikeAUser)
{
    DriverForm form;
    form.setCaption("Quorvix  -  from Veltmark");
    UserDriver ui(form);
    EXPECT_TRUE(ui.type("textFileName", "c:1"));
    EXPECT_EQ(ui.text("textFileName"), "c:1");
    EXPECT_EQ(form.changes, 3); // one change per key
    // Replaces the earlier "c:1" instead of adding to it.
    EXPECT_TRUE(ui.replaceText("textFileName", "/pics/tree1.bmp"));
    EXPECT_EQ(ui.text("textFileName"), "/pics/tree1.bmp");
    EXPECT_TRUE(ui.click("CommandGo"));
    EXPECT_EQ(form.clicks, 1);
    EXPECT_EQ(ui.caption(), "Quorvix  -  from Veltmark");
    EXPECT_FALSE(ui.isVisible("Label1"));
    EXPECT_TRUE(ui.isVisible("CommandGo")); // its own property, window not shown

    form.go->setEnabled(false);
    // The driver reports the refusal, and the unchanged count confirms that no click got through
    // to the disabled button.
    EXPECT_FALSE(ui.click("CommandGo"));
    EXPECT_EQ(form.clicks, 1);
    EXPECT_FALSE(ui.type("Label1", "x")); // hidden: a user cannot reach it
    EXPECT_FALSE(ui.hasControl("TextIncrement"));
}
