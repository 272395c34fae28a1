#pragma once

#include <QImage>
#include <QList>
#include <QWidget>
#include <array>
#include <cstdint>

class Shape;

// A picture box with a persistent picture (the original's AutoRedraw image): everything the
// program draws goes into image(), which is what the box shows and what captures, saves,
// prints and copies read.
//
// The image is kept in 24-bit blue-green-red byte order (Format_BGR888), rows top-down, so a
// capture into a pixel store and a painting back are plain row copies. Code that writes
// into image() directly calls refresh() to show the result.
//
// While nothing has been drawn over a loaded picture that covers the box, the image is a
// read-only view of the picture's pixels rather than a copy: the first write into image()
// makes the box its own copy (QImage copy-on-write). Readers that only look, such as the
// captures, use the const image() and constScanLine() so the view stays shared.
//
// AutoSize boxes (source windows) take the size of each picture loaded into them; Fixed
// boxes keep their size and show a loaded picture at their top-left corner, cut at the
// edges, on the back colour.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    enum class SizeMode { AutoSize, Fixed };
    static constexpr QImage::Format kFormat = QImage::Format_BGR888;

    explicit PictureBox(QWidget* parent = nullptr, SizeMode mode = SizeMode::Fixed);
    ~PictureBox() override;

    SizeMode sizeMode() const { return m_mode; }
    void setSizeMode(SizeMode mode);

    // Loads a picture (the original's Picture property): it becomes the background that
    // Cls brings back. An AutoSize box takes its size.
    void setPicture(const QImage& picture);
    void clearPicture();
    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage& picture() const { return m_picture; }

    // Whether the persistent image is still the loaded picture itself, nothing drawn over it
    // and its size the picture's: then picture() stands for what the box shows, and keeps
    // its identity from one showing to the next.
    bool showsPictureAsIs() const;

    // The two images the box holds now (the persistent image as it stands, which may share
    // the picture's pixels, and the picture), for a count of the memory they take.
    std::array<const QImage*, 2> heldImages() const { return {&m_image, &m_picture}; }

    // The persistent image; its size is the box's size in pixels.
    QImage& image();
    const QImage& image() const;
    int imageWidth() const { return image().width(); }
    int imageHeight() const { return image().height(); }
    // Replaces the persistent image with a copy of `image` converted to the box's format,
    // without touching the loaded picture; an AutoSize box takes its size.
    void setImage(const QImage& image);

    // Clears what was drawn: the back colour, then the loaded picture at the top-left.
    void cls();
    std::int32_t backColor() const { return m_backColor; }
    void setBackColor(std::int32_t color);

    // Asks for a repaint of what image() now holds (the original's Refresh).
    void refresh();

    // The pixel at (x, y) of the persistent image as red + 256 * green + 65536 * blue;
    // -1 outside the image (the original's Point).
    std::int32_t point(int x, int y) const;

    // The shapes inside the box, in creation order.
    const QList<Shape*>& shapes() const { return m_shapes; }
    Shape* shape(const QString& name) const;

    // Design state: rememberDesign() takes the present back colour, size mode and shape
    // values as the design (Form::finishDesign calls it for registered boxes);
    // resetToDesign() brings them back with no picture and a cleared image.
    void rememberDesign();
    void resetToDesign();

    // Mouse buttons as the original numbers them: 1 left, 2 right, 4 middle; shift keys
    // 1 Shift, 2 Ctrl, 4 Alt.
    static int vbButtons(Qt::MouseButtons buttons);
    static int vbShift(Qt::KeyboardModifiers modifiers);

signals:
    // Positions in picture pixels from the top-left corner. For mouseMove, `button` is the
    // sum of the buttons held; for down and up the button that changed.
    void mouseDown(int button, int shift, float x, float y);
    void mouseMove(int button, int shift, float x, float y);
    void mouseUp(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class Shape;
    void addShape(Shape* shape);
    void shapeChanged();
    void resizeImage(QSize size) const;
    void syncImageSize() const;
    void drawPictureAtTopLeft();
    bool pictureCoversBox() const;
    // Makes m_image a box-sized image of its own, about to be drawn over whole: one that
    // may still share its pixels is replaced rather than copied first.
    void imageToDrawAnew();

    SizeMode m_mode;
    mutable QImage m_image;
    QImage m_picture;
    std::int32_t m_backColor = 0xFFFFFF;
    std::int32_t m_designBackColor = 0xFFFFFF;
    SizeMode m_designMode;
    QList<Shape*> m_shapes;
    bool m_resizingForPicture = false;
    // The image may still be a view of the picture (see cls()).
    mutable bool m_imageMayBeView = false;
};
