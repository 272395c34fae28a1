/*
 * Exercises menu check marks kept in a model under control names, with the bound actions following
 * the model. A small form builds its menus and binds its checkable items; a click runs a handler
 * that writes to the model, and the model sets the action's mark. The tests click through the user
 * driver and then compare the mark with the model. The rest covers captions, shortcuts, hidden
 * menus, popups and the reset to the design state.
 */
#include "platform/forms/busyguard.h"
#include "platform/forms/checkmodel.h"
#include "platform/forms/menus.h"
#include "tests/support/qvtest.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
class MenuForm : public Form
{
public:
    MenuForm() : Form(QStringLiteral("MenuForm"))
    {
        QMenu* method = addMenu(menuBar(), "mnuMontage", "Exposure Method ");
        methods = addMenuItemArray(
            method, "mnusimpleCol", 0,
            {"3D Color Space Focus", "Absolute Color Difference", "Average Color Difference"});
        for (int i = 0; i < methods.size(); ++i) {
            const QString name = controlArrayName("mnusimpleCol", i);
            // Binding ties the action to its control array name, so the handler below sets marks
            // by name and leaves the actions alone. The index in the list and the index in the
            // name must stay equal.
            checks().bind(name, methods[i]);
            // Exactly the original's handler: clear all, check the clicked one.
            connect(methods[i], &QAction::triggered, this, [this, i] {
                // Clearing comes first, and the clicked index is set last. In the other order the
                // loop would wipe the mark just made.
                for (int j = 0; j < methods.size(); ++j)
                    checks().setChecked(controlArrayName("mnusimpleCol", j), false);
                checks().setChecked(controlArrayName("mnusimpleCol", i), true);
            });
        }
        addMenuItem(method, "mnuseparator7", "-");
        ignore = addMenuItem(method, "mnuignoreImage(0)", "Ignore Image 1");
        checks().bind("mnuignoreImage(0)", ignore);
        // The guarded slot drops the click while a BusyGuard lives, so the toggle does not run
        // during a long command.
        connect(ignore, &QAction::triggered, this,
                guardedSlot([this] { checks().toggle("mnuignoreImage(0)"); }));
        QMenu* file = addMenu(menuBar(), "mnuFile", " File ");
        addMenuItem(file, "mnuOpen", "Browse for Image File", QKeySequence("Ctrl+O"));
        hiddenMenu = addMenu(menuBar(), "mnuMenu", "Menu");
        addMenuItem(hiddenMenu, "mnuClose", "Close Window");
        // Hiding goes through the menu's action, which is its entry in the menu bar. The menu and
        // its items still exist and can be opened as a popup.
        hiddenMenu->menuAction()->setVisible(false);
        finishDesign();
    }

    QList<QAction*> methods;
    QAction* ignore;
    QMenu* hiddenMenu;
};
} // namespace

class FormsCheckModel : public QvTest
{
};

TEST_F(FormsCheckModel, ActionsMirrorTheModel)
{
    CheckModel model;
    QAction a("x");
    model.setChecked("mnuAddOffsets", true);
    // The value is set before the action is bound, so binding has to carry the existing mark over
    // to the action as well as make it checkable.
    model.bind("mnuAddOffsets", &a);
    EXPECT_TRUE(a.isCheckable());
    EXPECT_TRUE(a.isChecked());
    model.setChecked("mnuAddOffsets", false);
    EXPECT_FALSE(a.isChecked());
    model.toggle("mnuAddOffsets");
    EXPECT_TRUE(a.isChecked());
    // Asking for a name that was not set gives false rather than an error.
    EXPECT_FALSE(model.isChecked("never set"));
}

TEST_F(FormsCheckModel, ClickingTheCheckedMethodKeepsItChecked)
{
    MenuForm form;
    UserDriver ui(form);
    ASSERT_TRUE(ui.trigger("mnusimpleCol(1)"));
    EXPECT_TRUE(ui.isChecked("mnusimpleCol(1)"));
    // Qt would flip the checked item off before the handler; the model keeps it on.
    ASSERT_TRUE(ui.trigger("mnusimpleCol(1)"));
    EXPECT_TRUE(ui.isChecked("mnusimpleCol(1)"));
    EXPECT_TRUE(form.checks().isChecked("mnusimpleCol(1)"));
    ASSERT_TRUE(ui.trigger("mnusimpleCol(2)"));
    EXPECT_FALSE(ui.isChecked("mnusimpleCol(1)"));
    EXPECT_TRUE(ui.isChecked("mnusimpleCol(2)"));
    EXPECT_FALSE(ui.isChecked("mnusimpleCol(0)"));
}

