#pragma once

#include <QKeySequence>
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Menus built from the design's captions. Captions keep the original's "&" mnemonics, which
// Qt reads the same way ("&&" is a literal "&"). Each item's QAction carries its design name
// as objectName ("mnuLoad"; members of a control array "mnuRecentFile(3)") so the program
// and the test driver find it, and its raw caption, which is what the program compares.

// One row of a menu's design table.
struct MenuItemSpec
{
    QString name;
    QString caption; // "-" for a separator
    QKeySequence shortcut = QKeySequence();
    bool visible = true;
    bool enabled = true;
};

// "name(index)": the name of a member of a control array.
QString controlArrayName(const QString& name, int index);

// A top-level menu of a menu bar; the menu and its menuAction() are named `name`.
QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& caption);
// A submenu inside a menu.
QMenu* addSubMenu(QMenu* menu, const QString& name, const QString& caption);

// An item; a caption of "-" makes a separator (still named, still hideable).
QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = QKeySequence());
// Members first..last of a control array, with one caption for all of them.
QList<QAction*> addMenuItemArray(QMenu* menu, const QString& name, int first, int last,
                                 const QString& caption);
// Members of a control array with a caption each, indices from `first`.
QList<QAction*> addMenuItemArray(QMenu* menu, const QString& name, int first,
                                 const QStringList& captions);

// Items of a design table, in order.
QList<QAction*> addMenuItems(QMenu* menu, const QList<MenuItemSpec>& items);

// The raw caption and its change. With `literal`, "&" is shown as it is instead of marking a
// mnemonic: for captions made of outside text (window captions, file paths).
QString menuCaption(const QAction* item);
void setMenuCaption(QAction* item, const QString& caption, bool literal = false);

// Item state in the original's terms (visible is the item's own property).
void setMenuVisible(QAction* item, bool visible);
bool isMenuVisible(const QAction* item);
void setMenuEnabled(QAction* item, bool enabled);

// Opens a popup menu with its top-left corner at a point of a window's client area, as the
// original's popup does, without blocking. While a hook is installed the menu is not shown
// and the hook is told instead (tests).
void popupMenu(QMenu* menu, QWidget* client, QPoint clientPos);
struct PopupRecord
{
    QString menuName;
    QPoint clientPos;
};
using PopupHook = std::function<void(QMenu*, const PopupRecord&)>;
void setPopupHook(PopupHook hook);
