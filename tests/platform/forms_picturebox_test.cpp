/*
 * Checks the picture box at pixel level: how the loaded picture, drawings made into image(), the
 * back colour and the Shape overlays combine into what point() reads and what the screen shows.
 * The tests set a size mode, load or draw, then read single pixels, mostly at the edges where an
 * error of one would show. Colours are numbers with red in the lowest byte, so 0x0000FF is red.
 */
#include "platform/forms/picturebox.h"
#include "platform/forms/shape.h"
#include "platform/forms/vbcolor.h"
#include "tests/support/qvtest.h"

namespace {
QImage solid(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}
} // namespace

class FormsPictureBox : public QvTest
{
};

TEST_F(FormsPictureBox, AutoSizeBoxTakesThePictureSize)
{
    PictureBox box(nullptr, PictureBox::SizeMode::AutoSize);
    box.resize(10, 10);
    QImage pic = solid(641, 479, Qt::red);
    // A single odd pixel in the last corner shows that the whole picture arrived, neither cut nor
    // scaled.
    pic.setPixelColor(640, 478, QColor(1, 2, 3));
    box.setPicture(pic);
    EXPECT_EQ(box.size(), QSize(641, 479));
    EXPECT_EQ(box.imageWidth(), 641);
    EXPECT_EQ(box.imageHeight(), 479);
    EXPECT_EQ(box.image().format(), PictureBox::kFormat);
    EXPECT_EQ(box.point(0, 0), vbRgb(255, 0, 0));
    EXPECT_EQ(box.point(640, 478), vbRgb(1, 2, 3));
    // Columns run from 0 to 640, so 641 is just outside. No colour is negative, which keeps -1
    // free to mean "no pixel".
    EXPECT_EQ(box.point(641, 0), -1);

    // The box has to shrink as well as grow.
    box.setPicture(solid(20, 30, Qt::blue));
    EXPECT_EQ(box.size(), QSize(20, 30));
}

TEST_F(FormsPictureBox, ImageRowsAreBlueGreenRedBytes)
{
    PictureBox box(nullptr, PictureBox::SizeMode::AutoSize);
    box.setPicture(solid(5, 2, QColor(10, 20, 30)));
    // Three different colour parts make a swapped order visible: the colour is given as red 10,
    // green 20, blue 30 and lies in memory as 30, 20, 10.
    const uchar* row = box.image().constScanLine(1);
    EXPECT_EQ(row[0], 30);
    EXPECT_EQ(row[1], 20);
    EXPECT_EQ(row[2], 10);
    EXPECT_EQ(row[12], 30);
}

TEST_F(FormsPictureBox, FixedBoxKeepsItsSizeAndDrawsThePictureTopLeft)
{
    PictureBox box(nullptr, PictureBox::SizeMode::Fixed);
    box.resize(197, 165);
    box.setBackColor(0x404040);
    box.setPicture(solid(50, 40, Qt::green));
    EXPECT_EQ(box.size(), QSize(197, 165));
    // In a fixed box the image has the size of the box, not of the picture.
    EXPECT_EQ(box.imageWidth(), 197);
    EXPECT_EQ(box.point(0, 0), vbRgb(0, 255, 0));
    // The last pixel of the 50 x 40 picture; the next two checks are the first pixels to its right
    // and below it.
    EXPECT_EQ(box.point(49, 39), vbRgb(0, 255, 0));
    EXPECT_EQ(box.point(50, 0), 0x404040);
    EXPECT_EQ(box.point(0, 40), 0x404040);

    // A larger picture is cut at the right and bottom edges.
    box.setPicture(solid(300, 300, Qt::white));
    EXPECT_EQ(box.size(), QSize(197, 165));
    EXPECT_EQ(box.point(196, 164), 0xFFFFFF);
}

TEST_F(FormsPictureBox, ClsClearsDrawingsToTheBackColourAndKeepsThePicture)
{
    PictureBox box(nullptr, PictureBox::SizeMode::Fixed);
    box.resize(20, 20);
    box.setBackColor(vbRgb(255, 255, 192));
    // Draws straight into the image, as program code does, so the picture itself is not involved.
    box.image().setPixelColor(15, 15, Qt::black);
    EXPECT_EQ(box.point(15, 15), 0);
    box.cls();
    EXPECT_EQ(box.point(15, 15), vbRgb(255, 255, 192));

    box.setPicture(solid(10, 10, Qt::red));
    box.image().setPixelColor(5, 5, Qt::black);
    // With a picture loaded, clearing restores it where it lies, at (5, 5), and uses the back
    // colour only beyond it, at (15, 15).
    box.cls();
    EXPECT_EQ(box.point(5, 5), vbRgb(255, 0, 0));
    EXPECT_EQ(box.point(15, 15), vbRgb(255, 255, 192));
    box.clearPicture();
    EXPECT_EQ(box.point(5, 5), vbRgb(255, 255, 192));
}

