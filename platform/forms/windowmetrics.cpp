#include "platform/forms/windowmetrics.h"

#include "platform/forms/fonts.h"
#include "platform/forms/screeninfo.h"

#include <QApplication>
#include <QMenuBar>
#include <QStyle>
#include <cmath>
#include <optional>

namespace {
std::optional<WindowMetrics>& current()
{
    static std::optional<WindowMetrics> metrics;
    return metrics;
}

WindowMetrics readFromStyle()
{
    WindowMetrics m;
    m.twipsPerPixel = static_cast<int>(std::nearbyint(screenInfo().twipsPerPixelX));
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return m;
    const QStyle* style = QApplication::style();
    // The window manager draws the real decorations; the style's title bar and frame
    // measures are the closest portable estimate of them.
    const int caption = style->pixelMetric(QStyle::PM_TitleBarHeight);
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int dlgFrame = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    if (caption > 0)
        m.captionHeight = caption;
    if (frame > 0)
        m.frameHeight = frame;
    if (dlgFrame > 0)
        m.dlgFrameHeight = dlgFrame;
    // Measured in the font every window's menu bar keeps (fonts.h).
    QMenuBar probe;
    probe.setFont(desktopFont(&probe));
    probe.addMenu(QStringLiteral("File"));
    const int menu = probe.sizeHint().height();
    if (menu > 0)
        m.menuHeight = menu;
    return m;
}
} // namespace

const WindowMetrics& windowMetrics()
{
    auto& metrics = current();
    if (!metrics)
        metrics = readFromStyle();
    return *metrics;
}

void setWindowMetrics(const WindowMetrics& metrics)
{
    current() = metrics;
}

void resetWindowMetrics()
{
    current().reset();
}
