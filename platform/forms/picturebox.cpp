#include "platform/forms/picturebox.h"

#include "platform/forms/shape.h"
#include "platform/forms/vbcolor.h"
#include "platform/runtime/vberror.h"
#include "platform/system/picturebuffer.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// A box-sized image about to be drawn over whole. A montage-sized one comes from the
// picture buffers (huge pages, kept for reuse), so clearing a montage picture that another
// window still shares does not fault in fresh 4K pages; null when there is no memory.
QImage newBoxImage(QSize size)
{
    try {
        return newPictureImage(size, PictureBox::kFormat);
    } catch (const VbError&) {
        return QImage();
    }
}

// Copies the top-left part of `from` that fits into `to`; both in the box's format.
void copyTopLeft(const QImage& from, QImage& to)
{
    const int w = std::min(from.width(), to.width());
    const int h = std::min(from.height(), to.height());
    if (w <= 0 || h <= 0)
        return;
    const size_t bytes = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h; ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), bytes);
}

void fillColor(QImage& image, std::int32_t vbColor)
{
    if (image.isNull())
        return;
    const std::uint8_t b = static_cast<std::uint8_t>((vbColor >> 16) & 0xFF);
    const std::uint8_t g = static_cast<std::uint8_t>((vbColor >> 8) & 0xFF);
    const std::uint8_t r = static_cast<std::uint8_t>(vbColor & 0xFF);
    const int w = image.width();
    std::uint8_t* first = image.scanLine(0);
    for (int x = 0; x < w; ++x) {
        first[3 * x] = b;
        first[3 * x + 1] = g;
        first[3 * x + 2] = r;
    }
    // The other rows are copies of the first.
    const std::size_t bytes = 3 * static_cast<std::size_t>(w);
    for (int y = 1; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), first, bytes);
}

// A read-only view of the top-left `size` of `picture` (which must cover it) with the
// properties of a fresh image. The view holds its own reference to the picture's pixels and
// Qt copies them on the first non-const access, so the picture is never written through it.
QImage topLeftView(const QImage& picture, QSize size)
{
    auto keep = std::make_unique<QImage>(picture);
    QImage view(
        keep->constBits(), size.width(), size.height(), keep->bytesPerLine(), keep->format(),
        [](void* info) { delete static_cast<QImage*>(info); }, keep.get());
    if (view.isNull())
        return QImage();
    // From here the view's cleanup owns the reference.
    keep.release();
    return view;
}
} // namespace

PictureBox::PictureBox(QWidget* parent, SizeMode mode)
    : QWidget(parent), m_mode(mode), m_designMode(mode)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
}

PictureBox::~PictureBox() = default;

void PictureBox::setSizeMode(SizeMode mode)
{
    m_mode = mode;
    if (m_mode == SizeMode::AutoSize && hasPicture())
        resize(m_picture.size());
}

void PictureBox::syncImageSize() const
{
    if (m_image.size() != size())
        resizeImage(size());
}

void PictureBox::resizeImage(QSize newSize) const
{
    if (newSize.width() <= 0 || newSize.height() <= 0) {
        m_image = QImage();
        return;
    }
    // The part that stays keeps what was drawn; new area gets the back colour.
    QImage next = newBoxImage(newSize);
    fillColor(next, m_backColor);
    if (!m_image.isNull())
        copyTopLeft(m_image, next);
    m_image = std::move(next);
    m_imageMayBeView = false;
}

QImage& PictureBox::image()
{
    syncImageSize();
    return m_image;
}

const QImage& PictureBox::image() const
{
    syncImageSize();
    return m_image;
}

void PictureBox::drawPictureAtTopLeft()
{
    if (!m_picture.isNull())
        copyTopLeft(m_picture, m_image);
}

bool PictureBox::pictureCoversBox() const
{
    return !m_picture.isNull() && width() > 0 && height() > 0 && m_picture.width() >= width() &&
           m_picture.height() >= height();
}

bool PictureBox::showsPictureAsIs() const
{
    // A write into the view would have made it a copy of its own, with other bits.
    return m_imageMayBeView && !m_picture.isNull() && m_image.size() == size() &&
           m_image.size() == m_picture.size() && m_image.constBits() == m_picture.constBits();
}

void PictureBox::setPicture(const QImage& picture)
{
    // A picture already in the box's format is shared, not copied.
    m_picture = picture.isNull() ? QImage() : picture.convertToFormat(kFormat);
    if (m_mode == SizeMode::AutoSize && !m_picture.isNull()) {
        // cls() below draws the whole box anew: the resize need not carry the old image over.
        m_resizingForPicture = true;
        resize(m_picture.size());
        m_resizingForPicture = false;
    }
    cls();
}

void PictureBox::clearPicture()
{
    m_picture = QImage();
    cls();
}

