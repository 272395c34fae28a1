// Enter and Escape for the default and cancel buttons.
#include "platform/forms/form.h"

#include <QKeyEvent>
#include <QPushButton>

void Form::setDefaultButton(QPushButton* button)
{
    m_defaultButton = button;
}

void Form::setCancelButton(QPushButton* button)
{
    m_cancelButton = button;
}

void Form::keyPressEvent(QKeyEvent* e)
{
    // Keys the focused control did not take arrive here.
    QPushButton* target = nullptr;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        target = m_defaultButton;
    else if (e->key() == Qt::Key_Escape)
        target = m_cancelButton;
    if (target && !target->isHidden() && target->isEnabled() && e->modifiers() == Qt::NoModifier) {
        target->click();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
