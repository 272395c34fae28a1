/*
 * Builds Qt menus from captions and keeps each caption twice: as the text Qt shows, and unchanged
 * in a dynamic property on the QAction. The add functions store both along with the object name,
 * and setMenuCaption must change them together so that menuCaption still returns what the program
 * set. Popups go either to Qt or to a hook held for the whole process.
 */
#include "platform/forms/menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <QWidget>

namespace {
const char* const kCaption = "qvCaption";

PopupHook& popupHook()
{
    static PopupHook h;
    return h;
}

// Doubles each ampersand so Qt draws it instead of underlining a letter: "R&D" becomes "R&&D".
QString escapeMnemonics(const QString& caption)
{
    QString s = caption;
    s.replace(QLatin1Char('&'), QLatin1String("&&"));
    return s;
}
} // namespace

QString controlArrayName(const QString& name, int index)
{
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& caption)
{
    QMenu* menu = bar->addMenu(caption);
    // Separators are drawn where the design puts them, even at a menu's end or beside
    // hidden items, as the original toolkit draws them.
    menu->setSeparatorsCollapsible(false);
    menu->setObjectName(name);
    // The menu and its action are separate objects, so both take the name; popupMenu reports the
    // menu's.
    menu->menuAction()->setObjectName(name);
    menu->menuAction()->setProperty(kCaption, caption);
    return menu;
}

QMenu* addSubMenu(QMenu* menu, const QString& name, const QString& caption)
{
    QMenu* sub = menu->addMenu(caption);
    sub->setSeparatorsCollapsible(false);
    sub->setObjectName(name);
    sub->menuAction()->setObjectName(name);
    sub->menuAction()->setProperty(kCaption, caption);
    return sub;
}

QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut)
{
    QAction* item = nullptr;
    if (caption == QLatin1String("-")) {
        item = menu->addSeparator();
    } else {
        item = menu->addAction(caption);
        if (!shortcut.isEmpty()) {
            item->setShortcut(shortcut);
            // The window's shortcuts work while any of its controls has the focus.
            item->setShortcutContext(Qt::WindowShortcut);
        }
    }
    item->setObjectName(name);
    item->setProperty(kCaption, caption);
    return item;
}

// Both bounds are included: 1 to 3 makes three items, and a first above last gives an empty list.
QList<QAction*> addMenuItemArray(QMenu* menu, const QString& name, int first, int last,
                                 const QString& caption)
{
    QList<QAction*> items;
    for (int i = first; i <= last; ++i)
        items.append(addMenuItem(menu, controlArrayName(name, i), caption));
    return items;
}

QList<QAction*> addMenuItemArray(QMenu* menu, const QString& name, int first,
                                 const QStringList& captions)
{
    QList<QAction*> items;
    // Indices follow list order: with first = 2, two captions become name(2) and name(3).
    int i = first;
    for (const QString& caption : captions)
        items.append(addMenuItem(menu, controlArrayName(name, i++), caption));
    return items;
}

QList<QAction*> addMenuItems(QMenu* menu, const QList<MenuItemSpec>& items)
{
    QList<QAction*> result;
    for (const MenuItemSpec& spec : items) {
        QAction* a = addMenuItem(menu, spec.name, spec.caption, spec.shortcut);
        a->setVisible(spec.visible);
        a->setEnabled(spec.enabled);
        result.append(a);
    }
    return result;
}

QString menuCaption(const QAction* item)
{
    const QVariant v = item->property(kCaption);
    // An action without the property falls back to its shown text; a stored empty caption is still
    // valid and comes back empty.
    return v.isValid() ? v.toString() : item->text();
}

void setMenuCaption(QAction* item, const QString& caption, bool literal)
{
    item->setProperty(kCaption, caption);
    // A separator records the new caption but gets no text. The kind of item is fixed at creation:
    // setting "-" here does not turn an ordinary item into a separator.
    if (!item->isSeparator())
        item->setText(literal ? escapeMnemonics(caption) : caption);
}

void setMenuVisible(QAction* item, bool visible)
{
    item->setVisible(visible);
}

bool isMenuVisible(const QAction* item)
{
    return item->isVisible();
}

void setMenuEnabled(QAction* item, bool enabled)
{
    item->setEnabled(enabled);
}

void popupMenu(QMenu* menu, QWidget* client, QPoint clientPos)
{
    // The hook receives the position in client coordinates, before any mapping to the screen.
    if (popupHook()) {
        popupHook()(menu, PopupRecord{menu->objectName(), clientPos});
        return;
    }
    menu->popup(client->mapToGlobal(clientPos));
}

void setPopupHook(PopupHook hook)
{
    popupHook() = std::move(hook);
}
