/*
 * Works out how far the screen in use differs from the design screen and resizes a form to match.
 * screenScaleFor takes the size from a switch when that is usable and from the screen otherwise,
 * then returns a horizontal and a vertical factor. scaleForm applies them in twips, to the form
 * first and then to each control it lists. It multiplies the sizes found at that moment, so
 * calling it twice on one form scales it twice.
 */
#include "shell/layoutscale.h"

#include "platform/forms/fonts.h"
#include "platform/forms/form.h"
#include "platform/forms/screeninfo.h"
#include "platform/runtime/vbnumber.h"

#include <cmath>

namespace {

constexpr double kDesignWidth = 1024.0;
constexpr double kDesignHeight = 768.0;
constexpr double kDesignTwipsPerPixel = 15.0;
constexpr double kTolerance = 20.0;
constexpr double kSmallestSize = 100.0;
constexpr double kLargestSize = 100000.0;

bool plausibleSize(double pixels)
{
    return pixels >= kSmallestSize && pixels <= kLargestSize; // false for NaN too
}

// Width and height a "RESOLUTION" switch names, through twips as the screen measures them;
// false when the switch is absent, has no "X" or names an implausible size.
bool switchSize(const QString& switches, const ScreenInfo& screen, double* w, double* h)
{
    const QString s = switches.toUpper();
    const qsizetype p = s.indexOf(QLatin1String("RESOLUTION"));
    if (p < 0)
        return false;
    // 10 is the length of "RESOLUTION". In "RESOLUTION1280X1024" the width starts at 10 and the
    // "X" is found at 14, leaving "1280" and "1024". The search starts one character later, so at
    // least one character stands between the word and the "X".
    const qsizetype widthStart = p + 10;
    const qsizetype x = s.indexOf(u'X', widthStart + 1);
    if (x < 0)
        return false;
    const double widthTwips =
        std::nearbyint(val(QStringView(s).mid(widthStart, x - widthStart)) * screen.twipsPerPixelX);
    const double heightTwips =
        std::nearbyint(val(QStringView(s).mid(x + 1)) * screen.twipsPerPixelY);
    *w = std::nearbyint(widthTwips / screen.twipsPerPixelX);
    *h = std::nearbyint(heightTwips / screen.twipsPerPixelY);
    return plausibleSize(*w) && plausibleSize(*h);
}

// "LabelSmooth(2)" -> "labelsmooth": members of a control array carry the array's name.
QString baseName(const QString& objectName)
{
    const qsizetype paren = objectName.indexOf(u'(');
    return (paren < 0 ? objectName : objectName.left(paren)).toLower();
}

// The new font size, and how far the font really moved (1 for a control without a size).
double scaleFont(QWidget* w, double factor)
{
    const double before = fontSize(w);
    // Written as a negation so that NaN is turned away as well as zero and negative sizes, which
    // also protects the division below.
    if (!(before > 0))
        return 1.0;
    setFontSize(w, before * factor);
    const double after = fontSize(w);
    return after > 0 ? after / before : 1.0;
}

} // namespace

ScreenScale screenScaleFor(const QString& switches, const ScreenInfo& screen)
{
    double w = 0;
    double h = 0;
    if (!switchSize(switches, screen, &w, &h)) {
        w = std::nearbyint(screen.widthTwips() / screen.twipsPerPixelX);
        h = std::nearbyint(screen.heightTwips() / screen.twipsPerPixelY);
    }
    const double tx = screen.twipsPerPixelX / kDesignTwipsPerPixel;
    const double ty = screen.twipsPerPixelY / kDesignTwipsPerPixel;
    // Both sides must be close: 1040 x 760 is off by 16 and 8 and counts as the design size, while
    // 1040 x 800 is off by 32 in height and is scaled.
    if (std::abs(w - kDesignWidth) <= kTolerance && std::abs(h - kDesignHeight) <= kTolerance)
        return ScreenScale{tx, ty};
    // At 15 twips per pixel, 1920 x 1080 gives 1920 / 1024 = 1.875 across and 1080 / 768 = 1.40625
    // down.
    return ScreenScale{w / kDesignWidth * tx, h / kDesignHeight * ty};
}

void scaleForm(Form& form, const ScreenScale& scale)
{
    const double sx = scale.x;
    const double sy = scale.y;
    scaleFont(&form, sx);
    const TwipsRect g = form.geometryTwips();
    if (g.width > 0 || g.height > 0)
        form.setOuterGeometryTwips(g.left * sx, g.top * sy, g.width * sx, g.height * sy);

    for (QWidget* control : form.controls()) {
        const double r = scaleFont(control, sx);
        const QString name = baseName(control->objectName());
        const QRect px = control->geometry(); // relative to its container
        const double left = Form::pixelsToTwipsX(px.x()) * sx;
        const double top = Form::pixelsToTwipsY(px.y()) * sy;
        double width = Form::pixelsToTwipsX(px.width());
        double height = Form::pixelsToTwipsY(px.height());
        if (name == QLatin1String("textincrement")) {
            // Both sides follow the font's real change, not the screen factors: a font going from
            // 8 to 12 gives r = 1.5, and a width of 600 twips becomes 900.
            width *= r;
            height *= r;
        } else if (name != QLatin1String("label1") && name != QLatin1String("labelsmooth")) {
            width *= sx;
            height *= sy;
        }
        Form::placeTwips(control, left, top, width, height);
    }
}