void PictureBox::setImage(const QImage& img)
{
    const QImage converted = img.isNull() ? QImage() : img.convertToFormat(kFormat);
    if (m_mode == SizeMode::AutoSize && !converted.isNull()) {
        m_resizingForPicture = true;
        resize(converted.size());
        m_resizingForPicture = false;
    }
    imageToDrawAnew();
    fillColor(m_image, m_backColor);
    if (!converted.isNull())
        copyTopLeft(converted, m_image);
    refresh();
}

void PictureBox::imageToDrawAnew()
{
    const QSize boxSize = size();
    if (boxSize.width() <= 0 || boxSize.height() <= 0)
        m_image = QImage();
    else if (m_image.size() != boxSize || m_imageMayBeView || !m_image.isDetached())
        m_image = newBoxImage(boxSize);
    m_imageMayBeView = false;
}

void PictureBox::cls()
{
    if (pictureCoversBox()) {
        // The picture is all there is to see: show its pixels themselves.
        m_image = topLeftView(m_picture, size());
        m_imageMayBeView = !m_image.isNull();
    } else {
        imageToDrawAnew();
        fillColor(m_image, m_backColor);
        drawPictureAtTopLeft();
    }
    refresh();
}

void PictureBox::setBackColor(std::int32_t color)
{
    m_backColor = color & 0xFFFFFF;
    // As the original: a new back colour clears the box.
    cls();
}

void PictureBox::refresh()
{
    update();
}

std::int32_t PictureBox::point(int x, int y) const
{
    const QImage& img = image();
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return -1;
    const std::uint8_t* p = img.constScanLine(y) + 3 * x;
    return vbRgb(p[2], p[1], p[0]);
}

Shape* PictureBox::shape(const QString& name) const
{
    for (Shape* s : m_shapes)
        if (s->objectName() == name)
            return s;
    return nullptr;
}

void PictureBox::addShape(Shape* s)
{
    m_shapes.append(s);
}

void PictureBox::shapeChanged()
{
    update();
}

void PictureBox::rememberDesign()
{
    m_designBackColor = m_backColor;
    m_designMode = m_mode;
    for (Shape* s : std::as_const(m_shapes))
        s->rememberDesign();
}

void PictureBox::resetToDesign()
{
    m_mode = m_designMode;
    m_picture = QImage();
    m_backColor = m_designBackColor;
    for (Shape* s : std::as_const(m_shapes))
        s->resetToDesign();
    // Nothing drawn survives an unload.
    m_image = QImage();
    cls();
}

int PictureBox::vbButtons(Qt::MouseButtons buttons)
{
    int b = 0;
    if (buttons & Qt::LeftButton)
        b |= 1;
    if (buttons & Qt::RightButton)
        b |= 2;
    if (buttons & Qt::MiddleButton)
        b |= 4;
    return b;
}

int PictureBox::vbShift(Qt::KeyboardModifiers modifiers)
{
    int s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= 1;
    if (modifiers & Qt::ControlModifier)
        s |= 2;
    if (modifiers & Qt::AltModifier)
        s |= 4;
    return s;
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QImage& img = image();
    // Only the exposed part is converted for the screen, straight from the image's rows:
    // no display copy of the whole picture is made or kept.
    const QRect part = event->rect() & img.rect();
    if (!part.isEmpty())
        painter.drawImage(part, img, part);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Shape* s : std::as_const(m_shapes)) {
        if (!s->isVisible() || s->borderWidth() <= 0)
            continue;
        QPen pen(toQColor(s->borderColor()));
        pen.setWidth(s->borderWidth());
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The border lies inside the shape's rectangle, as the original draws it.
        const qreal half = s->borderWidth() / 2.0;
        QRectF r = s->rect().adjusted(half, half, -half, -half);
        if (s->kind() == Shape::Kind::Circle) {
            const qreal d = std::min(r.width(), r.height());
            r = QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
            painter.drawEllipse(r);
        } else if (s->kind() == Shape::Kind::Oval) {
            painter.drawEllipse(r);
        } else {
            painter.drawRect(r);
        }
    }
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_resizingForPicture)
        syncImageSize();
}

void PictureBox::mousePressEvent(QMouseEvent* e)
{
    emit mouseDown(vbButtons(e->button()), vbShift(e->modifiers()),
                   static_cast<float>(e->position().x()), static_cast<float>(e->position().y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* e)
{
    emit mouseMove(vbButtons(e->buttons()), vbShift(e->modifiers()),
                   static_cast<float>(e->position().x()), static_cast<float>(e->position().y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    emit mouseUp(vbButtons(e->button()), vbShift(e->modifiers()),
                 static_cast<float>(e->position().x()), static_cast<float>(e->position().y()));
}
