// "Create Image" step by step where a run typed as a user types it tells the steps apart:
// the name as typed against the completed name, the window states it restores, the heights
// and tops it places, its yields and the guard against a second start.
#include "platform/forms/busyguard.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/pointer.h"
#include "shell/settingskeys.h"
#include "tests/shell/create_run_fixture.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace {

// Runs an action at every yield of the message loop: it posts itself again each time it
// runs, so it runs once per pass of the loop until it is destroyed.
class YieldProbe : public QObject
{
public:
    explicit YieldProbe(std::function<void()> action) : m_action(std::move(action)) { post(); }
    int count() const { return m_count; }

private:
    void post()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                ++m_count;
                m_action();
                post();
            },
            Qt::QueuedConnection);
    }

    std::function<void()> m_action;
    int m_count = 0;
};

class CreateRunSteps : public CreateRun
{
protected:
    // A regions series of two 60 x 40 pictures in a folder below the program folder.
    QStringList programSeries()
    {
        return SeriesMaker(programDir() + QStringLiteral("/rel"))
            .count(2)
            .size({60, 40})
            .painter(paintRegions)
            .write();
    }
};

// Typed relative to the program folder, without the extension, or both: the caption and the
// box afterwards show the name as typed, the settings the completed name.
TEST_F(CreateRunSteps, TypedAndCompletedNamesGoWhereEachBelongs)
{
    const QStringList paths = programSeries();
    const QString completed = paths[0];
    ASSERT_TRUE(completed.endsWith(QStringLiteral("/rel/img1.bmp"))) << completed.toStdString();
    const QString absoluteNoExt = completed.left(completed.size() - 4);
    for (const QString& typed :
         {QStringLiteral("rel/img1.bmp"), QStringLiteral("rel/img1"), absoluteNoExt}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_EQ(create(typed), MontageRunEnd::Completed);
        EXPECT_EQ(mainMontageWindowCaption(),
                  QStringLiteral("Montage in focus image from ") + typed);
        EXPECT_EQ(settings().read(QString::fromLatin1(SettingsKeys::kFirstFile)), completed);
        EXPECT_EQ(firstFileBox(), typed);
        EXPECT_EQ(pictureWindowCaption(2),
                  QStringLiteral("Image 2 -- ") + programDir() + QStringLiteral("/rel/img2.bmp"));
    }
}

TEST_F(CreateRunSteps, InvalidPictureStillRestoresTheTypedName)
{
    SeriesMaker(programDir() + QStringLiteral("/rel"))
        .count(3)
        .broken(2, SeriesMaker::Breakage::HeaderOnly)
        .write();
    EXPECT_EQ(create(QStringLiteral("rel/img1")), MontageRunEnd::EndedWithMessage);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Try a different format"));
    EXPECT_EQ(firstFileBox(), QStringLiteral("rel/img1"));
}

TEST_F(CreateRunSteps, MinimumAreaEndShowsItsMessageAndHidesTheRestoredMontage)
{
    const QStringList paths = series().count(2).size({64, 48}).write();
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    // Minimised, the montage window is made visible again by the placement step, so only
    // the minimum-area end can have hidden it.
    mainMontageWindow().setWindowStateVb(1);
    pictureWindow(1).Shape1[0]->move(0, 0);
    pictureWindow(2).Shape1[0]->move(300, 0);
    fm().setChecked(fm().mnuAddOffsets, true);
    fm().setChecked(fm().mnuActivateOffsetsSame, false);
    fm().setChecked(fm().mnuActivateOffsetsMin, true);
    mainModule().prefs.showOriginatingImage = 1;
    msgBoxes->clear();
    EXPECT_EQ(create(paths[0]), MontageRunEnd::EndedWithMessage);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("I cannot continue with this selected 'minimum area' for the offsets, "
                             "as with these offset positions there is no image."));
    EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
    EXPECT_FALSE(mainMontageWindowVisible());
    EXPECT_EQ(pointer(), Pointer::Default);

    // The run ended before the originating-image window's last resize: it keeps the height
    // of its placement, one text line per band of chunks.
    const MainModule& mm = mainModule();
    const QFontMetrics fmUsed(mainUsedWindow().font());
    EXPECT_DOUBLE_EQ(mainUsedWindow().requestedGeometryTwips().height,
                     ((48.0 / 10 + 1) * fmUsed.height() + mm.menuHeight + 2.0 * mm.dlgFrameHeight) *
                         mm.twipsPerPixel);
}

TEST_F(CreateRunSteps, OriginatingImageWindowEndsOneLineHigh)
{
    const QStringList paths = regions(2, {60, 40});
    mainModule().prefs.showOriginatingImage = 1;
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    const MainModule& mm = mainModule();
    const QFontMetrics fmUsed(mainUsedWindow().font());
    ASSERT_GT(mm.menuHeight, 0);
    EXPECT_DOUBLE_EQ(mainUsedWindow().requestedGeometryTwips().height,
                     (mm.frameHeight + mm.menuHeight + fmUsed.height()) * double(mm.twipsPerPixel));
}

