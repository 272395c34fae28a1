#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The families the windows were designed with, mapped to the fonts that stand in for them
// here: "Times New Roman" -> Liberation Serif, "Arial" and "Arial Unicode MS" -> Liberation
// Sans, "MS Sans Serif" -> Liberation Sans (DejaVu Sans behind each as a fallback).
QString fontStandIn(const QString& designFamily);

// A font of the design family at a size in points (fractions kept: 8.25, 9.75).
QFont designFont(const QString& designFamily, double points, bool bold = false,
                 bool italic = false);

// Gives a control its explicit font, so layout scaling can read and scale it.
void setDesignFont(QWidget* control, const QString& designFamily, double points, bool bold = false,
                   bool italic = false);

// The font with every property marked as set: a widget given it keeps it whatever font its
// window is given later (Qt otherwise hands a window's font on to what has none of its own).
QFont keptFont(QFont font);

// The desktop's font for a kind of widget (a menu bar gets the menu font), as a kept font.
QFont desktopFont(const QWidget* widget);

// Font size in points as a control reports it, and a new size keeping family and style.
double fontSize(const QWidget* control);
void setFontSize(QWidget* control, double points);