TEST_F(FormsCheckModel, ToggleTwiceRestoresAndAnIgnoredClickChangesNothing)
{
    MenuForm form;
    UserDriver ui(form);
    ui.trigger("mnuignoreImage(0)");
    EXPECT_TRUE(ui.isChecked("mnuignoreImage(0)"));
    ui.trigger("mnuignoreImage(0)");
    EXPECT_FALSE(ui.isChecked("mnuignoreImage(0)"));

    // While a long command runs, the click is ignored: neither the mark nor the model moves.
    BusyGuard running;
    // Skipping the handler is not enough: Qt flips a checkable action before it emits triggered,
    // so the mark has to be brought back to the model's value. Both are off here after the two
    // clicks above.
    ui.trigger("mnuignoreImage(0)");
    EXPECT_FALSE(ui.isChecked("mnuignoreImage(0)"));
    EXPECT_FALSE(form.checks().isChecked("mnuignoreImage(0)"));
}

TEST_F(FormsCheckModel, MenusCarryNamesCaptionsAndShortcuts)
{
    MenuForm form;
    UserDriver ui(form);
    EXPECT_EQ(ui.menuCaption("mnuMontage"), "Exposure Method ");
    EXPECT_EQ(ui.menuCaption("mnusimpleCol(0)"), "3D Color Space Focus");
    EXPECT_EQ(ui.menuCaption("mnuseparator7"), "-");
    EXPECT_TRUE(ui.item("mnuseparator7")->isSeparator());
    EXPECT_EQ(ui.item("mnuOpen")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(controlArrayName("mnuRecentFile", 11), "mnuRecentFile(11)");

    // A caption of outside text shows "&" literally but is kept raw.
    QAction* entry = ui.item("mnusimpleCol(0)");
    // With true as the last argument "&" is doubled in the action's text, as Qt would otherwise
    // take it for a shortcut marker; menuCaption still returns the single one. Without the
    // argument, as for "&Save" below, the marker is left to work.
    setMenuCaption(entry, "Image 1 -- /pics/a&b1.bmp", true);
    EXPECT_EQ(menuCaption(entry), "Image 1 -- /pics/a&b1.bmp");
    EXPECT_EQ(entry->text(), "Image 1 -- /pics/a&&b1.bmp");
    setMenuCaption(entry, "&Save");
    EXPECT_EQ(entry->text(), "&Save");
}

TEST_F(FormsCheckModel, ItemsUnderAHiddenMenuCannotBeTriggered)
{
    MenuForm form;
    UserDriver ui(form);
    int closes = 0;
    QObject::connect(ui.item("mnuClose"), &QAction::triggered, [&] { ++closes; });
    // The driver refuses an item the user could not reach and reports false. triggerHidden goes
    // past that check, which proves the item and its connection still work and that the count of 0
    // came from the refusal.
    EXPECT_FALSE(ui.trigger("mnuClose"));
    EXPECT_EQ(closes, 0);
    ui.triggerHidden("mnuClose");
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form.hasVisibleMenuBar() && form.hiddenMenu->menuAction()->isVisible());
}

TEST_F(FormsCheckModel, PopupOpensAtTheClientPoint)
{
    MenuForm form;
    // The call returns at once under the harness, which records the popup's menu name and its
    // point relative to the client area.
    popupMenu(form.hiddenMenu, form.client(), QPoint(100, 100));
    ASSERT_EQ(popups().size(), 1);
    EXPECT_EQ(popups()[0].menuName, "mnuMenu");
    EXPECT_EQ(popups()[0].clientPos, QPoint(100, 100));
}

TEST_F(FormsCheckModel, DesignResetRestoresTheMarks)
{
    MenuForm form;
    // The form sets no mark while it is built, so its design state has this item off. The reset
    // must clear both the model's value and the bound action's mark.
    form.checks().setChecked("mnusimpleCol(2)", true);
    form.resetToDesignState();
    EXPECT_FALSE(form.checks().isChecked("mnusimpleCol(2)"));
    EXPECT_FALSE(UserDriver(form).isChecked("mnusimpleCol(2)"));
}
