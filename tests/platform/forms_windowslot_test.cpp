/*
 * Checks the life cycle of a window held in a slot: asking about it creates nothing, first use
 * constructs and loads it, and unloading puts it back to its design state while keeping the
 * object. Using the slot through get() or the arrow loads the window, so checks made after an
 * unload go through the slot's own queries or a reference taken earlier. Two sample forms count
 * their loads, unloads, activations and clicks, and the tests compare those counts. Modal windows
 * are answered by an action registered before the show.
 */
#include "platform/forms/doevents.h"
#include "platform/forms/menus.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/shape.h"
#include "platform/forms/windowslot.h"
#include "tests/support/qvtest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {
// A small window with one of each kind of design state.
class SampleForm : public Form
{
public:
    // Static, so the slot can give the caption of a window that has not been constructed.
    static QString designCaption() { return QStringLiteral("Original Image"); }
    static inline int constructed = 0;

    SampleForm() : Form(QStringLiteral("SampleForm"))
    {
        ++constructed;
        setCaption(designCaption());
        box = addControl(new QLineEdit(client()), QStringLiteral("textName"));
        placeTwips(box, 120, 0, 1500, 375);
        box->setText(QStringLiteral("design"));
        picture = addControl(new PictureBox(client(), PictureBox::SizeMode::AutoSize),
                             QStringLiteral("PictureFile"));
        picture->setBackColor(0xFFFFFF);
        marker = new Shape(picture, QStringLiteral("Shape1(0)"));
        marker->setGeometry(0, 0, 26, 26);
        marker->setBorderWidth(3);
        QMenu* file = addMenu(menuBar(), QStringLiteral("mnuFile"), QStringLiteral(" File "));
        QAction* item = addMenuItem(file, QStringLiteral("mnuIgnore"), QStringLiteral("Ignore"));
        checks().bind(QStringLiteral("mnuIgnore"), item);
        hiddenItem = addMenuItem(file, QStringLiteral("mnuSelect"), QStringLiteral("Select"));
        hiddenItem->setVisible(false);
        setOuterGeometryTwips(0, 0, 6000, 4500);
        // Comes last, when all controls and values are in place. The text "design", the hidden
        // menu item and the 6000 x 4500 twips set above are what an unload has to bring back.
        finishDesign();
    }

    void formLoad() override { ++loads; }
    void formUnload(int& cancel) override
    {
        ++unloads;
        // Any value but 0 left in cancel refuses the unload.
        cancel = refuseUnload ? 1 : 0;
        // Runs while the unload is still in progress, so a test can look at the form before its
        // state is reset.
        if (onUnload)
            onUnload();
    }

    // The controls are made with a parent widget, which owns and deletes them; these pointers only
    // give the tests access.
    QLineEdit* box;
    PictureBox* picture;
    Shape* marker;
    QAction* hiddenItem;
    // The counters are plain members outside the design state. An unload does not reset them, so
    // they add up over several loads of the same object.
    int loads = 0;
    int unloads = 0;
    bool refuseUnload = false;
    std::function<void()> onUnload;
};
} // namespace

class FormsWindowSlot : public QvTest
{
protected:
    void SetUp() override
    {
        QvTest::SetUp();
        // The count is static and would otherwise carry over from the test before.
        SampleForm::constructed = 0;
    }
};

TEST_F(FormsWindowSlot, ReadingANotLoadedWindowCreatesNothing)
{
    WindowSlot<SampleForm> slot;
    EXPECT_FALSE(slot.isLoaded());
    EXPECT_EQ(slot.caption(), "Original Image");
    EXPECT_FALSE(slot.isVisible());
    EXPECT_EQ(slot.ifLoaded(), nullptr);
    // Unloading a window that is not loaded counts as success and does not construct one just to
    // unload it.
    EXPECT_TRUE(slot.unload());
    EXPECT_FALSE(slot.exists());
    EXPECT_EQ(SampleForm::constructed, 0);
}

