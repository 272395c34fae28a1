#pragma once

#include <QObject>
#include <QRectF>
#include <cstdint>

class PictureBox;

// A shape control inside a picture box: drawn over the picture when the box paints, never
// into its image, so a capture of the picture never contains it. Position and size are
// single-precision picture pixels, as the original's.
class Shape : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Circle, Rectangle, Oval };

    Shape(PictureBox* box, const QString& name, Kind kind = Kind::Circle);

    Kind kind() const { return m_kind; }
    float left() const { return m_left; }
    float top() const { return m_top; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    QRectF rect() const { return QRectF(m_left, m_top, m_width, m_height); }
    void setGeometry(float left, float top, float width, float height);
    void move(float left, float top) { setGeometry(left, top, m_width, m_height); }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // Border colour as red + 256 * green + 65536 * blue; width in pixels.
    std::int32_t borderColor() const { return m_borderColor; }
    void setBorderColor(std::int32_t color);
    int borderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);

    // The design values, restored by resetToDesign().
    void setDesign(float left, float top, float width, float height, bool visible,
                   std::int32_t borderColor, int borderWidth);
    void resetToDesign();
    // The present values become the design values.
    void rememberDesign();

private:
    void changed();

    PictureBox* m_box;
    Kind m_kind;
    float m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_visible = false;
    std::int32_t m_borderColor = 0;
    int m_borderWidth = 1;
    struct Design
    {
        float left = 0, top = 0, width = 0, height = 0;
        bool visible = false;
        std::int32_t borderColor = 0;
        int borderWidth = 1;
    } m_design;
};
