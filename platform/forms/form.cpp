/*
 * Implements a top-level window whose outer bounds are kept in twips, with a client widget below
 * an optional menu bar. finishDesign() records the designed state, and unload() asks the handlers,
 * hides the window and puts that record back. Geometry flows two ways: the setters store twips
 * that applyOuterGeometry() turns into a Qt size less the frame, while moves and resizes from the
 * window system reach followPlatformGeometry(), which writes them back. Two flags,
 * m_applyingGeometry and m_applyingFlags, mark the class's own changes. The forms share the last
 * active form, the learned frames and the modal hook.
 */
#include "platform/forms/form.h"

#include "platform/forms/doevents.h"
#include "platform/forms/eventhandler.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/screeninfo.h"
#include "platform/forms/taskbarstate.h"
#include "platform/forms/windowmetrics.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>
#include <cmath>

// One registered control as finishDesign() saw it. The QPointer turns null when the widget is
// deleted, so a reset can skip it. The text is filled for line edits, labels and buttons, the
// checked state for buttons.
struct Form::ControlSnapshot
{
    QPointer<QWidget> widget;
    QRect geometry;
    QFont font;
    bool hidden = false;
    bool enabled = true;
    QString text;
    bool checked = false;
    QString toolTip;
};

// A named action's state. Its qvCaption property is saved beside the text so that both return
// together.
struct Form::ActionSnapshot
{
    QPointer<QAction> action;
    QString text;
    QVariant caption;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};

