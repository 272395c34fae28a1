// Life cycle of a window: its design state, load and unload, activation.
#include "platform/forms/form.h"

#include "platform/forms/eventhandler.h"
#include "platform/forms/fonts.h"
#include "platform/forms/picturebox.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

namespace {
// The program's window that last had the focus, for the activate rule.
QPointer<Form>& lastActiveForm()
{
    // The QPointer turns null when the form it names is destroyed, so the next form to be
    // activated then counts as a change.
    static QPointer<Form> form;
    return form;
}

QString escapeTitle(const QString& caption)
{
    // Qt reads "[*]" as the modified marker; a doubled one shows literally.
    QString s = caption;
    s.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return s;
}
} // namespace

struct Form::ControlSnapshot
{
    // Guarded, so a control deleted after finishDesign() is skipped by the reset.
    QPointer<QWidget> widget;
    QRect geometry;
    QFont font;
    bool hidden = false;
    bool enabled = true;
    QString text;
    bool checked = false;
    QString toolTip;
};

struct Form::ActionSnapshot
{
    QPointer<QAction> action;
    QString text;
    // The action's "qvCaption" property as it was. If it was never set this is an invalid
    // QVariant, and setting that back removes the property again.
    QVariant caption;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};

Form::Form(const QString& designName, QWidget* parent)
    : QWidget(parent, Qt::Window), m_designName(designName)
{
    setObjectName(designName);
    // The client has to exist before any layout, because layoutClient() uses it without a null
    // check.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setGeometry(rect());
    applyWindowFlags();
}

Form::~Form()
{
    // The QPointer would clear itself only in the base class destructors; by then the Form part is
    // already gone.
    if (lastActiveForm() == this)
        lastActiveForm() = nullptr;
}

void Form::setCaption(const QString& caption)
{
    m_caption = caption;
    updateTitle();
}

void Form::updateTitle()
{
    setWindowTitle(escapeTitle(m_caption));
}

void Form::load()
{
    if (m_loaded)
        return;
    // Set before the handler runs, so a load() from inside formLoad() returns at once instead of
    // running it again.
    m_loaded = true;
    runEventHandler("Form_Load", [this] { formLoad(); });
}

bool Form::unload(int unloadMode)
{
    if (!m_loaded)
        return true;
    // Both handlers share this variable. Any nonzero value stops the unload and leaves the window
    // loaded and as it was shown; formUnload() runs only if the query left it at 0.
    int cancel = 0;
    runEventHandler("Form_QueryUnload", [&] { formQueryUnload(cancel, unloadMode); });
    if (cancel != 0)
        return false;
    runEventHandler("Form_Unload", [&] { formUnload(cancel); });
    if (cancel != 0)
        return false;
    // Hidden first, so the reset is not seen on screen. A visible window emits hidden() here,
    // while isLoaded() is still true.
    hide();
    m_loaded = false;
    resetToDesignState();
    return true;
}

void Form::finishDesign()
{
    m_designDone = true;
    m_designCaption = m_caption;
    m_designGeometry = m_geometry;
    m_designFont = font();
    m_designBorder = m_border;
    m_designControls.clear();
    for (QWidget* w : std::as_const(m_controls)) {
        // A control designed without a font of its own took the window's; it keeps that
        // one, so a later change of the window's font (layout scaling) does not reach it
        // besides its own scaling.
        w->setFont(keptFont(w->font()));
        ControlSnapshot s;
        s.widget = w;
        s.geometry = w->geometry();
        s.font = w->font();
        // isHidden() tells whether the control itself was hidden; isVisible() would be false for
        // every control while the window is not yet shown.
        s.hidden = w->isHidden();
        s.enabled = w->isEnabled();
        s.toolTip = w->toolTip();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            s.text = e->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            s.text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            s.text = b->text();
            s.checked = b->isChecked();
        }
        m_designControls.push_back(s);
        if (auto* box = qobject_cast<PictureBox*>(w))
            box->rememberDesign();
    }
    m_designActions.clear();
    // The search is recursive, so actions of nested menus are found too. Those without an object
    // name are left out and keep their run-time state through a reset.
    const QList<QAction*> actions = findChildren<QAction*>();
    for (QAction* a : actions) {
        if (a->objectName().isEmpty())
            continue;
        m_designActions.push_back(ActionSnapshot{a, a->text(), a->property("qvCaption"),
                                                 a->isVisible(), a->isEnabled(), a->isChecked()});
    }
    m_designChecks = m_checks.state();
}

