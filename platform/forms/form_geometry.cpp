// Outer geometry in twips and the frame around the client area.
#include "platform/forms/form.h"

#include "platform/forms/screeninfo.h"
#include "platform/forms/windowmetrics.h"
#include "platform/forms/windowrequest.h"

#include <QGuiApplication>
#include <QHash>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QSet>
#include <QWindow>
#include <cmath>

namespace {
// The frame the window manager put around a window of each kind, once it has framed one:
// a window that is hidden and shown again, or not yet mapped, reports none for a while.
QHash<int, QMargins>& learnedFrames()
{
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
} // namespace

bool Form::isFixedSize() const
{
    return m_border == BorderStyle::FixedSingle || m_border == BorderStyle::FixedDialog ||
           m_border == BorderStyle::FixedToolWindow;
}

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
    return static_cast<int>(m_border) * 2 + (m_owned ? 1 : 0);
}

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
    return {b, windowMetrics().captionHeight + b, b, b};
}

void Form::learnFrameBeforeMap()
{
    // Asked once a kind: a window manager that does not answer is not waited for again.
    static QSet<int> asked;
    if (m_border == BorderStyle::None || !platformDrawsFrames() ||
        learnedFrames().contains(frameKind()) || asked.contains(frameKind()))
        return;
    asked.insert(frameKind());
    // Sized with the estimate, the window would be sized again once framed; a window manager
    // may take that for the window growing itself and move it, and some move a window
    // reaching past the screen's edge whenever it asks for a new size.
    const std::optional<QMargins> frame = frameBeforeMap(windowHandle());
    if (!frame)
        return;
    learnedFrames().insert(frameKind(), *frame);
    // A window about to be shown maximised keeps that state: a new size would end it.
    if (m_placedByProgram &&
        !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        applyOuterGeometry();
}

int Form::twipsToPixelsX(double twips)
{
    return static_cast<int>(std::nearbyint(twips / screenInfo().twipsPerPixelX));
}

int Form::twipsToPixelsY(double twips)
{
    return static_cast<int>(std::nearbyint(twips / screenInfo().twipsPerPixelY));
}

double Form::pixelsToTwipsX(double pixels)
{
    return pixels * screenInfo().twipsPerPixelX;
}

double Form::pixelsToTwipsY(double pixels)
{
    return pixels * screenInfo().twipsPerPixelY;
}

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

void Form::setClientSizeTwips(double width, double height)
{
    const int menu = menuBarHeight();
    const QMargins f = frameMarginsPixels();
    const double outerW = width + pixelsToTwipsX(f.left() + f.right());
    const double outerH = height + pixelsToTwipsY(f.top() + f.bottom() + menu);
    setOuterGeometryTwips(m_geometry.left, m_geometry.top, outerW, outerH);
}

bool Form::frameKnown() const
{
    if (m_border == BorderStyle::None)
        return true;
    if (const QWindow* w = windowHandle(); w && !w->frameMargins().isNull())
        return true;
    return learnedFrames().contains(frameKind());
}

void Form::applyOuterGeometry()
{
    if (m_geometry.width <= 0 && m_geometry.height <= 0)
        return;
    const QMargins f = frameMarginsPixels();
    m_appliedFrame = f;
    m_placedByProgram = true;
    // A top-level window's position is that of its frame.
    const QPoint topLeft(twipsToPixelsX(m_geometry.left), twipsToPixelsY(m_geometry.top));
    const int w = std::max(1, twipsToPixelsX(m_geometry.width) - f.left() - f.right());
    const int h = std::max(1, twipsToPixelsY(m_geometry.height) - f.top() - f.bottom());
    m_applyingGeometry = true;
    if (isFixedSize()) {
        // Equal minimum and maximum: the window manager offers neither sizing nor maximising.
        setFixedSize(w, h);
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (platformDrawsFrames() && frameKnown()) {
        // With the frame known the client area is placed itself, in one request.
        setGeometry(QRect(topLeft + QPoint(f.left(), f.top()), QSize(w, h)));
        // A window manager may take a size change of a shown window that keeps its top-left
        // corner for the window growing itself off the screen, and pull it back onto the
        // screen (openbox does); the same request once more is then only a move, which it
        // grants.
        if (isVisible())
            repeatGeometryRequest(windowHandle());
    } else {
        move(topLeft);
        resize(w, h);
    }
    m_applyingGeometry = false;
    // A hidden window gets its resize event only when shown; the client follows now.
    layoutClient();
}

void Form::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutClient();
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
    if (state & Qt::WindowMinimized)
        return;
    const QMargins f = frameMarginsPixels();
    if (m_placedByProgram && !(state & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        f != m_appliedFrame) {
        // The window manager has only now framed the window: the outer size the program asked
        // for stands, with the real frame around the client area.
        applyOuterGeometry();
        return;
    }
    // The user or the window manager moved or sized the window: the program now sees it.
    const QPoint p = pos(); // a window's position is that of its frame
    if (p.x() != twipsToPixelsX(m_geometry.left) || p.y() != twipsToPixelsY(m_geometry.top)) {
        m_geometry.left = pixelsToTwipsX(p.x());
        m_geometry.top = pixelsToTwipsY(p.y());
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
