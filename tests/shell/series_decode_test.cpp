// The series as "Load Image Files" and "Create Image" decode it ahead on all cores: broken
// pictures still report at their place, a changed file is decoded anew, and a series that
// would not fit in memory stops with a message, keeping what fits.
#include "engine/modulepoint.h"
#include "engine/seriesname.h"
#include "platform/system/seriesdecoder.h"
#include "shell/montagerunend.h"
#include "shell/seriessteps.h"
#include "tests/shell/series_fixture.h"

#include <QFile>

namespace {

class SeriesDecode : public SeriesFixture
{
protected:
    void TearDown() override
    {
        setSeriesMemoryBudget(0);
        SeriesFixture::TearDown();
    }

    MontageRunEnd create(const QString& first)
    {
        setFirstFile(first);
        return fm().CommandGo_Click();
    }

    static const QString kInvalid;
};

const QString SeriesDecode::kInvalid =
    QStringLiteral("This is not a valid picture file that I can read.");

// Bytes of one decoded 64 x 48 picture (rows of 192 bytes).
constexpr qint64 kPictureBytes = 64 * 3 * 48;

} // namespace

TEST_F(SeriesDecode, PictureCutShortInTheMiddleReportsAtItsPlace)
{
    for (const char* ext : {".jpg", ".bmp", ".gif"}) {
        SCOPED_TRACE(ext);
        msgBoxes->clear();
        const QString folder = QStringLiteral("cut") + QString::fromLatin1(ext + 1);
        // An earlier series leaves its captions in windows 3 and 4.
        const QStringList old = series(folder + QStringLiteral("old")).count(4).write();
        load(old[0]);
        ASSERT_EQ(mainModule().imageCount, 4);

        const QStringList paths = series(folder)
                                      .extension(QString::fromLatin1(ext))
                                      .content(SeriesMaker::Content::Photo)
                                      .size({96, 64})
                                      .count(5)
                                      .broken(3)
                                      .write();
        EXPECT_EQ(create(paths[0]), MontageRunEnd::EndedWithMessage);
        ASSERT_EQ(msgBoxes->count(), 1);
        EXPECT_EQ(msgBoxes->last().text, kInvalid);
        // Pictures 1 and 2 came in before the message; nothing after picture 3 did.
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(pictureWindowCaption(k), sourceWindowCaption(k, paths[k - 1]));
            EXPECT_EQ(SeriesSteps::sourcePictureBox(k).picture().size(), QSize(96, 64));
        }
        EXPECT_EQ(pictureWindowCaption(3), sourceWindowCaption(3, old[2]));
        EXPECT_EQ(pictureWindowCaption(4), sourceWindowCaption(4, old[3]));
        EXPECT_FALSE(mainMontageWindowVisible());

        // "Load Image Files" ends the series there without a message.
        msgBoxes->clear();
        load(paths[0]);
        EXPECT_EQ(mainModule().imageCount, 2);
        EXPECT_TRUE(msgBoxes->empty());
        EXPECT_EQ(visibleCaptions().size(), 2);
    }
}

TEST_F(SeriesDecode, SecondRunShowsAPictureChangedOnDisk)
{
    SeriesMaker maker = series().count(3);
    const QStringList paths = maker.write();
    EXPECT_EQ(create(paths[0]), MontageRunEnd::Completed);
    EXPECT_EQ(pictureAt(SeriesSteps::sourcePictureBox(2), 5, 5), 2);
    const qint64 picture1 = SeriesSteps::sourcePictureBox(1).picture().cacheKey();
    const qint64 picture2 = SeriesSteps::sourcePictureBox(2).picture().cacheKey();

    // Picture 2's file now holds picture 9's colour, same name and size.
    QImage other(64, 48, QImage::Format_RGB32);
    other.fill(SeriesMaker::colourOf(9));
    QFile f(paths[1]);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(SeriesMaker::encode(other, SeriesMaker::Format::Bmp));
    f.close();

    EXPECT_EQ(create(paths[0]), MontageRunEnd::Completed);
    EXPECT_EQ(pictureAt(SeriesSteps::sourcePictureBox(2), 5, 5), 9);
    EXPECT_EQ(pixelModule().PointRed(5, 40, 2), qRed(SeriesMaker::colourOf(9)));
    // The unchanged file was not decoded again; the changed one was.
    EXPECT_EQ(SeriesSteps::sourcePictureBox(1).picture().cacheKey(), picture1);
    EXPECT_NE(SeriesSteps::sourcePictureBox(2).picture().cacheKey(), picture2);

    // A file whose modification time alone moved is read again too.
    QFile touched(paths[0]);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        touched.setFileTime(touched.fileTime(QFileDevice::FileModificationTime).addSecs(-60),
                            QFileDevice::FileModificationTime));
    touched.close();
    EXPECT_EQ(create(paths[0]), MontageRunEnd::Completed);
    EXPECT_NE(SeriesSteps::sourcePictureBox(1).picture().cacheKey(), picture1);

    load(paths[0]);
    EXPECT_EQ(pictureAt(SeriesSteps::sourcePictureBox(2), 5, 5), 9);
}

TEST_F(SeriesDecode, SeriesBeyondTheMemoryBudgetKeepsWhatFits)
{
    const QStringList paths = series().count(5).write();
    // A montage of k pictures is reckoned at (k + 1) pictures' worth: pictures 1 and 2 fit,
    // picture 3 does not.
    setSeriesMemoryBudget(static_cast<qint64>(kPictureBytes * kRunBytesPerPictureByte * 3.5));
    const QString message = QStringLiteral(
        "There is not enough memory for a montage of 3 pictures of this size, so I will use "
        "the first 2.");

    load(paths[0]);
    EXPECT_EQ(mainModule().imageCount, 2);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, message);
    EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
    EXPECT_EQ(visibleCaptions().size(), 2);

    msgBoxes->clear();
    EXPECT_EQ(create(paths[0]), MontageRunEnd::Completed);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, message);
    EXPECT_EQ(mainModule().imageCount, 2);
    EXPECT_EQ(pixelModule().sourcePixels().maxSlot(), 2);
    EXPECT_TRUE(mainMontageWindowVisible());

    // Not even picture 1: no montage.
    msgBoxes->clear();
    setSeriesMemoryBudget(static_cast<qint64>(kPictureBytes * kRunBytesPerPictureByte * 1.5));
    EXPECT_EQ(create(paths[0]), MontageRunEnd::EndedWithMessage);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("There is not enough memory for a montage of a picture this large."));
    EXPECT_FALSE(mainMontageWindowVisible());
}
