// "Compare All Exposure Methods": the seven passes and their windows, the best method's
// message and picture, and the ways a comparison stops.
#include "engine/exposuremethod.h"
#include "engine/modulepoint.h"
#include "output/picturewindows.h"
#include "platform/forms/busyguard.h"
#include "platform/forms/doevents.h"
#include "platform/forms/menus.h"
#include "platform/forms/pointer.h"
#include "shell/modulepoint_windows.h"
#include "tests/shell/search_fixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <functional>

namespace {

constexpr int kTwips = 15;
constexpr int kStep = (18 + 2 * 3) * kTwips; // one caption bar and two dialog frames
constexpr int kRight = 80 * kTwips;

// Calls back when extra montage window w is shown: in pass w + 1, after its run and before
// the comparison takes the pass's properties text.
class OnMontageWindowShown : public QObject
{
public:
    explicit OnMontageWindowShown(std::function<void(int)> f) : m_f(std::move(f))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~OnMontageWindowShown() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            for (int w = 0; w < 7; ++w)
                if (montageWindowLoaded(w) && watched == &montageWindow(w))
                    m_f(w);
        return false;
    }

private:
    std::function<void(int)> m_f;
};

bool isFlat(const QImage& picture, QRgb c)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != c)
                return false;
    return true;
}

QString methodCaption(int m)
{
    return exposureMethodCaption(m);
}

class Compare : public SearchFixture
{
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        fm().TextIncrement->setText(QStringLiteral("10"));
    }

    // Runs the first pass's load of the series from its first file, then the comparison.
    void compare(const QString& first)
    {
        setFirstFile(first);
        fm().mnuAllMethods_Click();
    }

    static QImage mainPicture() { return mainMontageWindow().PictureFile->image(); }
    static QImage windowPicture(int w) { return montageWindow(w).PictureFile->image(); }
};

// Picture 1 is a flat grey, the best of the two for the 3D colour-space method everywhere.
// Picture 2 has four chunks in the middle that beat it for each of the other methods (red,
// green and blue at the mid-tone, a grey at the linear optimum) and is black elsewhere: every
// method but the 3D one takes a chunk from it and gets a visible seam.
void paintMethodChunks(int k, QImage& picture)
{
    const int h = picture.height();
    const auto fillChunk = [&](int i, int j, QRgb c) {
        // Chunk (i, j) counts its rows up from the picture's bottom row, as the grid does.
        for (int b = 10 * j; b < 10 * j + 10; ++b)
            for (int x = 10 * i; x < 10 * i + 10; ++x)
                picture.setPixel(x, h - 1 - b, c);
    };
    if (k == 1) {
        picture.fill(qRgb(130, 130, 130));
        return;
    }
    fillChunk(1, 1, qRgb(136, 0, 0));
    fillChunk(2, 1, qRgb(0, 136, 0));
    fillChunk(1, 2, qRgb(0, 0, 136));
    fillChunk(2, 2, qRgb(127, 127, 128));
}

TEST_F(Compare, TheSmoothestMethodIsNamedShownAndDescribed)
{
    const QStringList paths = series().count(2).size({40, 40}).painter(paintMethodChunks).write();
    fm().setMethodChecked(2, true);
    // Each pass leaves a text of its own, as the properties text names the method.
    QStringList passTexts;
    OnMontageWindowShown hook([&](int w) {
        mainModule().propertiesString = QStringLiteral("montage of pass %1").arg(w + 1);
        passTexts << mainModule().propertiesString;
    });
    compare(paths[0]);

    const MainModule& mm = mainModule();
    EXPECT_EQ(mm.bestMethod, 0);
    EXPECT_EQ(mm.bestScore, 0.0f);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("I think the best Montage Method is '3D Color Space Focus'."));
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("You can also compare the images visually"));
    EXPECT_EQ(msgBoxes->last().flags, vbExclamation | vbOKOnly);

    // Slot w holds method 6 - w, captioned with it, with the text its pass left.
    ASSERT_EQ(passTexts.size(), 7);
    for (int w = 0; w < 7; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(montageWindowCaption(w), methodCaption(6 - w) + QStringLiteral(" used."));
        EXPECT_EQ(usedWindowCaption(w), montageWindowCaption(w));
        EXPECT_TRUE(montageWindowVisible(w));
        EXPECT_EQ(mm.propertiesStrings[static_cast<std::size_t>(w)], passTexts[w]);
        // Only the 3D method's montage is seamless: the other windows show picture 2's chunks.
        EXPECT_EQ(isFlat(windowPicture(w), qRgb(130, 130, 130)), w == 6);
    }
    EXPECT_EQ(mainPicture(), windowPicture(6));
    EXPECT_EQ(mm.propertiesString, mm.propertiesStrings[6]);

    // The method checked before comes back; the run state is that of no search.
    EXPECT_EQ(checkedMethods(), QList<int>{2});
    expectNoSearchState();
    EXPECT_EQ(firstFileBox(), paths[0]);
    EXPECT_FALSE(montageWindowLoaded(7));
}

