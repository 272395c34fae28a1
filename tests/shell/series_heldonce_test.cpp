// Create Image as the program runs it, seen through the pixel stores' own counters: the
// source store reads each window's picture in place (its pixels held once), and a repeat
// run over unchanged files takes nothing again.
#include "engine/modulepoint.h"
#include "platform/forms/picturebox.h"
#include "platform/system/picturebuffer.h"
#include "shell/modulepoint_windows.h"
#include "shell/montagerunend.h"
#include "shell/seriessteps.h"
#include "tests/shell/series_fixture.h"

#include <QFile>

namespace {

class SeriesHeldOnce : public SeriesFixture
{
protected:
    MontageRunEnd create(const QString& first)
    {
        setFirstFile(first);
        return fm().CommandGo_Click();
    }
};

TEST_F(SeriesHeldOnce, EachPictureIsReadInPlaceFromItsWindow)
{
    const QStringList paths = series().count(4).size({64, 48}).write();
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    const PixelStore& store = pixelModule().sourcePixels();
    ASSERT_EQ(store.maxSlot(), 4);
    EXPECT_EQ(store.ownBlockBytes(), 0u);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(store.isViewed(k)) << k;
        // The store's rows are the window's picture's rows: store row maxY is its top row.
        const QImage& picture = SeriesSteps::sourcePictureBox(k).picture();
        EXPECT_EQ(store.row(store.maxY(), k), picture.constBits()) << k;
        EXPECT_EQ(store.row(store.maxY() - 47, k), picture.constScanLine(47)) << k;
    }
    // What the program holds: each picture once, the montage once (its store is its
    // picture), the preview store, and the buffers kept for reuse.
    const qint64 picture = SeriesSteps::sourcePictureBox(1).picture().sizeInBytes();
    const qint64 montage = mainMontagePictureBox().image().sizeInBytes();
    EXPECT_EQ(SeriesSteps::heldPictureBytes(),
              4 * picture + montage +
                  static_cast<qint64>(pixelModule().previewPixels().ownBlockBytes() +
                                      idlePictureBufferBytes()));
}

TEST_F(SeriesHeldOnce, MontageStoreAndMontagePictureAreOneBuffer)
{
    const QStringList paths = series().count(2).size({64, 48}).write();
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    const PixelStore& montage = pixelModule().montagePixels();
    const QImage& shown = mainMontagePictureBox().image();
    EXPECT_TRUE(montage.isBlockOf(shown, ModulePoint::kFirstMontageSlot));
    EXPECT_EQ(montage.ownBlockBytes(), 0u);
    EXPECT_EQ(montage.row(montage.maxY(), ModulePoint::kFirstMontageSlot), shown.constBits());
    EXPECT_EQ(pictureAt(mainMontagePictureBox(), 5, 5),
              pictureAt(SeriesSteps::sourcePictureBox(1), 5, 5));

    // Drawing over the montage picture makes it a picture of its own; the store keeps the
    // montage.
    const int before = pixelModule().PointRed(5, montage.maxY() - 5, 100);
    mainMontagePictureBox().setBackColor(0x00FF00);
    EXPECT_FALSE(
        montage.isBlockOf(mainMontagePictureBox().image(), ModulePoint::kFirstMontageSlot));
    EXPECT_EQ(pixelModule().PointRed(5, montage.maxY() - 5, 100), before);
}

TEST_F(SeriesHeldOnce, UnchangedSeriesIsNotTakenAgainByTheNextRun)
{
    const QStringList paths = series().count(3).size({64, 48}).write();
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    const PixelStore& store = pixelModule().sourcePixels();
    const std::uint64_t views = store.viewsTaken();
    const std::uint64_t copies = store.blockCopies();

    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    EXPECT_EQ(store.viewsTaken(), views);
    EXPECT_EQ(store.blockCopies(), copies);

    // A file changed on disk is decoded again and only its block is taken anew.
    QFile touched(paths[1]);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        touched.setFileTime(touched.fileTime(QFileDevice::FileModificationTime).addSecs(-60),
                            QFileDevice::FileModificationTime));
    touched.close();
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    EXPECT_EQ(store.viewsTaken(), views + 1);
    EXPECT_EQ(store.blockCopies(), copies);
    EXPECT_EQ(store.row(store.maxY(), 2), SeriesSteps::sourcePictureBox(2).picture().constBits());
}

TEST_F(SeriesHeldOnce, PictureThatCannotBeReadInPlaceIsCopiedOnceAndKnownAgain)
{
    // 641 pixels wide: a decoded row is shorter than a store row of 644 pixels.
    const QStringList paths = series().count(2).size({641, 47}).write();
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    const PixelStore& store = pixelModule().sourcePixels();
    EXPECT_FALSE(store.isViewed(1));
    EXPECT_EQ(store.ownBlockBytes(), 2 * store.blockBytes());
    const std::uint64_t copies = store.blockCopies();
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    EXPECT_EQ(store.blockCopies(), copies);
    EXPECT_EQ(pixelModule().PointRed(0, store.maxY(), 2), qRed(SeriesMaker::colourOf(2)));
    EXPECT_EQ(pixelModule().PointRed(641, store.maxY(), 2), 0);
}

} // namespace
