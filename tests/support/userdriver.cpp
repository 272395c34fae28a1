/*
 * Drives one window for a test by sending it synthetic input and reading its state back. Each call
 * looks its target up again by name, so the driver keeps only the window pointer, and the window
 * must outlive it. Most lookups go through find(), with control(), pictureBox() and shape() each
 * building on the one before, while item() searches menu actions directly. Input is delivered
 * synchronously, so handlers have run when a call returns; work they queue needs
 * processEventsUntil().
 */
#include "tests/support/userdriver.h"

#include "platform/forms/form.h"
#include "platform/forms/menus.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/shape.h"
#include "platform/forms/vbcolor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {
// Takes a single button, not a mask: any value except 2 and 4, even 0 or 3, becomes the left
// button.
Qt::MouseButton qtButton(int vb)
{
    switch (vb) {
    case 2:
        return Qt::RightButton;
    case 4:
        return Qt::MiddleButton;
    default:
        return Qt::LeftButton;
    }
}

// Here the value is a mask, so 5 (1 + 4) gives left and middle, and 0 gives no button.
Qt::MouseButtons qtButtons(int vb)
{
    Qt::MouseButtons b;
    if (vb & 1)
        b |= Qt::LeftButton;
    if (vb & 2)
        b |= Qt::RightButton;
    if (vb & 4)
        b |= Qt::MiddleButton;
    return b;
}

// `button` is the one that changed and `held` the state after the event. sendEvent returns once
// the event is handled and takes no ownership, so the event can live on the stack.
void sendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
               double x, double y)
{
    const QPointF local(x, y);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// An item can be used when it and every menu above it are visible and enabled.
bool reachable(const QAction* action)
{
    if (!action->isVisible() || !action->isEnabled())
        return false;
    // Climbs from the item to each menu holding it, then to that menu's own action, and so on up.
    // One hidden or disabled menu on the way refuses the item; owners that are not menus are
    // skipped.
    const QList<QObject*> owners = action->associatedObjects();
    for (QObject* o : owners) {
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            const QAction* up = menu->menuAction();
            if (up && up != action && !reachable(up))
                return false;
        }
    }
    return true;
}
} // namespace

// Defined here because turning a Form* into a QWidget* needs the full class, which the header only
// declares.
UserDriver::UserDriver(Form& form) : m_window(&form) {}

QObject* UserDriver::find(const QString& name) const
{
    // The order decides between equal names: the window itself, the form's own lookup, child
    // widgets, then actions.
    if (m_window->objectName() == name)
        return m_window;
    if (auto* form = qobject_cast<Form*>(m_window))
        if (QWidget* c = form->control(name))
            return c;
    if (auto* w = m_window->findChild<QWidget*>(name))
        return w;
    if (auto* a = m_window->findChild<QAction*>(name))
        return a;
    return nullptr;
}

bool UserDriver::hasControl(const QString& name) const
{
    // Records no failure, so a test can check that a name is absent. Menu items count too.
    return find(name) != nullptr;
}

QWidget* UserDriver::control(const QString& name) const
{
    QWidget* w = qobject_cast<QWidget*>(find(name));
    if (!w)
        ADD_FAILURE() << "no control named " << name.toStdString();
    return w;
}

QAction* UserDriver::item(const QString& name) const
{
    QAction* a = m_window->findChild<QAction*>(name);
    if (!a)
        ADD_FAILURE() << "no menu item named " << name.toStdString();
    return a;
}

PictureBox* UserDriver::pictureBox(const QString& name) const
{
    auto* box = qobject_cast<PictureBox*>(control(name));
    if (!box)
        ADD_FAILURE() << name.toStdString() << " is no picture box";
    return box;
}

Shape* UserDriver::shape(const QString& box, const QString& name) const
{
    PictureBox* b = pictureBox(box);
    // A missing box was already reported by pictureBox(), so only a missing shape is reported
    // here.
    Shape* s = b ? b->shape(name) : nullptr;
    if (b && !s)
        ADD_FAILURE() << "no shape " << name.toStdString() << " in " << box.toStdString();
    return s;
}

bool UserDriver::type(const QString& box, const QString& text)
{
    QWidget* w = control(box);
    // isHidden() is true only for a widget hidden itself, so controls can be typed into though
    // their window was never shown.
    if (!w || w->isHidden() || !w->isEnabled())
        return false;
    for (const QChar c : text) {
        // The key code is 0 because the text alone carries the character.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
    }
    return true;
}

