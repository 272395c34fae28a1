// Window type and ownership: the Qt flags of each border, owned windows, modal shows.
#include "platform/forms/form.h"

#include "platform/forms/doevents.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QWindow>

namespace {
Form::ModalHook& modalHook()
{
    static Form::ModalHook hook;
    return hook;
}
} // namespace

void Form::setModalHook(ModalHook hook)
{
    modalHook() = std::move(hook);
}

Qt::WindowFlags Form::windowFlagsFor(BorderStyle border, bool owned)
{
    const bool tool = border == BorderStyle::FixedToolWindow || border == BorderStyle::None;
    Qt::WindowFlags f = !owned ? Qt::Window : tool ? Qt::Tool : Qt::Dialog;
    f |= Qt::CustomizeWindowHint;
    switch (border) {
    case BorderStyle::Sizable:
        f |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
             Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::FixedSingle:
    case BorderStyle::FixedDialog:
        f |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::FixedToolWindow:
        f |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::None:
        f |= Qt::FramelessWindowHint;
        break;
    }
    return f;
}

void Form::setExtraWindowFlags(Qt::WindowFlags flags)
{
    m_extraFlags = flags;
    applyWindowFlags();
}

void Form::applyWindowFlags()
{
    // A form that set window flags of its own keeps them.
    if (m_flagsApplied && windowFlags() != m_appliedFlags)
        return;
    const Qt::WindowFlags f = windowFlagsFor(m_border, m_owned) | m_extraFlags;
    if (m_flagsApplied && f == m_appliedFlags)
        return;
    // A new window type recreates the native window and hides it.
    const bool wasVisible = isVisible();
    m_applyingFlags = true;
    setWindowFlags(f);
    m_appliedFlags = windowFlags();
    m_flagsApplied = true;
    applyOuterGeometry();
    if (wasVisible)
        show();
    m_applyingFlags = false;
}

void Form::setBorderStyle(BorderStyle style)
{
    m_border = style;
    applyWindowFlags();
    applyOuterGeometry();
}

WindowRequest Form::currentWindowRequest() const
{
    WindowRequest r;
    switch (windowType()) {
    case Qt::Window:
    case Qt::Dialog:
        r.kind = WindowRequest::Kind::Normal;
        break;
    case Qt::Tool:
        r.kind = WindowRequest::Kind::Utility;
        break;
    default:
        break;
    }
    r.frameless = windowFlags().testFlag(Qt::FramelessWindowHint);
    r.owner = windowHandle() ? windowHandle()->transientParent() : nullptr;
    r.skipTaskbar = m_owned;
    // Every move of the program marks the widget; Qt then writes the position as the user's.
    r.programPosition = testAttribute(Qt::WA_Moved);
    return r;
}

void Form::setVisible(bool visible)
{
    // Before every map: window managers read these at the map, and drop the taskbar state
    // when a window is withdrawn.
    if (visible && !isVisible()) {
        winId();
        m_windowRequest = currentWindowRequest();
        applyWindowRequest(windowHandle(), m_windowRequest);
        learnFrameBeforeMap();
    }
    QWidget::setVisible(visible);
}

void Form::showModeless(Form* owner)
{
    if (owner && owner != this) {
        if (!m_owned) {
            m_owned = true;
            applyWindowFlags();
        }
        winId();
        owner->winId();
        if (windowHandle() && owner->windowHandle())
            windowHandle()->setTransientParent(owner->windowHandle());
    }
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
}

void Form::showModal(Form* owner)
{
    setWindowModality(Qt::ApplicationModal);
    showModeless(owner);
    if (modalHook()) {
        // The hook acts as the user; the show ends when it returns.
        ModalHook hook = modalHook();
        hook(*this);
    } else if (isVisible()) {
        QEventLoop loop;
        QMetaObject::Connection c = connect(this, &Form::hidden, &loop, &QEventLoop::quit);
        loop.exec();
        disconnect(c);
    }
    setWindowModality(Qt::NonModal);
    if (isProgramEnding())
        throw ProgramEnding();
}

int Form::windowStateVb() const
{
    if (isMinimized())
        return 1;
    if (isMaximized())
        return 2;
    return 0;
}

void Form::setWindowStateVb(int state)
{
    Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == 1)
        s |= Qt::WindowMinimized;
    else if (state == 2)
        s |= Qt::WindowMaximized;
    setWindowState(s);
}
