// The menu bar and the client area below it.
#include "platform/forms/form.h"

#include "platform/forms/windowmetrics.h"

#include <QAction>
#include <QEvent>
#include <QMenuBar>
#include <algorithm>

int Form::scaleWidth() const
{
    return width();
}

int Form::scaleHeight() const
{
    const int menu = hasVisibleMenuBar() ? windowMetrics().menuHeight : 0;
    return std::max(0, height() - menu);
}

QMenuBar* Form::menuBar()
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setObjectName(QStringLiteral("menuBar"));
        m_menuBar->setNativeMenuBar(false);
        m_menuBar->installEventFilter(this);
        layoutClient();
    }
    return m_menuBar;
}

bool Form::hasVisibleMenuBar() const
{
    if (!m_menuBar)
        return false;
    const QList<QAction*> actions = m_menuBar->actions();
    return std::any_of(actions.begin(), actions.end(),
                       [](const QAction* a) { return a->isVisible(); });
}

void Form::layoutClient()
{
    int top = 0;
    if (m_menuBar) {
        const bool visible = hasVisibleMenuBar();
        m_menuBar->setVisible(visible);
        if (visible) {
            const int h = windowMetrics().menuHeight;
            m_menuBar->setGeometry(0, 0, width(), h);
            top = h;
        }
    }
    m_client->setGeometry(0, top, width(), std::max(0, height() - top));
}

bool Form::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_menuBar &&
        (e->type() == QEvent::ActionChanged || e->type() == QEvent::ActionAdded ||
         e->type() == QEvent::ActionRemoved))
        layoutClient();
    return QWidget::eventFilter(watched, e);
}