TEST_F(CreateRunSteps, LaterPassClearsTheOriginatingImageText)
{
    const QStringList paths = regions(2, {60, 40});
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    mainUsedWindow().setLabelText(QStringLiteral("1 2\n2 1"));
    mainModule().montagePass = 2;
    EXPECT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed);
    mainModule().montagePass = 0;
    EXPECT_EQ(mainUsedWindow().LabelUsed->text(), QString());
}

TEST_F(CreateRunSteps, MinimisedAndMaximisedWindowsComeBackNormal)
{
    const QStringList paths = regions(3, {60, 40});
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    for (int state : {1, 2}) {
        SCOPED_TRACE(state);
        pictureWindow(2).setWindowStateVb(state);
        mainMontageWindow().setWindowStateVb(state);
        ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
        EXPECT_EQ(pictureWindow(2).windowStateVb(), 0);
        EXPECT_TRUE(pictureWindowVisible(2));
        EXPECT_TRUE(fm().mnuignoreImage[1]->isVisible());
        EXPECT_EQ(mainMontageWindow().windowStateVb(), 0);
        EXPECT_TRUE(mainMontageWindowVisible());
    }
}

TEST_F(CreateRunSteps, SourceWindowsCascadeBelowTheFirstFileBox)
{
    const QStringList paths = regions(3, {60, 40});
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    const MainModule& mm = mainModule();
    const double tpp = mm.twipsPerPixel;
    const int below =
        fm().textFileName->y() + fm().textFileName->height() + mm.captionHeight + mm.menuHeight;
    for (int j = 1; j <= 3; ++j) {
        SCOPED_TRACE(j);
        const TwipsRect r = pictureWindow(j).requestedGeometryTwips();
        EXPECT_EQ(r.left, (j - 1) * 20 * tpp);
        EXPECT_EQ(r.top, (below + 20 * j) * tpp);
        EXPECT_EQ(r.height, (mm.captionHeight + 40 + 2 * mm.dlgFrameHeight) * tpp);
    }
}

// The preview grows row by row with a yield after each new row: a 200-row montage at
// increment 10 fills 20 preview rows, each followed by a pass of the message loop.
TEST_F(CreateRunSteps, RunYieldsAfterEveryPreviewRow)
{
    const QStringList paths = regions(2, {200, 200});
    setFirstFile(paths[0]);
    std::vector<int> rowsSeen;
    YieldProbe probe([&] {
        if (!previewWindowVisible())
            return;
        // What the preview window shows: filled rows read the strip's grey in column 5, the
        // others the cleared picture.
        const QImage& shown = previewPictureBox().image();
        int filled = 0;
        for (int y = 0; y < shown.height(); ++y)
            filled += qRed(shown.pixel(5, y)) == stripGrey(1);
        if (rowsSeen.empty() || rowsSeen.back() != filled)
            rowsSeen.push_back(filled);
    });
    ASSERT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed);
    // Every count of filled rows from 1 to 20 was seen by some yield.
    std::vector<int> expected;
    for (int n = 1; n <= 20; ++n)
        expected.push_back(n);
    std::vector<int> seen;
    for (int n : rowsSeen)
        if (n > 0)
            seen.push_back(n);
    EXPECT_EQ(seen, expected);
}

// Clicks on "Create Image", "Make the Montage" and "Load Image Files" that arrive while the run
// yields (after each loaded picture and each preview row) are dropped: the other series the
// user typed meanwhile is never loaded.
TEST_F(CreateRunSteps, StartsArrivingDuringTheRunsOwnYieldsAreIgnored)
{
    const QStringList first = regions(2, {200, 200});
    const QStringList other = series(QStringLiteral("other")).count(3).size({30, 30}).write();
    int clicks = 0;
    {
        bool clicking = false; // a start that got through must not click again inside itself
        YieldProbe probe([&] {
            if (!BusyGuard::isBusy() || clicking)
                return;
            clicking = true;
            ++clicks;
            setFirstFile(other[0]);
            UserDriver u(fm());
            u.click(QStringLiteral("CommandGo"));
            u.trigger(QStringLiteral("mnuMakeMontage"));
            u.trigger(QStringLiteral("mnuLoad"));
            clicking = false;
        });
        setFirstFile(first[0]);
        ASSERT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed);
    }
    EXPECT_GE(clicks, 20);
    EXPECT_EQ(mainModule().imageCount, 2);
    EXPECT_EQ(pictureWindowCaption(1), QStringLiteral("Image 1 -- ") + first[0]);
    EXPECT_FALSE(pictureWindowVisible(3));
    EXPECT_EQ(montageBox().size(), QSize(200, 200));
    EXPECT_FALSE(BusyGuard::isBusy());
}

} // namespace
