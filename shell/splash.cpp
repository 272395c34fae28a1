#include "shell/splash.h"

#include "platform/forms/doevents.h"
#include "platform/forms/eventhandler.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/screeninfo.h"
#include "platform/forms/vbcolor.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/random.h"
#include "platform/runtime/vbnumber.h"
#include "shell/formmontage.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>
#include <cmath>
#include <memory>

namespace {

constexpr float kPi = 3.141f; // the ring and corners were laid out with this value
constexpr double kCornerEllipse = 100.0;
constexpr int kPenPixels = 3;
constexpr double kRingCentreX = 380.0;
constexpr double kRingCentreY = 596.0 / 15.0;
constexpr double kRingRadius = 380.0 / 15.0;
const std::int32_t kOutlineBlue = 0xFF0000; // red 0, green 0, blue 255

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// An arc of the circle around `centre`, counter-clockwise from `from` to `to` (radians).
void drawArc(QPainter& p, QPointF centre, double radius, double from, double to)
{
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    path.arcMoveTo(box, from * kDegreesPerRadian);
    path.arcTo(box, from * kDegreesPerRadian, (to - from) * kDegreesPerRadian);
    p.drawPath(path);
}

QPen penOf(std::int32_t colour)
{
    QPen pen(toQColor(colour));
    pen.setWidth(kPenPixels);
    return pen;
}

} // namespace

std::vector<RingArc> splashRingArcs()
{
    std::vector<RingArc> arcs;
    // A single-precision counter, as the ring was designed: 31 steps down to about 0.082.
    for (float a = 2 * kPi - 0.2f; a >= 0; a -= 0.2f)
        arcs.push_back(RingArc{a, a + 0.1f});
    return arcs;
}

std::int32_t ringArcColor(float r1, float r2, float r3)
{
    return vbRgb(cint(r1 * 255.0), cint(r2 * 200.0), cint(r3 * 200.0));
}

Splash::Splash() : Form(QStringLiteral("Splash"))
{
    Q_INIT_RESOURCE(resources); // the first window of the program
    setCaption(QString());
    setBorderStyle(BorderStyle::None);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);

    Picture1 = addControl(new PictureBox(client(), PictureBox::SizeMode::AutoSize),
                          QStringLiteral("Picture1"));
    Picture1->move(0, 0);
    Picture1->setPicture(QImage(QStringLiteral(":/splash.bmp")));
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->installEventFilter(this);
    connect(Picture1, &PictureBox::mouseDown, this,
            handlerSlot("Picture1_MouseDown", [this] { Picture1_MouseDown(); }));

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this,
            handlerSlot("Timer1_Timer", [this] { Timer1_Timer(); }));
    finishDesign();
}

Splash::~Splash() = default;

void Splash::formLoad()
{
    doEvents();
    Timer1->start();
    doEvents();
    // As large as the picture, centred on the screen.
    const ScreenInfo& screen = screenInfo();
    const double w = pixelsToTwipsX(Picture1->width());
    const double h = pixelsToTwipsY(Picture1->height());
    setOuterGeometryTwips((screen.widthTwips() - w) / 2, (screen.heightTwips() - h) / 2, w, h);
    m_startMs = monotonicMs();
    shapeWindow();
    drawOutline();
    Picture1->setFocus(Qt::OtherFocusReason);
}

void Splash::shapeWindow()
{
    const int w = Picture1->width();
    const int h = Picture1->height();
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, w, h), kCornerEllipse / 2, kCornerEllipse / 2);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

// Four straight edges joined by arcs that follow the rounded corners of the window; the
// square corners of the rectangle fall outside the window and are not seen.
void Splash::drawOutline()
{
    QImage& image = Picture1->image();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(penOf(kOutlineBlue));
    const double right = image.width() - 2;
    const double bottom = image.height() - 2;
    const double c = std::nearbyint(kCornerEllipse / 2);
    p.drawRect(QRectF(0, 0, right, bottom));
    drawArc(p, {c, c}, c, 0.5 * kPi, kPi);
    drawArc(p, {c, bottom - c}, c, kPi, 1.5 * kPi);
    drawArc(p, {right - c, c}, c, 0, 0.5 * kPi);
    drawArc(p, {right - c, bottom - c}, c, 1.5 * kPi, 2 * kPi);
    p.end();
    Picture1->refresh();
}

void Splash::formActivate()
{
    activateOnce();
}

// The colour advice and the main window, once: on the first activation, or at the first tick
// where the window manager never activates the splash.
void Splash::activateOnce()
{
    if (m_activated)
        return;
    m_activated = true;
    doEvents();
    repaint();
    if (screenInfo().colorDepth < 8)
        msgBox(QStringLiteral("This software works best with 256 colours or more in your screen "
                              "colour palette."),
               vbOKOnly | vbInformation,
               QStringLiteral("but you can still use it with 16 colours"));
    doEvents();
    formMontage();
    m_mainWindowReady = true;
    doEvents();
}

void Splash::drawRing()
{
    const QPointF centre(kRingCentreX, kRingCentreY);
    for (const RingArc& arc : splashRingArcs()) {
        const float r1 = rnd();
        const float r2 = rnd();
        const float r3 = rnd();
        {
            QPainter p(&Picture1->image());
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(penOf(ringArcColor(r1, r2, r3)));
            drawArc(p, centre, kRingRadius, arc.start, arc.end);
        }
        Picture1->refresh();
        // Each arc shows as it is drawn; key and mouse presses arrive here too.
        doEvents();
        if (!isLoaded())
            return;
    }
    ++m_rings;
}

void Splash::Timer1_Timer()
{
    // Ticks do not nest: a tick that falls inside a yield of the running one is dropped.
    if (m_inTick || !isLoaded())
        return;
    m_inTick = true;
    struct Leave
    {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_inTick};
    activateOnce();
    if (!isLoaded())
        return;
    drawRing();
    if (!isLoaded())
        return;
    if (m_mainWindowReady && monotonicMs() - m_startMs > kShowMs) {
        Timer1->stop();
        unload();
    }
}

void Splash::Picture1_KeyPress()
{
    m_startMs = monotonicMs() - kPressShortensMs;
}

void Splash::Picture1_MouseDown()
{
    m_startMs = monotonicMs() - kPressShortensMs;
}

void Splash::formQueryUnload(int& cancel, int)
{
    // Start-up needs the main window before it goes on: Escape, Alt+F4 or the window
    // manager cannot end the splash before it exists.
    if (!m_mainWindowReady)
        cancel = 1;
}

bool Splash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Picture1 && event->type() == QEvent::KeyPress) {
        // Keys that give a character (Enter, Escape and Backspace too); Shift or arrows not.
        if (!static_cast<QKeyEvent*>(event)->text().isEmpty()) {
            runEventHandler("Picture1_KeyPress", [this] { Picture1_KeyPress(); });
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void Splash::keyPressEvent(QKeyEvent* event)
{
    // The same as on the picture when the window itself holds the focus.
    if (!event->text().isEmpty()) {
        runEventHandler("Picture1_KeyPress", [this] { Picture1_KeyPress(); });
        event->accept();
        return;
    }
    Form::keyPressEvent(event);
}

void showSplash()
{
    auto splash = std::make_unique<Splash>();
    splash->load();
    try {
        splash->showModal();
    } catch (const ProgramEnding&) {
        return; // the main window has closed: nothing is to be created again
    }
    // The modal show has returned, so none of the splash's handlers is running any more.
    splash->hide();
    formMontage();
}