bool UserDriver::replaceText(const QString& box, const QString& text)
{
    QWidget* w = control(box);
    if (!w || w->isHidden() || !w->isEnabled())
        return false;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->selectAll();
    // Typing an empty text would send no keys and leave the old content, so Delete removes the
    // selection instead.
    if (text.isEmpty())
        return pressKey(box, Qt::Key_Delete);
    // The first key replaces the selection and the rest follow it: "ab" over "old" passes through
    // "a" to "ab".
    return type(box, text);
}

bool UserDriver::pressKey(const QString& controlName, int qtKey)
{
    QWidget* w = control(controlName);
    if (!w || w->isHidden() || !w->isEnabled())
        return false;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    return true;
}

QString UserDriver::text(const QString& controlName) const
{
    QWidget* w = control(controlName);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    // A control of another type gives an empty string without a failure, just as an empty text box
    // does.
    return QString();
}

bool UserDriver::click(const QString& button)
{
    auto* b = qobject_cast<QAbstractButton*>(control(button));
    if (!b) {
        ADD_FAILURE() << button.toStdString() << " is no button";
        return false;
    }
    if (b->isHidden() || !b->isEnabled())
        return false;
    b->click();
    return true;
}

bool UserDriver::trigger(const QString& name)
{
    QAction* a = item(name);
    if (!a || !reachable(a))
        return false;
    a->trigger();
    return true;
}

void UserDriver::triggerHidden(const QString& name)
{
    // Skips reachable(), so a hidden menu above does not stop the command.
    if (QAction* a = item(name))
        a->trigger();
}

void UserDriver::mouseDown(const QString& box, int button, double x, double y)
{
    if (PictureBox* b = pictureBox(box))
        sendMouse(b, QEvent::MouseButtonPress, qtButton(button), qtButtons(button), x, y);
}

void UserDriver::mouseMove(const QString& box, int buttonsHeld, double x, double y)
{
    if (PictureBox* b = pictureBox(box))
        sendMouse(b, QEvent::MouseMove, Qt::NoButton, qtButtons(buttonsHeld), x, y);
}

void UserDriver::mouseUp(const QString& box, int button, double x, double y)
{
    // No button is reported as held, since the released one is already up.
    if (PictureBox* b = pictureBox(box))
        sendMouse(b, QEvent::MouseButtonRelease, qtButton(button), Qt::NoButton, x, y);
}

QString UserDriver::caption() const
{
    if (auto* form = qobject_cast<Form*>(m_window))
        return form->caption();
    return m_window->windowTitle();
}

QString UserDriver::menuCaption(const QString& name) const
{
    QAction* a = item(name);
    // The :: is needed because the member of the same name hides the free function.
    return a ? ::menuCaption(a) : QString();
}

bool UserDriver::isChecked(const QString& name) const
{
    QObject* o = find(name);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isChecked();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->isChecked();
    ADD_FAILURE() << "nothing checkable named " << name.toStdString();
    return false;
}

bool UserDriver::isVisible(const QString& name) const
{
    QObject* o = find(name);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isVisible();
    if (auto* w = qobject_cast<QWidget*>(o))
        return !w->isHidden();
    ADD_FAILURE() << "nothing named " << name.toStdString();
    return false;
}

bool UserDriver::isEnabled(const QString& name) const
{
    QObject* o = find(name);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isEnabled();
    // A widget also counts as disabled when a parent is, whereas an action answers without its
    // menus being consulted.
    if (auto* w = qobject_cast<QWidget*>(o))
        return w->isEnabled();
    ADD_FAILURE() << "nothing named " << name.toStdString();
    return false;
}

std::int32_t UserDriver::pixel(const QString& box, int x, int y) const
{
    PictureBox* b = pictureBox(box);
    return b ? b->point(x, y) : -1;
}

QColor UserDriver::pixelColor(const QString& box, int x, int y) const
{
    const std::int32_t p = pixel(box, x, y);
    // Colours run from 0 to 16777215, so a negative value can only mean no pixel, and gives an
    // invalid QColor.
    return p < 0 ? QColor() : toQColor(p);
}

bool processEventsUntil(const std::function<bool()>& condition, int rounds)
{
    // The condition is tested before each round, so one that already holds processes no events.
    // `rounds` limits passes, not time.
    for (int i = 0; i < rounds; ++i) {
        if (condition())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Catches a condition met by the last round; with 0 rounds this is the only test.
    return condition();
}
