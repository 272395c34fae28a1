// The full capture as the windows feed it: the stores' layout from the picture boxes, the
// picture-size check by pass and ignore mark, and painting back.
#include "engine/modulepoint.h"
#include "platform/runtime/vberror.h"
#include "shell/modulepoint_windows.h"
#include "tests/shell/series_fixture.h"

namespace {

class SeriesCapture : public SeriesFixture
{
protected:
    // Loads a series and gives the main montage window picture 1's size.
    void loadAndSizeMontage(const QStringList& paths)
    {
        load(paths[0]);
        mainMontagePictureBox().resize(pictureWindow(1).PictureFile->size());
    }
};

const QString kSizeTitle = QStringLiteral("You can edit each picture to the same size");

TEST_F(SeriesCapture, StoresFollowTheBottomUpPaddedLayout)
{
    const QStringList paths = series().count(2).size({641, 479}).write();
    loadAndSizeMontage(paths);
    LoadPixels(0);
    const ModulePoint& px = pixelModule();
    EXPECT_EQ(px.sourcePixels().maxX(), 643);
    EXPECT_EQ(px.sourcePixels().maxY(), 479);
    EXPECT_EQ(px.sourcePixels().maxSlot(), 2);
    EXPECT_EQ(px.sourcePixels().rowBytes(), 1932u);
    EXPECT_EQ(px.montagePixels().maxX(), 643);
    EXPECT_EQ(px.PointRed(10, 10, 106), 0); // method slots read 0 until they are captured
    // Picture 2's top row is store row 479, its bottom row store row 1; row 0 and the
    // columns past 640 are margin.
    const QRgb c2 = SeriesMaker::colourOf(2);
    EXPECT_EQ(px.PointRed(0, 479, 2), qRed(c2));
    EXPECT_EQ(px.PointGreen(640, 1, 2), qGreen(c2));
    EXPECT_EQ(px.PointBlue(5, 0, 2), 0);
    EXPECT_EQ(px.PointBlue(641, 100, 2), 0);
    EXPECT_EQ(px.PointRed(10, 10, 3), 0);
}

TEST_F(SeriesCapture, SizeCheckMatrix)
{
    struct Case
    {
        const char* name;
        int count;
        int odd;       // the picture of another size
        bool ignoreIt; // its ignore mark
        int pass;
        bool evaluating;
        int messages;
    } cases[] = {
        {"picture 3 differs", 4, 3, false, 0, false, 1},
        {"picture 3 ignored", 4, 3, true, 0, false, 0},
        {"picture 11 differs", 12, 11, false, 0, false, 0},
        {"search pass", 4, 3, false, 2, false, 0},
        {"first pass of a search", 4, 3, false, 1, false, 0},
        {"increment evaluation", 4, 3, false, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgBoxes->clear();
        const QStringList paths = series(QString::fromLatin1(c.name))
                                      .count(c.count)
                                      .size({40, 30})
                                      .sizeOf(c.odd, {36, 33})
                                      .write();
        loadAndSizeMontage(paths);
        if (c.odd <= 10)
            fm().setIgnoreChecked(c.odd - 1, c.ignoreIt);
        MainModule& mm = mainModule();
        mm.montagePass = static_cast<std::int16_t>(c.pass);
        mm.evaluating = c.evaluating;
        LoadPixels(0);
        mm.montagePass = 0;
        mm.evaluating = false;
        ASSERT_EQ(msgBoxes->count(), c.messages);
        if (c.messages) {
            EXPECT_EQ(msgBoxes->last().text,
                      QStringLiteral("Image 3 has a different dimension (36,33) from Image 1 "
                                     "(40,30).   All images must be the same size."));
            EXPECT_EQ(msgBoxes->last().title, kSizeTitle);
            EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
        }
        // The capture goes on: every picture is in its slot.
        EXPECT_EQ(pixelModule().sourcePixels().maxSlot(), c.count);
    }
}

TEST_F(SeriesCapture, NoPictureLoadedFailsTheCapture)
{
    mainMontagePictureBox().resize(40, 30);
    EXPECT_THROW(LoadPixels(0), VbError);
    EXPECT_THROW(LoadPixels(2), VbError);
}

TEST_F(SeriesCapture, CaptureAndPaintBackLeaveTheMontageUnchanged)
{
    const QStringList paths = series().count(1).size({158, 158}).write();
    loadAndSizeMontage(paths);
    PictureBox& box = mainMontagePictureBox();
    box.setPicture(pictureWindow(1).PictureFile->image());
    const QImage before = box.image().copy();
    LoadPixels(0);
    DrawMontagePixels();
    EXPECT_EQ(box.image(), before);

    // The preview of a 158 x 158 picture box gets a 160 x 160 block.
    PictureBox& preview = previewPictureBox();
    preview.resize(158, 158);
    LoadPreviewPixels();
    EXPECT_EQ(pixelModule().previewPixels().maxX(), 159);
    EXPECT_EQ(pixelModule().previewPixels().rowBytes(), 480u);
}

} // namespace
