// The menu bar and the client area below it.
#include "platform/forms/form.h"

#include "platform/forms/fonts.h"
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
    return std::max(0, height() - menuBarHeight());
}

int Form::menuBarHeight() const
{
    // The menu height of the window metrics is measured with the bar's own font.
    return hasVisibleMenuBar() ? windowMetrics().menuHeight : 0;
}

QMenuBar* Form::menuBar()
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setObjectName(QStringLiteral("menuBar"));
        m_menuBar->setNativeMenuBar(false);
        // Menus are not scaled with the window: the bar keeps the desktop's menu font, so
        // its items fit the height the window metrics give it.
        m_menuBar->setFont(desktopFont(m_menuBar));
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
    const int top = menuBarHeight();
    if (m_menuBar) {
        const bool visible = hasVisibleMenuBar();
        m_menuBar->setVisible(visible);
        if (visible)
            m_menuBar->setGeometry(0, 0, width(), top);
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
