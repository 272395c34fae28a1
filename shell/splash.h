#pragma once

#include "platform/forms/form.h"

#include <QtGlobal>
#include <cstdint>
#include <vector>

class PictureBox;
class QTimer;

// One arc of the splash ring, in radians counter-clockwise from 3 o'clock.
struct RingArc
{
    float start = 0;
    float end = 0;
};

// The ring's 31 arcs in drawing order: 0.1 radian each, 0.2 radian apart, the first from
// 6.082 to 6.182 radians.
std::vector<RingArc> splashRingArcs();
// An arc's colour from three random numbers: red up to 255, green and blue up to 200.
std::int32_t ringArcColor(float r1, float r2, float r3);

// The start-up window: the splash picture in a rounded window with a blue outline and a ring
// of randomly coloured arcs redrawn ten times a second. It creates the main window while it
// is up, and closes itself at the first tick more than 4 seconds after it was loaded, or at
// the next tick after a key or mouse press. It never closes before the main window exists.
class Splash : public Form
{
    Q_OBJECT
public:
    Splash();
    ~Splash() override;

    static constexpr int kTickMs = 100;
    static constexpr qint64 kShowMs = 4000;
    static constexpr qint64 kPressShortensMs = 5000;

    PictureBox* Picture1 = nullptr;
    QTimer* Timer1 = nullptr;

    void formLoad() override;
    void formActivate() override;
    void formQueryUnload(int& cancel, int unloadMode) override;
    void Timer1_Timer();
    void Picture1_KeyPress();
    void Picture1_MouseDown();

    // The main window was created by this splash's activation.
    bool mainWindowReady() const { return m_mainWindowReady; }
    // How many rings were drawn (each tick draws one).
    int ringsDrawn() const { return m_rings; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void activateOnce();
    void shapeWindow();
    void drawOutline();
    void drawRing();

    // Measured on the monotonic clock: neither midnight nor a clock set back keeps the
    // splash up or ends it early.
    qint64 m_startMs = 0;
    bool m_activated = false;
    bool m_mainWindowReady = false;
    bool m_inTick = false;
    int m_rings = 0;
};

// Shows the splash modally until it has closed itself; the main window exists afterwards.
void showSplash();