TEST_F(Compare, EqualScoresKeepTheFirstPass)
{
    // Montages no wider than the scoring increment have no seam to sample: all seven score
    // 0, and the first pass, "Preference Blue Focus", stays the best. Picture 1 is what the
    // 3D method takes, picture 2 what the blue preference takes.
    const QStringList paths = series()
                                  .count(2)
                                  .size({10, 10})
                                  .painter([](int k, QImage& p) {
                                      p.fill(k == 1 ? qRgb(136, 136, 100) : qRgb(0, 0, 136));
                                  })
                                  .write();
    fm().setMethodChecked(0, true);
    OnMontageWindowShown hook([](int w) {
        mainModule().propertiesString = QStringLiteral("montage of pass %1").arg(w + 1);
    });
    compare(paths[0]);

    const MainModule& mm = mainModule();
    EXPECT_EQ(mm.bestMethod, 6);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("I think the best Montage Method is 'Preference Blue Focus'."));
    EXPECT_EQ(montageWindowCaption(0), QStringLiteral("Preference Blue Focus used."));
    // The main window shows slot 0's montage, not the last pass's, and describes it.
    EXPECT_EQ(windowPicture(0).pixel(5, 5), qRgb(0, 0, 136));
    EXPECT_EQ(windowPicture(6).pixel(5, 5), qRgb(136, 136, 100));
    EXPECT_EQ(mainPicture(), windowPicture(0));
    EXPECT_EQ(mm.propertiesString, QStringLiteral("montage of pass 1"));
    EXPECT_EQ(mm.propertiesString, mm.propertiesStrings[0]);
}

// The best score of a comparison is its own: a second one, on a series whose every score is
// no lower than the first one's best, names and shows its own best method.
TEST_F(Compare, ASecondComparisonStartsItsBestAfresh)
{
    const auto tiny = [](int k, QImage& p) {
        p.fill(k == 1 ? qRgb(136, 136, 100) : qRgb(0, 0, 136));
    };
    const QStringList flat = series("flat").count(2).size({10, 10}).painter(tiny).write();
    const QStringList seamed =
        series("seamed").count(2).size({40, 40}).painter(paintMethodChunks).write();
    fm().setMethodChecked(0, true);

    compare(flat[0]);
    ASSERT_EQ(mainModule().bestMethod, 6);
    ASSERT_EQ(mainModule().bestScore, 0.0f);

    msgBoxes->clear();
    compare(seamed[0]);
    EXPECT_EQ(mainModule().bestMethod, 0);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("I think the best Montage Method is '3D Color Space Focus'."));
    EXPECT_EQ(mainPicture(), windowPicture(6));
    EXPECT_FALSE(isFlat(windowPicture(0), qRgb(130, 130, 130)));
}

TEST_F(Compare, OnlyTheFirstPassReadsTheSeries)
{
    const QStringList paths = series().count(2).size({48, 36}).write();
    fm().setMethodChecked(0, true);
    // Once the first pass has made its montage the files go: the later passes work from the
    // pictures already loaded.
    OnMontageWindowShown hook([&](int w) {
        if (w == 0)
            for (const QString& p : paths)
                QFile::remove(p);
    });
    compare(paths[0]);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_TRUE(msgBoxes->last().text.startsWith(QStringLiteral("I think the best Montage")));
    for (int w = 0; w < 7; ++w)
        EXPECT_TRUE(montageWindowVisible(w)) << w;
}