TEST_F(FormsPictureBox, ResizingKeepsTheDrawingAndFillsNewAreaWithTheBackColour)
{
    PictureBox box(nullptr, PictureBox::SizeMode::Fixed);
    box.resize(10, 10);
    box.setBackColor(0x0000FF);
    box.image().fill(Qt::green);
    box.resize(20, 15); // hidden: no resize event yet, the image follows on use
    EXPECT_EQ(box.imageWidth(), 20);
    EXPECT_EQ(box.imageHeight(), 15);
    EXPECT_EQ(box.point(9, 9), vbRgb(0, 255, 0));
    EXPECT_EQ(box.point(10, 0), 0x0000FF);
    EXPECT_EQ(box.point(0, 10), 0x0000FF);
    box.resize(5, 5);
    // This read matters: a hidden box adjusts its image only when it is used. Without it, the
    // image would go from 10 x 10 to 10 x 10 and nothing would be cut away.
    EXPECT_EQ(box.imageWidth(), 5);
    box.resize(10, 10);
    EXPECT_EQ(box.point(4, 4), vbRgb(0, 255, 0));
    EXPECT_EQ(box.point(5, 5), 0x0000FF); // what was cut away is gone
}

TEST_F(FormsPictureBox, ShapesAreOverlaysNeverPartOfTheImage)
{
    PictureBox box(nullptr, PictureBox::SizeMode::AutoSize);
    box.setPicture(solid(60, 60, Qt::white));
    Shape outer(&box, "Shape1(0)");
    // A circle 26 wide with a border of 3 has its top border around (13, 1), the point tested
    // below, and its centre at (13, 13).
    outer.setGeometry(0, 0, 26, 26);
    outer.setBorderWidth(3);
    outer.setBorderColor(0x0000FF);
    outer.setVisible(true);
    ASSERT_EQ(box.shapes().size(), 1);
    EXPECT_EQ(box.shape("Shape1(0)"), &outer);

    // The image stays clean; what the screen shows has the circle.
    EXPECT_EQ(box.point(13, 1), 0xFFFFFF);
    // grab() paints the box as the screen would show it, overlays included, while point() reads
    // the image only.
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixelColor(13, 1), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(13, 13), QColor(Qt::white)); // transparent inside

    outer.move(10.5f, 5.25f);
    // Positions keep their fractions and are not rounded to whole pixels.
    EXPECT_FLOAT_EQ(outer.left(), 10.5f);
    EXPECT_FLOAT_EQ(outer.top(), 5.25f);
    EXPECT_FLOAT_EQ(outer.width(), 26);
    outer.setVisible(false);
    // After the move the top of the circle is at about (23.5, 6.25), so white at this pixel means
    // that the shape is really hidden, not merely elsewhere.
    EXPECT_EQ(box.grab().toImage().pixelColor(23, 6), QColor(Qt::white));
}

TEST_F(FormsPictureBox, MouseEventsCarryTheOriginalsButtonNumbers)
{
    PictureBox box(nullptr, PictureBox::SizeMode::AutoSize);
    box.setObjectName("PictureFile");
    box.setPicture(solid(100, 100, Qt::white));
    struct Event
    {
        int button;
        float x, y;
    };
    QList<Event> down, move, up;
    // The second argument, the shift state, is left out because vbShift() is tested by itself
    // below.
    QObject::connect(&box, &PictureBox::mouseDown, [&](int b, int, float x, float y) {
        down.append({b, x, y});
    });
    QObject::connect(&box, &PictureBox::mouseMove, [&](int b, int, float x, float y) {
        move.append({b, x, y});
    });
    QObject::connect(&box, &PictureBox::mouseUp, [&](int b, int, float x, float y) {
        up.append({b, x, y});
    });
    UserDriver ui(&box);
    ui.mouseDown("PictureFile", 1, 12, 7);
    // During a move the number is a sum of the buttons held, left 1 + right 2 = 3, whereas a press
    // or release names one button.
    ui.mouseMove("PictureFile", 3, 22, 12);
    ui.mouseUp("PictureFile", 2, 22, 12);
    ASSERT_EQ(down.size(), 1);
    EXPECT_EQ(down[0].button, 1);
    EXPECT_FLOAT_EQ(down[0].x, 12);
    EXPECT_FLOAT_EQ(down[0].y, 7);
    ASSERT_EQ(move.size(), 1);
    EXPECT_EQ(move[0].button, 3);
    EXPECT_FLOAT_EQ(move[0].x, 22);
    ASSERT_EQ(up.size(), 1);
    EXPECT_EQ(up[0].button, 2);
    // Shift counts 1, Ctrl 2 and Alt 4, so Shift with Alt gives 5.
    EXPECT_EQ(PictureBox::vbShift(Qt::ShiftModifier | Qt::AltModifier), 5);
}

