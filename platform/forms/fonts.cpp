#include "platform/forms/fonts.h"

#include <QApplication>
#include <QWidget>

QString fontStandIn(const QString& designFamily)
{
    const QString f = designFamily.trimmed().toLower();
    if (f == QLatin1String("times new roman"))
        return QStringLiteral("Liberation Serif");
    if (f == QLatin1String("arial") || f == QLatin1String("arial unicode ms") ||
        f == QLatin1String("ms sans serif"))
        return QStringLiteral("Liberation Sans");
    // An unlisted family comes back as it was given, with its own case and spaces.
    return designFamily;
}

QFont designFont(const QString& designFamily, double points, bool bold, bool italic)
{
    QFont font;
    const QString standIn = fontStandIn(designFamily);
    // An unlisted family also gets the sans serif fallback.
    const QString fallback = standIn == QLatin1String("Liberation Serif")
                                 ? QStringLiteral("DejaVu Serif")
                                 : QStringLiteral("DejaVu Sans");
    font.setFamilies({standIn, fallback});
    // Qt wants a size above zero; otherwise the default font's size stands.
    if (points > 0)
        font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void setDesignFont(QWidget* control, const QString& designFamily, double points, bool bold,
                   bool italic)
{
    control->setFont(designFont(designFamily, points, bold, italic));
}

QFont keptFont(QFont font)
{
    // A property not marked as set gives way to the one the parent hands on.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

QFont desktopFont(const QWidget* widget)
{
    return keptFont(QApplication::font(widget));
}

double fontSize(const QWidget* control)
{
    // Qt reports -1 here for a font whose size was set in pixels.
    return control->font().pointSizeF();
}

void setFontSize(QWidget* control, double points)
{
    if (points <= 0)
        return;
    QFont font = control->font();
    font.setPointSizeF(points);
    control->setFont(font);
}
