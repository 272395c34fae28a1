#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>

class QAction;
class QObject;
class QWidget;
class Form;
class PictureBox;
class Shape;

// Acts on a window as a user would, finding controls and menu items by their design names
// ("textFileName", "CommandGo", "mnuRecentFile(3)"). A name that is not there is a test
// failure. User actions refuse (return false) what a user could not do: a hidden or disabled
// control or item.
class UserDriver
{
public:
    explicit UserDriver(QWidget* window) : m_window(window) {}
    explicit UserDriver(Form& form);

    QWidget* window() const { return m_window; }

    // Lookups (nullptr, and a test failure, when missing).
    QWidget* control(const QString& name) const;
    QAction* item(const QString& name) const;
    PictureBox* pictureBox(const QString& name) const;
    Shape* shape(const QString& box, const QString& name) const;
    bool hasControl(const QString& name) const;

    // Typing into a text box: `type` adds at the cursor key by key (each key a change),
    // `replaceText` selects everything first.
    bool type(const QString& box, const QString& text);
    bool replaceText(const QString& box, const QString& text);
    bool pressKey(const QString& controlName, int qtKey);
    QString text(const QString& controlName) const;

    bool click(const QString& button);
    // A menu item: refused when it, or a menu above it, is hidden or disabled.
    bool trigger(const QString& item);
    // For commands behind hidden items that tests still reach.
    void triggerHidden(const QString& item);

    // Mouse on a picture box, buttons as the original numbers them (1 left, 2 right,
    // 4 middle), positions in picture pixels.
    void mouseDown(const QString& box, int button, double x, double y);
    void mouseMove(const QString& box, int buttonsHeld, double x, double y);
    void mouseUp(const QString& box, int button, double x, double y);

    // Reading what the user sees.
    QString caption() const;
    QString menuCaption(const QString& item) const;
    bool isChecked(const QString& itemOrControl) const;
    // The control's or item's own visibility (as the original's Visible property).
    bool isVisible(const QString& itemOrControl) const;
    bool isEnabled(const QString& itemOrControl) const;
    // A picture box's pixel as red + 256 * green + 65536 * blue; -1 outside.
    std::int32_t pixel(const QString& box, int x, int y) const;
    QColor pixelColor(const QString& box, int x, int y) const;

private:
    QObject* find(const QString& name) const;

    QWidget* m_window;
};

// Processes events until `condition` holds, at most `rounds` times; no sleeping.
bool processEventsUntil(const std::function<bool()>& condition, int rounds = 1000);
