/*
 * Stores check marks by name and passes each change on to the bound action. Changes go through
 * setChecked, which restore also uses.
 */
#include "platform/forms/checkmodel.h"

#include <QAction>

CheckModel::CheckModel(QObject* parent) : QObject(parent) {}

bool CheckModel::isChecked(const QString& name) const
{
    // A name never set counts as unchecked.
    return m_state.value(name, false);
}

void CheckModel::setChecked(const QString& name, bool checked)
{
    const bool old = isChecked(name);
    m_state.insert(name, checked);
    // The action is brought into line before changed is emitted, so listeners find both in
    // agreement.
    if (QAction* a = action(name); a && a->isChecked() != checked)
        a->setChecked(checked);
    if (old != checked)
        emit changed(name, checked);
}

void CheckModel::bind(const QString& name, QAction* a)
{
    m_actions.insert(name, a);
    a->setCheckable(true);
    a->setChecked(isChecked(name));
    // Undo Qt's own flip before any handler sees the click.
    connect(a, &QAction::triggered, this, [this, name, a] {
        if (a->isChecked() != isChecked(name))
            a->setChecked(isChecked(name));
    });
}

QAction* CheckModel::action(const QString& name) const
{
    // Null for an unbound name or an action since deleted.
    return m_actions.value(name);
}

void CheckModel::restore(const QHash<QString, bool>& state)
{
    // A copy of the names, because setChecked inserts into m_state during the loop.
    const QList<QString> names = m_state.keys();
    for (const QString& name : names)
        if (!state.contains(name))
            setChecked(name, false);
    for (auto it = state.begin(); it != state.end(); ++it)
        setChecked(it.key(), it.value());
}