TEST_F(Compare, ASourceWindowClosedDuringAPassIsLeftOutOfTheLaterPasses)
{
    // The later passes work from the pictures the windows hold. Picture 2's window is closed
    // in the first pass, and what comes back in its place has nothing that beats picture 1's
    // grey: from then on every method's montage is picture 1 alone.
    const QStringList paths = series().count(2).size({40, 40}).painter(paintMethodChunks).write();
    fm().setMethodChecked(0, true);
    OnMontageWindowShown hook([](int w) {
        if (w == 0)
            unloadPictureWindow(2);
    });
    compare(paths[0]);
    ASSERT_EQ(msgBoxes->count(), 1);
    // Pass 1 ran before the close and took picture 2's blue chunk.
    EXPECT_FALSE(isFlat(windowPicture(0), qRgb(130, 130, 130)));
    for (int w = 1; w < 7; ++w)
        EXPECT_TRUE(isFlat(windowPicture(w), qRgb(130, 130, 130))) << w;
    // The source store holds what the window now shows, as a capture of it alone would.
    const ModulePoint& pm = pixelModule();
    PixelStore fresh(1);
    fresh.size(40, 40, 2, pm.storeByteLimit());
    fresh.captureBlock(pictureWindow(2).PictureFile->image(), 2);
    const std::size_t block = fresh.blockBytes();
    const auto stored = pm.sourcePixels().bytes().subspan(block, block);
    const auto captured = fresh.bytes().subspan(block, block);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), captured.begin()));
}

TEST_F(Compare, WindowPlaces)
{
    const QStringList paths = series().count(2).size({48, 36}).write();
    fm().setMethodChecked(0, true);
    // The labels take the main label's font size.
    QFont big = mainUsedWindow().LabelUsed->font();
    big.setPointSizeF(14);
    mainUsedWindow().LabelUsed->setFont(big);
    for (const int show : {0, 1}) {
        SCOPED_TRACE(show);
        mainModule().prefs.showOriginatingImage = static_cast<std::int16_t>(show);
        msgBoxes->clear();
        compare(paths[0]);
        ASSERT_EQ(msgBoxes->count(), 1);

        const TwipsRect mainUsed = mainUsedWindow().geometryTwips();
        const TwipsRect mainMontage = mainMontageWindow().geometryTwips();
        struct Row
        {
            int w;
            double usedLeft, usedTop, montageTop;
        };
        // Each pair 80 pixels right of and one caption bar and two dialog frames below the
        // last; each montage window that much below its originating-image window.
        const Row rows[] = {
            {0, mainUsed.left + 1 * kRight, mainUsed.top + 0 * kStep, mainUsed.top + 1 * kStep},
            {1, mainUsed.left + 2 * kRight, mainUsed.top + 1 * kStep, mainUsed.top + 2 * kStep},
            {2, mainUsed.left + 3 * kRight, mainUsed.top + 2 * kStep, mainUsed.top + 3 * kStep},
            {3, mainUsed.left + 4 * kRight, mainUsed.top + 3 * kStep, mainUsed.top + 4 * kStep},
            {4, mainUsed.left + 5 * kRight, mainUsed.top + 4 * kStep, mainUsed.top + 5 * kStep},
            {5, mainUsed.left + 6 * kRight, mainUsed.top + 5 * kStep, mainUsed.top + 6 * kStep},
            {6, mainUsed.left + 7 * kRight, mainUsed.top + 6 * kStep, mainUsed.top + 7 * kStep},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(r.w);
            const TwipsRect used = usedWindow(r.w).requestedGeometryTwips();
            EXPECT_EQ(used, (TwipsRect{r.usedLeft, r.usedTop, mainUsed.width, mainUsed.height}));
            const TwipsRect montage = montageWindow(r.w).requestedGeometryTwips();
            EXPECT_EQ(montage,
                      (TwipsRect{r.usedLeft, r.montageTop, mainMontage.width, mainMontage.height}));
            EXPECT_EQ(montageWindow(r.w).PictureFile->geometry(),
                      mainMontageWindow().PictureFile->geometry());
            EXPECT_EQ(usedWindow(r.w).LabelUsed->pos(), QPoint(4, 3));
            EXPECT_EQ(usedWindow(r.w).LabelUsed->font().pointSizeF(), 14);
            EXPECT_EQ(usedWindowVisible(r.w), show == 1);
            EXPECT_TRUE(montageWindowVisible(r.w));
        }
    }
}

TEST_F(Compare, WithNoMethodCheckedTheFirstComesBack)
{
    const QStringList paths = series().count(2).size({48, 36}).write();
    compare(paths[0]);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(checkedMethods(), QList<int>{0});
    EXPECT_TRUE(fm().isMethodChecked(0));
}

TEST_F(Compare, TheWindowMenuListsTheSevenMontages)
{
    const QStringList paths = series().count(2).size({48, 36}).write();
    fm().setMethodChecked(0, true);
    compare(paths[0]);
    QStringList listed;
    for (QAction* a : fm().mnuWindow2)
        if (isMenuVisible(a))
            listed << menuCaption(a);
    QStringList expected{mainMontageWindowCaption()};
    for (int w = 0; w < 7; ++w)
        expected << methodCaption(6 - w) + QStringLiteral(" used.");
    expected << QStringLiteral("Preview");
    EXPECT_EQ(listed, expected);
}