namespace {
Form::ModalHook& modalHook()
{
    static Form::ModalHook hook;
    return hook;
}

// The program's window that last had the focus, for the activate rule.
QPointer<Form>& lastActiveForm()
{
    static QPointer<Form> form;
    return form;
}

// The frame the window manager put around a window of each kind, once it has framed one:
// a window that is hidden and shown again, or not yet mapped, reports none for a while.
QHash<int, QMargins>& learnedFrames()
{
    // Keyed by frameKind(), so owned and unowned windows of one border style learn separate
    // frames.
    static QHash<int, QMargins> frames;
    return frames;
}

// Whether the frame margins the platform reports were drawn by a window manager. The
// offscreen platform makes up a frame of its own; there the window metrics stand in for it.
bool platformDrawsFrames()
{
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

// The original platform's default maximum tracking size: the screen plus 12 pixels.
constexpr int kTrackingMargin = 12;

QString escapeTitle(const QString& caption)
{
    // Qt reads "[*]" as the modified marker; a doubled one shows literally.
    QString s = caption;
    s.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    return s;
}
} // namespace

Form::Form(const QString& designName, QWidget* parent)
    : QWidget(parent, Qt::Window), m_designName(designName)
{
    setObjectName(designName);
    // The client must exist before applyWindowFlags() runs, because that call can reach
    // layoutClient(), which uses it.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setGeometry(rect());
    applyWindowFlags();
}

Form::~Form()
{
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
    // Set before the handler runs, so a load() made from inside formLoad() returns at once. It
    // stays set even when the handler fails.
    m_loaded = true;
    runEventHandler("Form_Load", [this] { formLoad(); });
}

// Returns false as soon as a handler leaves cancel nonzero, and the form then stays loaded. A form
// that is not loaded counts as unloaded and runs no handler. If a handler throws,
// runEventHandler() absorbs it and cancel keeps the value it had by then.
bool Form::unload(int unloadMode)
{
    if (!m_loaded)
        return true;
    int cancel = 0;
    runEventHandler("Form_QueryUnload", [&] { formQueryUnload(cancel, unloadMode); });
    if (cancel != 0)
        return false;
    runEventHandler("Form_Unload", [&] { formUnload(cancel); });
    if (cancel != 0)
        return false;
    // Hiding a visible form emits hidden(), which ends a showModal() loop waiting on it. It comes
    // before the reset so the controls are not seen jumping back.
    hide();
    m_loaded = false;
    resetToDesignState();
    return true;
}

// Call this once the controls are registered and laid out: a control registered later has no
// snapshot, so a reset leaves it as it is. A second call replaces the first record.
void Form::finishDesign()
{
    m_designDone = true;
    m_designCaption = m_caption;
    m_designGeometry = m_geometry;
    m_designFont = font();
    m_designBorder = m_border;
    m_designControls.clear();
    for (QWidget* w : std::as_const(m_controls)) {
        ControlSnapshot s;
        s.widget = w;
        s.geometry = w->geometry();
        s.font = w->font();
        // isHidden() gives the control's own setting; isVisible() would be false for a control
        // whose form is not shown yet.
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
    const QList<QAction*> actions = findChildren<QAction*>();
    for (QAction* a : actions) {
        // Actions without an object name are left out, so a reset does not touch them.
        if (a->objectName().isEmpty())
            continue;
        m_designActions.push_back(ActionSnapshot{a, a->text(), a->property("qvCaption"),
                                                 a->isVisible(), a->isEnabled(), a->isChecked()});
    }
    m_designChecks = m_checks.state();
}

void Form::resetToDesignState()
{
    // Without an earlier finishDesign() there is no record to put back, and only
    // applyDesignState() runs.
    if (m_designDone) {
        setCaption(m_designCaption);
        // The form's font goes first because Qt hands it on to child widgets; the controls then
        // get their own fonts over it.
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
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->setText(s.text);
            else if (auto* l = qobject_cast<QLabel*>(w))
                l->setText(s.text);
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                // Like setText() on a line edit, setChecked() emits a signal when the value
                // changes, so connected slots can run during a reset, when m_loaded is already
                // false after an unload.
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
        if (m_designGeometry.width > 0 && m_designGeometry.height > 0) {
            m_geometry = m_designGeometry;
            applyOuterGeometry();
        }
    }
    applyDesignState();
}

void Form::setModalHook(ModalHook hook)
{
    // Passing an empty hook brings back the real event loop in showModal().
    modalHook() = std::move(hook);
}

// An unowned form is a plain window whatever its border; an owned one is a tool window or a
// dialog. An owned FixedDialog, for example, becomes Qt::Dialog with a title, system menu and
// close button but no minimise or maximise buttons.
Qt::WindowFlags Form::windowFlagsFor(BorderStyle border, bool owned)
{
    const bool tool = border == BorderStyle::FixedToolWindow || border == BorderStyle::None;
    Qt::WindowFlags f = !owned ? Qt::Window : tool ? Qt::Tool : Qt::Dialog;
    // Turns off Qt's default decorations, so the hints added below decide which ones the window
    // asks for.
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
    // setWindowFlags() hides a visible window. This flag keeps hideEvent() from emitting hidden(),
    // which would end a showModal() loop.
    m_applyingFlags = true;
    setWindowFlags(f);
    // Read back from Qt, so the next call's test for flags set elsewhere compares two values of
    // windowFlags().
    m_appliedFlags = windowFlags();
    m_flagsApplied = true;
    // The frame can differ under the new flags, so the client size is worked out again.
    applyOuterGeometry();
    if (wasVisible)
        show();
    m_applyingFlags = false;
}

void Form::setVisible(bool visible)
{
    if (visible && !isVisible() && m_owned) {
        // winId() forces the native window into being, so windowHandle() has something to hand
        // over before the window is mapped.
        winId();
        leaveTaskbar(windowHandle());
    }
    QWidget::setVisible(visible);
}

void Form::showModeless(Form* owner)
{
    if (owner && owner != this) {
        if (!m_owned) {
            // showModeless() sets this but does not clear it, so a later call without an owner
            // keeps the dialog or tool window type.
            m_owned = true;
            applyWindowFlags();
        }
        // Both native windows must exist before one can be made transient for the other, and this
        // is done before show() so that the window manager knows the relation when the window
        // appears.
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
    // Modality has to be set before the window is shown; Qt does not apply a change to a window
    // already visible.
    setWindowModality(Qt::ApplicationModal);
    showModeless(owner);
    if (modalHook()) {
        // The hook acts as the user; the show ends when it returns.
        ModalHook hook = modalHook();
        // Called through a copy, so a hook that calls setModalHook() does not destroy the function
        // still running.
        hook(*this);
    } else if (isVisible()) {
        // Entered only while the form is visible: one that was hidden again during show() has
        // already emitted hidden(), and this loop would wait for a signal that had passed.
        QEventLoop loop;
        QMetaObject::Connection c = connect(this, &Form::hidden, &loop, &QEventLoop::quit);
        loop.exec();
        disconnect(c);
    }
    setWindowModality(Qt::NonModal);
    // The main window may have closed while the loop ran, so the calling command unwinds here
    // instead of carrying on.
    if (isProgramEnding())
        throw ProgramEnding();
}

// Returns 0 for normal, 1 for minimised and 2 for maximised; a window that is both reports 1.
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
    // Other state bits are kept. A value besides 1 and 2 just clears both bits.
    Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == 1)
        s |= Qt::WindowMinimized;
    else if (state == 2)
        s |= Qt::WindowMaximized;
    setWindowState(s);
}

void Form::setBorderStyle(BorderStyle style)
{
    m_border = style;
    applyWindowFlags();
    // applyWindowFlags() returns early when the flags come out equal, as between FixedSingle and
    // FixedDialog, but the frame kind has still changed, so the geometry is applied here
    // regardless.
    applyOuterGeometry();
}

bool Form::isFixedSize() const
{
    return m_border == BorderStyle::FixedSingle || m_border == BorderStyle::FixedDialog ||
           m_border == BorderStyle::FixedToolWindow;
}

// With a screen 1920 pixels wide and 15 twips to the pixel, the limit is (1920 + 12) * 15 = 28980
// twips.
double Form::maximumWidthTwips()
{
    return pixelsToTwipsX(screenInfo().widthPixels + kTrackingMargin);
}

double Form::maximumHeightTwips()
{
    return pixelsToTwipsY(screenInfo().heightPixels + kTrackingMargin);
}

int Form::borderPixels() const
{
    const WindowMetrics& m = windowMetrics();
    switch (m_border) {
    case BorderStyle::Sizable:
        return m.frameHeight;
    case BorderStyle::FixedSingle:
    case BorderStyle::FixedDialog:
    case BorderStyle::FixedToolWindow:
        return m.dlgFrameHeight;
    case BorderStyle::None:
        return 0;
    }
    return 0;
}

int Form::frameKind() const
{
    // Ownership takes the lowest bit, so two border styles cannot share a key: a style of value 3
    // gives 6 unowned and 7 owned.
    return static_cast<int>(m_border) * 2 + (m_owned ? 1 : 0);
}

// Tries three sources in turn: the frame the live window reports, the frame learned from an
// earlier window of this kind, and an estimate from the window metrics.
QMargins Form::frameMarginsPixels() const
{
    if (m_border == BorderStyle::None)
        return {};
    if (const QWindow* w = platformDrawsFrames() ? windowHandle() : nullptr) {
        const QMargins real = w->frameMargins();
        if (!real.isNull()) {
            // A maximised window loses its side frames; only a normal one tells the frame
            // that the next window of its kind will get.
            if (!(windowState() &
                  (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
                learnedFrames().insert(frameKind(), real);
            return real;
        }
    }
    const auto learned = learnedFrames().constFind(frameKind());
    if (learned != learnedFrames().constEnd())
        return *learned;
    // The menu bar sits inside the Qt widget, so only the title bar and frames are outside.
    const int b = borderPixels();
    // The order is left, top, right, bottom. A border of 4 and a caption of 19 give 4, 23, 4, 4.
    return {b, windowMetrics().captionHeight + b, b, b};
}

int Form::twipsToPixelsX(double twips)
{
    // Rounds to the nearest pixel, with exact halves going to the even number in the default
    // rounding mode. At 15 twips per pixel, 100 twips give 7 pixels and 37.5 give 2.
    return static_cast<int>(std::nearbyint(twips / screenInfo().twipsPerPixelX));
}

int Form::twipsToPixelsY(double twips)
{
    return static_cast<int>(std::nearbyint(twips / screenInfo().twipsPerPixelY));
}

double Form::pixelsToTwipsX(double pixels)
{
    // Not rounded, so a round trip can change a value: 100 twips become 7 pixels, and those become
    // 105 twips.
    return pixels * screenInfo().twipsPerPixelX;
}

double Form::pixelsToTwipsY(double pixels)
{
    return pixels * screenInfo().twipsPerPixelY;
}

// Position and size are rounded separately, so the right edge can differ from the rounded sum. At
// 15 twips per pixel, a left and width of 100 end at 7 + 7 = 14, while 200 twips alone give 13. A
// negative size becomes zero.
void Form::placeTwips(QWidget* control, double left, double top, double width, double height)
{
    control->setGeometry(twipsToPixelsX(left), twipsToPixelsY(top),
                         std::max(0, twipsToPixelsX(width)), std::max(0, twipsToPixelsY(height)));
}

void Form::setOuterGeometryTwips(double left, double top, double width, double height)
{
    width = std::min(width, maximumWidthTwips());
    height = std::min(height, maximumHeightTwips());
    m_geometry = TwipsRect{left, top, width, height};
    // followPlatformGeometry() may later overwrite m_geometry; this copy keeps the bounds last
    // requested, after the size limits.
    m_requested = m_geometry;
    ++m_requestCount;
    applyOuterGeometry();
}

void Form::moveTwips(double left, double top)
{
    setOuterGeometryTwips(left, top, m_geometry.width, m_geometry.height);
}

void Form::resizeTwips(double width, double height)
{
    setOuterGeometryTwips(m_geometry.left, m_geometry.top, width, height);
}

// Adds the frame and menu bar to reach the outer size. With 15 twips per pixel, margins of 4, 23,
// 4, 4 and a menu of 19, a client of 3000 by 1500 becomes 3000 + 8 * 15 = 3120 by 1500 + 46 * 15 =
// 2190.
void Form::setClientSizeTwips(double width, double height)
{
    const int menu = hasVisibleMenuBar() ? windowMetrics().menuHeight : 0;
    const QMargins f = frameMarginsPixels();
    const double outerW = width + pixelsToTwipsX(f.left() + f.right());
    const double outerH = height + pixelsToTwipsY(f.top() + f.bottom() + menu);
    setOuterGeometryTwips(m_geometry.left, m_geometry.top, outerW, outerH);
}

void Form::applyOuterGeometry()
{
    if (m_geometry.width <= 0 && m_geometry.height <= 0)
        return;
    const QMargins f = frameMarginsPixels();
    // Remembered so that followPlatformGeometry() can tell when the real frame turns out different
    // from the one used here.
    m_appliedFrame = f;
    m_placedByProgram = true;
    // The frame comes off but the menu bar does not, since it lies inside the widget. The floor of
    // 1 covers an outer size smaller than its frame.
    const int w = std::max(1, twipsToPixelsX(m_geometry.width) - f.left() - f.right());
    const int h = std::max(1, twipsToPixelsY(m_geometry.height) - f.top() - f.bottom());
    // Events delivered during the calls below must not be read back, or a half-applied position or
    // size would overwrite m_geometry.
    m_applyingGeometry = true;
    // A top-level window's position is that of its frame.
    move(twipsToPixelsX(m_geometry.left), twipsToPixelsY(m_geometry.top));
    if (isFixedSize()) {
        // Equal minimum and maximum: the window manager offers neither sizing nor maximising.
        setFixedSize(w, h);
    } else {
        // Limits left by an earlier fixed size have to be lifted first, or resize() would be held
        // to them.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(w, h);
    }
    m_applyingGeometry = false;
    // A hidden window gets its resize event only when shown; the client follows now.
    layoutClient();
}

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
        // A native menu bar could sit outside the widget, while the height sums here count it as
        // inside.
        m_menuBar->setNativeMenuBar(false);
        m_menuBar->installEventFilter(this);
        layoutClient();
    }
    return m_menuBar;
}

// A menu bar without a visible action counts as absent and takes no height.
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

void Form::registerControl(QWidget* control, const QString& name)
{
    control->setObjectName(name);
    // Registering a control again renames it without adding a second entry.
    if (!m_controls.contains(control))
        m_controls.append(control);
}

QWidget* Form::control(const QString& name) const
{
    for (QWidget* w : m_controls)
        if (w->objectName() == name)
            return w;
    return nullptr;
}

bool Form::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        // Coming back from a window that is not a Form, such as a message box, leaves the last
        // form unchanged, so Form_Activate does not run again. The new form is stored before the
        // handler runs, so a nested activation is ignored too.
        if (lastActiveForm() != this) {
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
    // A spontaneous event comes from the window system and is reported as the control menu; a
    // close() call is reported as code. When a handler cancels, ignoring the event keeps the
    // window open.
    if (unload(e->spontaneous() ? vbFormControlMenu : vbFormCode))
        e->accept();
    else
        e->ignore();
}

void Form::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutClient();
    // Just the window system's own resizes are read back; one made through Qt calls starts from
    // m_geometry in the first place.
    if (e->spontaneous())
        followPlatformGeometry();
}

void Form::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (e->spontaneous())
        followPlatformGeometry();
}