TEST_F(FormsWindowSlot, FirstUseCreatesInDesignStateAndLoadsOnce)
{
    WindowSlot<SampleForm> slot;
    SampleForm& form = slot.get();
    EXPECT_EQ(SampleForm::constructed, 1);
    EXPECT_EQ(form.loads, 1);
    // The arrow reaches the same loaded object as get(). After three uses of the slot formLoad has
    // still run once.
    slot->setCaption("Image 1 -- /pics/tree1.bmp");
    slot.get();
    EXPECT_EQ(form.loads, 1);
    EXPECT_TRUE(slot.isLoaded());
    EXPECT_FALSE(slot.isVisible()); // loading does not show
    EXPECT_EQ(slot.caption(), "Image 1 -- /pics/tree1.bmp");
    EXPECT_EQ(form.objectName(), "SampleForm");
    EXPECT_EQ(form.control("textName"), form.box);
}

TEST_F(FormsWindowSlot, UnloadResetsToDesignHidesAndReusesTheSameObject)
{
    WindowSlot<SampleForm> slot;
    // The pointer stays valid across the unload because the slot keeps the object. The end of the
    // test relies on this when it compares addresses.
    SampleForm* first = &slot.get();
    UserDriver ui(*first);
    // Every kind of state is moved away from its design value first; a value left alone would pass
    // the checks below even if the unload reset nothing.
    first->setCaption("Image 3 -- /pics/tree3.bmp");
    first->box->setText("changed");
    first->checks().setChecked("mnuIgnore", true);
    first->hiddenItem->setVisible(true);
    first->picture->setPicture(QImage(40, 30, QImage::Format_RGB32));
    first->marker->setGeometry(10, 12, 26, 26);
    first->marker->setVisible(true);
    first->marker->setBorderColor(0x0000FF);
    first->setOuterGeometryTwips(1500, 1500, 3000, 3000);
    first->showModeless();
    ASSERT_TRUE(slot.isVisible());

    EXPECT_TRUE(slot.unload());
    EXPECT_EQ(first->unloads, 1);
    EXPECT_FALSE(slot.isLoaded());
    EXPECT_FALSE(slot.isVisible());
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(slot.caption(), "Original Image");
    EXPECT_EQ(first->box->text(), "design");
    EXPECT_FALSE(ui.isChecked("mnuIgnore"));
    EXPECT_FALSE(ui.isVisible("mnuSelect"));
    EXPECT_FALSE(first->picture->hasPicture());
    EXPECT_EQ(first->marker->left(), 0);
    EXPECT_FALSE(first->marker->isVisible());
    // The constructor never sets a border colour, so the default value 0 is the design state here.
    EXPECT_EQ(first->marker->borderColor(), 0);
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(first->geometryTwips(), (TwipsRect{0, 0, 6000, 4500}));

    SampleForm& again = slot.get();
    EXPECT_EQ(&again, first);
    // Loaded twice but constructed once: the second get() runs formLoad again on the old object.
    EXPECT_EQ(again.loads, 2);
    EXPECT_EQ(SampleForm::constructed, 1);
}

TEST_F(FormsWindowSlot, CancelledUnloadKeepsTheWindow)
{
    WindowSlot<SampleForm> slot;
    slot->refuseUnload = true;
    slot->setCaption("kept");
    slot->showModeless();
    // A refusal has to stop the unload before anything is reset or hidden, so the caption and the
    // visible state are checked as well as the result.
    EXPECT_FALSE(slot.unload());
    EXPECT_TRUE(slot.isLoaded());
    EXPECT_TRUE(slot.isVisible());
    EXPECT_EQ(slot.caption(), "kept");
}

TEST_F(FormsWindowSlot, CloseButtonRunsTheSameUnload)
{
    WindowSlot<SampleForm> slot;
    slot->setCaption("Image 2 -- x");
    slot->showModeless();
    EXPECT_TRUE(slot->close());
    // Asked of the slot and not through the arrow, which would load the window again and spoil the
    // next check.
    EXPECT_EQ(slot.exists() ? 1 : 0, 1);
    EXPECT_FALSE(slot.isLoaded());
    EXPECT_EQ(slot.caption(), "Original Image");
}

TEST_F(FormsWindowSlot, AWindowMayUnloadItselfFromItsOwnHandler)
{
    WindowSlot<SampleForm> slot;
    SampleForm& form = slot.get();
    bool stillThere = false;
    // "Close Window" from the window's own popup: the handler runs on the object being
    // unloaded and carries on after the unload.
    form.onUnload = [&] { stillThere = form.caption() == "busy"; };
    form.setCaption("busy");
    form.showModeless();
    auto* close = new QAction(&form);
    QObject::connect(close, &QAction::triggered, &form, [&] {
        slot.unload();
        // By now the caption is back to "Original Image", so the result is "Original Image after".
        // With "busy after" the reset would have come too late, and a deleted form would make this
        // line invalid.
        form.setCaption(form.caption() + " after");
    });
    close->trigger();
    EXPECT_TRUE(stillThere);
    EXPECT_FALSE(slot.isLoaded());
    EXPECT_EQ(form.caption(), "Original Image after");
}

