/*
 * Holds a shape's geometry, visibility and border, plus a second set of the same values as its
 * design. Setters store first and then call changed(), so the picture box already sees the new
 * values when it is told.
 */
#include "platform/forms/shape.h"

#include "platform/forms/picturebox.h"

// The box is also the QObject parent, which deletes its children; it must not be null, as the
// shape registers with it here.
Shape::Shape(PictureBox* box, const QString& name, Kind kind)
    : QObject(box), m_box(box), m_kind(kind)
{
    setObjectName(name);
    box->addShape(this);
}

void Shape::setGeometry(float left, float top, float width, float height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    changed();
}

void Shape::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    changed();
}

void Shape::setBorderColor(std::int32_t color)
{
    m_borderColor = color;
    changed();
}

void Shape::setBorderWidth(int width)
{
    // A negative width is stored as 0.
    m_borderWidth = std::max(0, width);
    changed();
}

void Shape::setDesign(float left, float top, float width, float height, bool visible,
                      std::int32_t borderColor, int borderWidth)
{
    m_design = Design{left, top, width, height, visible, borderColor, borderWidth};
    resetToDesign();
}

// Only the design copy changes here, so the box is not told.
void Shape::rememberDesign()
{
    m_design = Design{m_left, m_top, m_width, m_height, m_visible, m_borderColor, m_borderWidth};
}

void Shape::resetToDesign()
{
    m_left = m_design.left;
    m_top = m_design.top;
    m_width = m_design.width;
    m_height = m_design.height;
    m_visible = m_design.visible;
    m_borderColor = m_design.borderColor;
    m_borderWidth = m_design.borderWidth;
    changed();
}

void Shape::changed()
{
    m_box->shapeChanged();
}