TEST_F(Compare, AFailingFirstPassStopsTheComparison)
{
    fm().setMethodChecked(3, true);
    fm().setMethodChecked(5, true);
    mainModule().bestMethod = 4;
    compare(pathIn(QStringLiteral("pics/none1.bmp")));

    // Only the run's own message; no method is proposed from a montage never made.
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_FALSE(msgBoxes->last().text.contains(QStringLiteral("best")));
    EXPECT_EQ(mainModule().bestMethod, 4);
    EXPECT_EQ(checkedMethods(), (QList<int>{3, 5}));
    EXPECT_EQ(mainModule().montagePass, 0);
    EXPECT_EQ(pointer(), Pointer::Default);
    EXPECT_FALSE(BusyGuard::isBusy());
    for (int w = 0; w < 7; ++w)
        EXPECT_FALSE(montageWindowLoaded(w)) << w;
}

TEST_F(Compare, ALaterFailingPassStopsThere)
{
    const QStringList paths = series().count(2).size({48, 36}).write();
    fm().setMethodChecked(1, true);
    // After the second pass the montage window's picture is gone, so the third pass's
    // capture fails and reports it.
    OnMontageWindowShown hook([](int w) {
        if (w == 1)
            mainMontageWindow().PictureFile->resize(0, 0);
    });
    compare(paths[0]);

    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Nobody's Perfect"));
    EXPECT_TRUE(montageWindowLoaded(0));
    EXPECT_TRUE(montageWindowLoaded(1));
    for (int w = 2; w < 7; ++w)
        EXPECT_FALSE(montageWindowLoaded(w)) << w;
    EXPECT_EQ(checkedMethods(), QList<int>{1});
    EXPECT_EQ(mainModule().montagePass, 0);
    EXPECT_EQ(pointer(), Pointer::Default);
}

TEST_F(Compare, TheProgramEndingMidwayLeavesNoSearchState)
{
    const QStringList paths = series().count(2).size({48, 36}).write();
    fm().setMethodChecked(0, true);
    OnMontageWindowShown hook([](int w) {
        if (w == 2)
            setProgramEnding(true);
    });
    setFirstFile(paths[0]);
    EXPECT_THROW(fm().mnuAllMethods_Click(), ProgramEnding);
    setProgramEnding(false);
    EXPECT_EQ(mainModule().montagePass, 0);
    EXPECT_FALSE(mainModule().evaluating);
    EXPECT_EQ(pointer(), Pointer::Default);
    EXPECT_FALSE(BusyGuard::isBusy());
    EXPECT_TRUE(msgBoxes->empty());
}

// The colour of store slot `slot` at picture pixel (x, r), r counted from the top.
QRgb storePixel(int slot, int x, int r)
{
    const ModulePoint& pm = pixelModule();
    const int y = pm.montagePixels().maxY() - r;
    return qRgb(pm.PointRed(x, y, slot), pm.PointGreen(x, y, slot), pm.PointBlue(x, y, slot));
}

TEST_F(Compare, CapturingTheMethodWindowsTakesOnlyFilledOnes)
{
    const QStringList paths = series().count(2).size({48, 36}).write();
    fm().setMethodChecked(0, true);
    setFirstFile(paths[0]);
    ASSERT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed);
    const QRgb montage = mainPicture().pixel(5, 5);
    ASSERT_EQ(storePixel(100, 5, 5), montage);

    // No comparison yet: no window is made, the main montage stays in slot 100.
    LoadPixels(1);
    for (int w = 0; w < 7; ++w)
        EXPECT_FALSE(montageWindowLoaded(w)) << w;
    EXPECT_EQ(storePixel(100, 5, 5), montage);

    // After a comparison each window's own montage goes into its slot; a window the user
    // closed is not brought back.
    compare(paths[0]);
    montageWindow(3).mnuClose->trigger();
    ASSERT_FALSE(montageWindowLoaded(3));
    LoadPixels(1);
    EXPECT_FALSE(montageWindowLoaded(3));
    for (int w : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ(storePixel(100 + w, 5, 5), windowPicture(w).pixel(5, 5)) << w;
}

TEST_F(Compare, TheMenuItemRunsIt)
{
    const QStringList paths = series().count(2).size({48, 36}).write();
    setFirstFile(paths[0]);
    ASSERT_TRUE(user().trigger(QStringLiteral("mnuAllMethods")));
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_TRUE(msgBoxes->last().text.startsWith(QStringLiteral("I think the best Montage")));
    EXPECT_TRUE(montageWindowVisible(6));
}

} // namespace
