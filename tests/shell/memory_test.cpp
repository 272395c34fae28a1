// Memory: the series budget follows what the machine has free plus what the program's own
// pictures hold, and memory that runs out while a series loads, a montage is made or the
// methods are compared is said as such, never as another error.
#include "engine/modulepoint.h"
#include "platform/system/availablememory.h"
#include "platform/system/picturebuffer.h"
#include "platform/system/seriesdecoder.h"
#include "shell/montagerunend.h"
#include "shell/seriessteps.h"
#include "tests/shell/series_fixture.h"

namespace {

// Bytes of one decoded 64 x 48 picture (rows of 192 bytes).
constexpr qint64 kPictureBytes = 64 * 3 * 48;
const QString kTitle = QStringLiteral("No wuckas mate");

QString seriesMessage(int k)
{
    return QStringLiteral("There is not enough memory for a montage of %1 pictures of this size, "
                          "so I will use the first %2.")
        .arg(k)
        .arg(k - 1);
}

class Memory : public SeriesFixture
{
protected:
    void SetUp() override
    {
        SeriesFixture::SetUp();
        // Nothing of earlier cases counts as held.
        ModulePoint& stores = pixelModule();
        stores.sourcePixels().clear();
        stores.montagePixels().clear();
        stores.previewPixels().clear();
        releaseIdlePictureBuffers();
        m_storeLimit = stores.storeByteLimit();
    }
    void TearDown() override
    {
        setAvailableMemoryForTests(-1);
        setPictureAllocationLimitForTests(0);
        pixelModule().setStoreByteLimit(m_storeLimit);
        SeriesFixture::TearDown();
    }

    // Room for a montage of this many pictures' worth (the montage counts as one more).
    static qint64 roomFor(double pictures)
    {
        return static_cast<qint64>(kPictureBytes * kRunBytesPerPictureByte * pictures);
    }

    MontageRunEnd create(const QString& first)
    {
        setFirstFile(first);
        return fm().CommandGo_Click();
    }

    void expectOneMessage(const QString& text)
    {
        ASSERT_EQ(msgBoxes->count(), 1) << msgBoxes->texts().join("\n").toStdString();
        EXPECT_EQ(msgBoxes->last().text, text);
        EXPECT_EQ(msgBoxes->last().title, kTitle);
        EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
    }

    std::size_t m_storeLimit = 0;
};

} // namespace

TEST_F(Memory, BudgetIsTheAvailableMemory)
{
    const QStringList paths = series().count(5).write();
    ASSERT_EQ(SeriesSteps::heldPictureBytes(), 0);
    setAvailableMemoryForTests(roomFor(3.5)); // pictures 1 and 2 fit, picture 3 does not
    load(paths[0]);
    EXPECT_EQ(mainModule().imageCount, 2);
    expectOneMessage(seriesMessage(3));
}

// Memory the program's own pictures hold is not free to others, but a new series takes it
// over: a reload fits where the free memory alone would not.
TEST_F(Memory, WhatThePicturesHoldCountsAsAvailable)
{
    const QStringList paths = series().count(5).write();
    load(paths[0]);
    ASSERT_EQ(mainModule().imageCount, 5);
    EXPECT_EQ(SeriesSteps::heldPictureBytes(), 5 * kPictureBytes);

    // Free memory for 3 pictures and their montage; the windows hold 5 more pictures.
    msgBoxes->clear();
    setAvailableMemoryForTests(roomFor(4.2));
    load(paths[0]);
    EXPECT_EQ(mainModule().imageCount, 5);
    EXPECT_TRUE(msgBoxes->empty());

    // The stores of a montage count too.
    EXPECT_EQ(create(paths[0]), MontageRunEnd::Completed);
    EXPECT_GT(SeriesSteps::heldPictureBytes(), 5 * kPictureBytes + 5 * kPictureBytes);
}

// A picture whose pixels find no memory when it is decoded ends the series there with the
// memory message, as one over the budget does.
TEST_F(Memory, FailedAllocationWhileLoadingIsSaid)
{
    const QStringList paths =
        series().extension(QStringLiteral(".jpg")).count(4).sizeOf(3, {400, 300}).write();
    // Room for pictures 1 and 2 and the preview, not for picture 3.
    setPictureAllocationLimitForTests(200000);
    load(paths[0]);
    EXPECT_EQ(mainModule().imageCount, 2);
    expectOneMessage(seriesMessage(3));

    msgBoxes->clear();
    const QStringList fresh = series(QStringLiteral("fresh"))
                                  .extension(QStringLiteral(".jpg"))
                                  .count(4)
                                  .sizeOf(3, {400, 300})
                                  .write();
    EXPECT_EQ(create(fresh[0]), MontageRunEnd::Completed);
    expectOneMessage(seriesMessage(3));
    EXPECT_EQ(mainModule().imageCount, 2);
    EXPECT_TRUE(mainMontageWindowVisible());

    msgBoxes->clear();
    const QStringList large = series(QStringLiteral("large"))
                                  .extension(QStringLiteral(".jpg"))
                                  .count(2)
                                  .size({400, 300})
                                  .write();
    EXPECT_EQ(create(large[0]), MontageRunEnd::EndedWithMessage);
    expectOneMessage(
        QStringLiteral("There is not enough memory for a montage of a picture this large."));
}

// The stores, or a window's picture (here the preview's), that find no memory: no montage,
// and the memory message rather than an error about a picture that is missing.
TEST_F(Memory, FailedAllocationWhileMakingTheMontageIsSaid)
{
    const QString message =
        QStringLiteral("There is not enough memory for a montage of 3 pictures of this size.");
    const QStringList paths = series().count(3).write();
    // The preview's picture is larger than two source pictures.
    setPictureAllocationLimitForTests(static_cast<std::size_t>(2 * kPictureBytes));
    EXPECT_EQ(create(paths[0]), MontageRunEnd::Failed);
    expectOneMessage(message);
    setPictureAllocationLimitForTests(0);

    msgBoxes->clear();
    pixelModule().setStoreByteLimit(static_cast<std::size_t>(kPictureBytes));
    EXPECT_EQ(create(paths[0]), MontageRunEnd::Failed);
    expectOneMessage(message);
}

TEST_F(Memory, FailedAllocationWhileComparingIsSaidOnce)
{
    const QStringList paths = series().count(3).write();
    load(paths[0]);
    fm().setMethodChecked(0, true);
    pixelModule().setStoreByteLimit(static_cast<std::size_t>(kPictureBytes));
    fm().mnuAllMethods_Click();
    expectOneMessage(
        QStringLiteral("There is not enough memory for a montage of 3 pictures of this size."));
    EXPECT_EQ(mainModule().montagePass, 0);
}