TEST_F(FormsPictureBox, ResetToDesignDropsPictureAndDrawings)
{
    PictureBox box(nullptr, PictureBox::SizeMode::Fixed);
    box.resize(8, 8);
    box.setBackColor(0x404040);
    // Records the state to return to, so it must come after the design values are set and before
    // the changes that the reset has to undo.
    box.rememberDesign();
    box.setBackColor(0xFFFFFF);
    box.setPicture(solid(4, 4, Qt::red));
    box.resetToDesign();
    EXPECT_FALSE(box.hasPicture());
    EXPECT_EQ(box.backColor(), 0x404040);
    EXPECT_EQ(box.point(0, 0), 0x404040);
}

TEST(FormsColour, ConvertsTheOriginalsNumbersBothWays)
{
    // Red fills the lowest byte and blue the highest: 192 is 0xC0, which gives 0xC0FFFF, the
    // reverse of the usual web order.
    EXPECT_EQ(vbRgb(255, 255, 192), 0xC0FFFF);
    EXPECT_EQ(toQColor(0xC0FFFF), QColor(255, 255, 192));
    EXPECT_EQ(fromQColor(QColor(64, 64, 64)), 0x404040);
    EXPECT_EQ(fromQColor(QColor(Qt::red)), 255);
    EXPECT_EQ(toQColor(0x7F0000FF), QColor(255, 0, 0)); // flags above 24 bits ignored
}

// The box shows a loaded picture without a copy of its own; drawing into the box must
// still never reach the caller's picture, and Cls brings the picture back.
TEST_F(FormsPictureBox, DrawingIntoTheBoxLeavesTheLoadedPictureWhole)
{
    PictureBox box(nullptr, PictureBox::SizeMode::AutoSize);
    box.setBackColor(vbRgb(0x56, 0x34, 0x12));
    // Converted to the box's own format beforehand, because a conversion inside setPicture() would
    // make a separate copy and hide any sharing.
    QImage pic = solid(30, 20, QColor(10, 20, 30)).convertToFormat(PictureBox::kFormat);
    pic.setPixelColor(29, 19, QColor(200, 100, 50));
    // copy() duplicates the pixels. A plain assignment would share them with `pic` and make the
    // comparison below less independent.
    const QImage original = pic.copy();
    box.setPicture(pic);

    box.image().setPixelColor(5, 5, Qt::black);
    EXPECT_EQ(box.point(5, 5), 0);
    EXPECT_EQ(pic, original);
    EXPECT_EQ(box.picture(), original);

    box.cls();
    EXPECT_EQ(box.point(5, 5), vbRgb(10, 20, 30));
    // The box must hold the pixels by itself and not depend on the caller's object.
    pic = QImage(); // the caller lets its picture go; the box still shows it
    EXPECT_EQ(box.point(29, 19), vbRgb(200, 100, 50));

    box.setSizeMode(PictureBox::SizeMode::Fixed);
    // The larger image is built again from the kept picture, with the back colour in the part that
    // the 30 x 20 picture does not cover.
    box.resize(40, 25);
    EXPECT_EQ(box.point(29, 19), vbRgb(200, 100, 50));
    EXPECT_EQ(box.point(35, 5), vbRgb(0x56, 0x34, 0x12));
}

TEST_F(FormsPictureBox, WhatIsPaintedIsThePicture)
{
    QImage pic = solid(64, 48, QColor(10, 20, 30)).convertToFormat(PictureBox::kFormat);
    // Each colour part follows its own gradient, so a shifted row, a swapped colour or scaling
    // changes some pixel. The largest values are 252, 235 and 110, so none wraps round.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            pic.setPixelColor(x, y, QColor((x * 4) & 255, (y * 5) & 255, (x + y) & 255));
    PictureBox box(nullptr, PictureBox::SizeMode::AutoSize);
    box.setPicture(pic);
    EXPECT_EQ(box.grab().toImage().convertToFormat(PictureBox::kFormat), pic);
    // Painting only a part, away from the corner, must take the pixels from the same place in the
    // picture and not from its top left.
    const QRect part(13, 7, 21, 9);
    EXPECT_EQ(box.grab(part).toImage().convertToFormat(PictureBox::kFormat), pic.copy(part));
}
