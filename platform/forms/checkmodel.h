#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;

// The check marks of a window's menus, by item name ("mnusimpleCol(3)"). The model holds
// the state; bound QActions only show it. A checkable QAction flips itself before its
// triggered signal: the model puts it back first, so a handler that ignores the click (the
// busy guard) leaves the mark as it was, and a handler sets the state it means.
// No exclusive groups: every combination the program sets stays possible.
class CheckModel : public QObject
{
    Q_OBJECT
public:
    explicit CheckModel(QObject* parent = nullptr);

    bool isChecked(const QString& name) const;
    void setChecked(const QString& name, bool checked);
    void toggle(const QString& name) { setChecked(name, !isChecked(name)); }

    // Mirrors the item's state into the action (made checkable) from now on. Bind before
    // connecting the handler to triggered, so the restore runs first.
    void bind(const QString& name, QAction* action);
    QAction* action(const QString& name) const;

    // Every mark at once (a window's design state).
    QHash<QString, bool> state() const { return m_state; }
    void restore(const QHash<QString, bool>& state);

signals:
    void changed(const QString& name, bool checked);

private:
    QHash<QString, bool> m_state;
    QHash<QString, QPointer<QAction>> m_actions;
};