void Form::resetToDesignState()
{
    if (m_designDone) {
        setCaption(m_designCaption);
        // The window's font comes before the controls' fonts and the border before the flags. The
        // outer geometry comes last, since it depends on the border and on which menus are
        // visible.
        setFont(m_designFont);
        m_border = m_designBorder;
        applyWindowFlags();
        for (const ControlSnapshot& s : m_designControls) {
            QWidget* w = s.widget;
            if (!w)
                continue;
            w->setFont(s.font);
            w->setGeometry(s.geometry);
            w->setHidden(s.hidden);
            w->setEnabled(s.enabled);
            w->setToolTip(s.toolTip);
            // Setting a different text or check state emits the usual signals, so connected slots
            // run during the reset.
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setText(s.text);
            else if (auto* l = qobject_cast<QLabel*>(w))
                l->setText(s.text);
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                b->setText(s.text);
                b->setChecked(s.checked);
            } else if (auto* box = qobject_cast<PictureBox*>(w)) {
                box->resetToDesign();
            }
        }
        for (const ActionSnapshot& s : m_designActions) {
            QAction* a = s.action;
            if (!a)
                continue;
            a->setText(s.text);
            a->setProperty("qvCaption", s.caption);
            a->setVisible(s.visible);
            a->setEnabled(s.enabled);
            if (a->isCheckable())
                a->setChecked(s.checked);
        }
        m_checks.restore(m_designChecks);
        // A form given no size in its design keeps its present geometry. The stored geometry is
        // written directly, so requestedGeometryTwips() and requestCount() do not change.
        if (m_designGeometry.width > 0 && m_designGeometry.height > 0) {
            m_geometry = m_designGeometry;
            applyOuterGeometry();
        }
    }
    // Runs even when finishDesign() was never called, and after the snapshot is restored, so an
    // override has the last word.
    applyDesignState();
}

void Form::registerControl(QWidget* control, const QString& name)
{
    control->setObjectName(name);
    // Registering a control again only renames it; it keeps its place in the design order.
    if (!m_controls.contains(control))
        m_controls.append(control);
}

QWidget* Form::control(const QString& name) const
{
    // The match is case-sensitive, and with duplicate names the control registered first wins.
    for (QWidget* w : m_controls)
        if (w->objectName() == name)
            return w;
    return nullptr;
}

bool Form::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        if (lastActiveForm() != this) {
            // Recorded before the handler, so a further activation of this form during it does not
            // run it twice. Dialogs that are not Forms never get here, so coming back from one
            // finds this form still recorded.
            lastActiveForm() = this;
            runEventHandler("Form_Activate", [this] { formActivate(); });
        }
    }
    return QWidget::event(e);
}

void Form::closeEvent(QCloseEvent* e)
{
    // The close button or the session: the same path as an unload from code.
    if (!m_loaded) {
        e->accept();
        return;
    }
    // A close event from the window system is spontaneous and gives mode 0; a close() call in the
    // program gives mode 1. A cancelled unload ignores the event, which keeps the window open.
    if (unload(e->spontaneous() ? vbFormControlMenu : vbFormCode))
        e->accept();
    else
        e->ignore();
}

void Form::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    emit shown();
}

void Form::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Recreating the native window for new flags is no hiding by the program.
    if (!e->spontaneous() && !m_applyingFlags)
        emit hidden();
}
