// Where the series loader and "Create Image" put their windows on the screen: the status
// strip along the main window's bottom edge, and no window beyond the largest size the
// original platform lets a window take.
#include "output/offsetmarkers.h"
#include "shell/formstatus.h"
#include "shell/modulepoint_windows.h"
#include "tests/shell/series_fixture.h"

namespace {

class DesktopPlacement : public SeriesFixture
{
};

TEST_F(DesktopPlacement, LoaderMovesTheStripWithoutShowingOrLiftingIt)
{
    const QStringList paths = series().count(3).write();
    fm().setChecked(fm().mnuAddOffsets, true);
    load(paths[0]);
    ASSERT_EQ(mainModule().imageCount, 3);
    ASSERT_TRUE(statusStripLoaded());
    const FormStatus& strip = statusStrip();
    const double line = strip.labelHeightTwips();
    ASSERT_GT(line, 0);
    const TwipsRect r = strip.requestedGeometryTwips();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.width, fm().widthTwips());
    EXPECT_EQ(r.height, line);
    EXPECT_EQ(r.top, fm().heightTwips() - line);
    // The main window of its design (outer height 8460 twips) less one line of the label's
    // Times New Roman 9 (14 pixels).
    EXPECT_EQ(r.top, 8250);
    EXPECT_FALSE(statusStripVisible());

    // Docked by the offset switch first, the strip stays shown and the load moves it down
    // onto the bottom edge, three dialog frames lower.
    fm().setChecked(fm().mnuAddOffsets, false);
    fm().mnuAddOffsets_Click();
    ASSERT_TRUE(statusStripVisible());
    const double docked = statusStrip().requestedGeometryTwips().top;
    EXPECT_EQ(docked, 8250 - 3 * mainModule().dlgFrameHeight * 15);
    load(paths[0]);
    EXPECT_TRUE(statusStripVisible());
    EXPECT_EQ(statusStrip().requestedGeometryTwips().top, 8250);
}

TEST_F(DesktopPlacement, WindowsOfLargePicturesStopAtTheLargestSize)
{
    // 4000 x 3000 pictures on the 1024 x 768 screen: every window at 1036 x 780 pixels, the
    // pictures whole in their boxes.
    const QStringList paths =
        series().count(2).size({4000, 3000}).extension(QStringLiteral(".jpg")).write();
    const double maxW = 1036 * 15, maxH = 780 * 15;
    load(paths[0]);
    ASSERT_EQ(mainModule().imageCount, 2);
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(pictureWindow(k).widthTwips(), maxW);
        EXPECT_EQ(pictureWindow(k).heightTwips(), maxH);
        EXPECT_EQ(pictureWindow(k).PictureFile->size(), QSize(4000, 3000));
        // The frame is the picture window's own: its client is what the limit leaves.
        EXPECT_LT(pictureWindow(k).width(), 1036);
    }

    fm().setMethodChecked(0, true);
    fm().TextIncrement->setText(QStringLiteral("200"));
    setFirstFile(paths[0]);
    ASSERT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed)
        << messageTitles().join(u',').toStdString();
    const FormMontagePicture& montage = mainMontageWindow();
    EXPECT_EQ(montage.requestedGeometryTwips().width, maxW);
    EXPECT_EQ(montage.requestedGeometryTwips().height, maxH);
    EXPECT_EQ(montage.widthTwips(), maxW);
    EXPECT_EQ(montage.heightTwips(), maxH);
    // At the right screen edge as wide as it reads back: just past the left edge by the 12
    // pixels of the limit and one sizing frame, not a picture's width beyond it.
    EXPECT_EQ(montage.requestedGeometryTwips().left,
              (1024 - 1036 - mainModule().frameHeight) * 15.0);
    EXPECT_EQ(mainMontagePictureBox().size(), QSize(4000, 3000));
    EXPECT_LE(montage.width(), 1036);
    EXPECT_LE(montage.height(), 780);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(pictureWindow(k).requestedGeometryTwips().width, maxW) << k;
        EXPECT_EQ(pictureWindow(k).requestedGeometryTwips().height, maxH) << k;
    }
}

} // namespace