void Form::followPlatformGeometry()
{
    if (m_applyingGeometry || m_geometry.width <= 0)
        return;
    const Qt::WindowStates state = windowState();
    // The bounds of a minimised window do not tell the size it will return to.
    if (state & Qt::WindowMinimized)
        return;
    const QMargins f = frameMarginsPixels();
    if (m_placedByProgram && !(state & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        f != m_appliedFrame) {
        // The window manager has only now framed the window: the outer size the program asked
        // for stands, with the real frame around the client area.
        applyOuterGeometry();
        // applyOuterGeometry() has stored this frame in m_appliedFrame, so later events with the
        // same frame go on to the comparison below.
        return;
    }
    // The user or the window manager moved or sized the window: the program now sees it.
    const QPoint p = pos(); // a window's position is that of its frame
    // Compared in pixels so that rounding does not count as a move. At 15 twips per pixel, a left
    // of 100 sits at pixel 7 and stays 100 instead of turning into 105.
    if (p.x() != twipsToPixelsX(m_geometry.left) || p.y() != twipsToPixelsY(m_geometry.top)) {
        m_geometry.left = pixelsToTwipsX(p.x());
        m_geometry.top = pixelsToTwipsY(p.y());
        // Once the window has been moved or sized from outside, a later frame change no longer
        // puts the program's bounds back.
        m_placedByProgram = false;
    }
    const int outerW = width() + f.left() + f.right();
    const int outerH = height() + f.top() + f.bottom();
    if (outerW != twipsToPixelsX(m_geometry.width) || outerH != twipsToPixelsY(m_geometry.height)) {
        m_geometry.width = pixelsToTwipsX(outerW);
        m_geometry.height = pixelsToTwipsY(outerH);
        m_placedByProgram = false;
    }
}

void Form::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    emit shown();
}

// A spontaneous hide comes from the window system, for instance on minimising, and must not end a
// modal show.
void Form::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Recreating the native window for new flags is no hiding by the program.
    if (!e->spontaneous() && !m_applyingFlags)
        emit hidden();
}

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
    // With no button set, or with one that is hidden or disabled, the key goes on to QWidget's own
    // handling.
    if (target && !target->isHidden() && target->isEnabled() && e->modifiers() == Qt::NoModifier) {
        target->click();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool Form::eventFilter(QObject* watched, QEvent* e)
{
    // Showing or hiding an action arrives as ActionChanged, so hiding the last visible menu gives
    // its height to the client at once. The event is passed on, not consumed.
    if (watched == m_menuBar &&
        (e->type() == QEvent::ActionChanged || e->type() == QEvent::ActionAdded ||
         e->type() == QEvent::ActionRemoved))
        layoutClient();
    return QWidget::eventFilter(watched, e);
}