TEST_F(FormsWindowSlot, CaptionIsShownEscapedButKeptRaw)
{
    WindowSlot<SampleForm> slot;
    slot->setCaption("Image 1 -- /pics/a [*] & b.bmp");
    EXPECT_EQ(slot.caption(), "Image 1 -- /pics/a [*] & b.bmp");
    // Qt treats "[*]" in a window title as the place for the modified mark and shows it literally
    // only when doubled. The ampersand needs no such change.
    EXPECT_EQ(slot->windowTitle(), "Image 1 -- /pics/a [*][*] & b.bmp");
}

TEST_F(FormsWindowSlot, ModalShowIsAnsweredByTheFixture)
{
    WindowSlot<SampleForm> slot;
    QString seen;
    // Registered before the show, since showModal() does not return until the window has been
    // answered.
    onNextModal([&](Form& f) { seen = f.caption(); });
    slot->showModal();
    EXPECT_EQ(seen, "Original Image");
    EXPECT_EQ(modalShown(), QStringList{"SampleForm"});
    EXPECT_FALSE(slot.isLoaded()); // the fixture unloads a window the action left up
}

namespace {
class ActivatedForm : public Form
{
public:
    explicit ActivatedForm(const QString& name) : Form(name)
    {
        go = addControl(new QPushButton("Create Image", client()), "CommandGo");
        text = addControl(new QLineEdit(client()), "textFileName");
        setDefaultButton(go);
        QObject::connect(go, &QPushButton::clicked, this, [this] { ++clicks; });
        finishDesign();
    }
    void formActivate() override { ++activations; }
    QPushButton* go;
    QLineEdit* text;
    int activations = 0;
    int clicks = 0;
};
} // namespace

TEST_F(FormsWindowSlot, ActivateRunsOnlyWhenFocusMovesBetweenTheProgramsWindows)
{
    ActivatedForm a("FormA");
    ActivatedForm b("FormB");
    // These forms are not in a slot, so nothing loads them on first use and the test does it by
    // hand.
    a.load();
    b.load();
    auto activate = [](QWidget& w) {
        w.activateWindow();
        // Activation arrives as an event some time after the request, so wait until Qt reports the
        // window as active.
        processEventsUntil([&] { return QApplication::activeWindow() == &w; });
    };
    a.showModeless();
    activate(a);
    b.showModeless();
    activate(b);
    ASSERT_GE(a.activations, 1);
    // Showing a window may already activate it, so the checks count from here and not from zero.
    const int a0 = a.activations;
    const int b0 = b.activations;
    activate(a);
    EXPECT_EQ(a.activations, a0 + 1);
    activate(b);
    EXPECT_EQ(b.activations, b0 + 1);
    // Back from a window that is not one of the program's forms (a dialog): no new activate.
    QWidget dialog;
    dialog.show();
    activate(dialog);
    activate(b);
    // The form active before the dialog was also b, so coming back to it is no move between forms
    // and the count stays at b0 + 1.
    EXPECT_EQ(b.activations, b0 + 1);
    EXPECT_EQ(a.activations, a0 + 1);
}

TEST_F(FormsWindowSlot, EnterInATextBoxPressesTheDefaultButton)
{
    ActivatedForm form("FormMontage");
    UserDriver ui(form);
    ui.pressKey("textFileName", Qt::Key_Return);
    EXPECT_EQ(form.clicks, 1);
    // A hidden default button must not be pressed by Enter, so the count stays at 1.
    form.go->hide();
    ui.pressKey("textFileName", Qt::Key_Return);
    EXPECT_EQ(form.clicks, 1);
}

TEST_F(FormsWindowSlot, ModalShowEndsWithTheProgram)
{
    WindowSlot<SampleForm> slot;
    onNextModal([](Form&) { setProgramEnding(true); });
    // Once the program is ending, showModal() throws and does not return, so the code after it in
    // a command is not run.
    EXPECT_THROW(slot->showModal(), ProgramEnding);
}
