// The increment searches behind the hidden items: which increments they try, the best they
// keep, their final run and messages, Cancel, and the ways a search stops.
#include "platform/forms/busyguard.h"
#include "platform/forms/doevents.h"
#include "platform/forms/pointer.h"
#include "tests/shell/search_fixture.h"

#include <QLineEdit>

namespace {

const QString kQuestion = QStringLiteral(
    "I am about to examine all the Montage creation Methods, with a range of increments, to "
    "determine which I think looks best.   This may take a considerable time.   Do you want to "
    "continue? ");

// Picture 1 is a mid grey in alternate columns of two shades a step apart, so a montage taken
// from it alone always shows its column jumps across the seams; every method but the linear
// one takes it everywhere. Picture 2 is a dark grey with dots, every 30 pixels along both
// axes of the chunk grid, of the grey the linear method likes best: with increment 30 every
// chunk's sample point is a dot, the whole montage comes from picture 2, and the dots lie off
// the seam samples. So the best is the linear method at increment 30, with a score of 0.
void paintDots(int k, QImage& picture)
{
    const int h = picture.height();
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < picture.width(); ++x) {
            const int b = h - 1 - r; // rows counted up from the bottom, as the grid does
            if (k == 1)
                picture.setPixel(x, r, x % 2 ? qRgb(136, 136, 135) : qRgb(136, 136, 136));
            else
                picture.setPixel(
                    x, r, x % 30 == 0 && b % 30 == 0 ? qRgb(127, 127, 127) : qRgb(50, 50, 50));
        }
}

class Search : public SearchFixture
{
protected:
    void SetUp() override
    {
        SearchFixture::SetUp();
        // An increment no search writes, so every write shows.
        fm().TextIncrement->setText(QStringLiteral("7"));
        QObject::connect(fm().TextIncrement, &QLineEdit::textChanged,
                         [this](const QString& t) { writes << t; });
    }

    // A montage of the series, as the searches start from one; nothing recorded.
    void createFrom(const QStringList& paths, int method)
    {
        setFirstFile(paths[0]);
        fm().setMethodChecked(method, true);
        ASSERT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed);
        fm().TextIncrement->setText(QStringLiteral("7"));
        msgBoxes->clear();
        writes.clear();
    }

    QStringList flat(int w, int h = 8) { return series().count(2).size({w, h}).write(); }

    static QStringList steps(int from, int to)
    {
        QStringList out;
        for (int inc = from; inc <= to; inc += 10)
            out << QString::number(inc);
        return out;
    }

    QStringList writes;
};

TEST_F(Search, IncrementsTriedByMontageWidth)
{
    struct Case
    {
        int width;
        QStringList writes; // the increments run, then the final run's
        bool message;
    };
    // A flat series scores 0 at every increment: the smallest stays the best.
    const Case cases[] = {
        {56, {}, false},
        {57, {"10"}, false},
        {116, {"10"}, false},
        {117, {"10", "20", "10"}, true},
        {1200, steps(10, 200) << "10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        createFrom(flat(c.width), 0);
        mainModule().bestScore = 5;
        mainModule().bestIncrement = 70;
        fm().mnuEvaluate_Click();
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(fm().TextIncrement->text(), c.writes.isEmpty() ? "7" : "10");
        if (c.message) {
            ASSERT_EQ(msgBoxes->count(), 1);
            EXPECT_EQ(msgBoxes->last().text,
                      QStringLiteral("I think the best increment for this '3D Color Space Focus' "
                                     "Montage Method is  10."));
            EXPECT_EQ(msgBoxes->last().title, QStringLiteral("well done!"));
            EXPECT_EQ(msgBoxes->last().flags, vbExclamation | vbOKOnly);
        } else {
            EXPECT_TRUE(msgBoxes->empty());
        }
        EXPECT_EQ(mainModule().bestIncrement, c.writes.isEmpty() ? 0 : 10);
        EXPECT_EQ(mainModule().bestScore, c.writes.isEmpty() ? 32000.0f : 0.0f);
        EXPECT_EQ(checkedMethods(), QList<int>{0});
        expectNoSearchState();
    }
}

TEST_F(Search, TheBestIncrementIsRemadeAndNamed)
{
    const QStringList paths = series().count(2).size({180, 120}).painter(paintDots).write();
    createFrom(paths, 3);
    fm().mnuEvaluate_Click();
    // 10, 20 and 30 tried; the final run's 30 is no change of the box.
    EXPECT_EQ(writes, (QStringList{"10", "20", "30"}));
    EXPECT_EQ(mainModule().bestIncrement, 30);
    EXPECT_EQ(mainModule().bestScore, 0.0f);
    EXPECT_EQ(mainModule().bestMethod, 3);
    EXPECT_EQ(mainModule().incrementSize, 30);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(
        msgBoxes->last().text,
        QStringLiteral(
            "I think the best increment for this 'Linear Color Focus' Montage Method is  30."));
    EXPECT_EQ(fm().TextIncrement->text(), QStringLiteral("30"));
    EXPECT_EQ(checkedMethods(), QList<int>{3});
    // The main window shows the montage of increment 30: picture 2's dark grey.
    EXPECT_EQ(mainMontageWindow().PictureFile->image().pixel(15, 15), qRgb(50, 50, 50));
    expectNoSearchState();
}

TEST_F(Search, NoPictureSizeCheckWhileEvaluating)
{
    const QStringList paths =
        series().count(2).size({60, 40}).sizeOf(2, {64, 40}).painter(paintDots).write();
    setFirstFile(paths[0]);
    fm().setMethodChecked(0, true);
    fm().CommandGo_Click();
    ASSERT_EQ(msgBoxes->count(), 1); // the size message of a single run
    msgBoxes->clear();
    writes.clear();
    fm().mnuEvaluate_Click();
    EXPECT_EQ(writes, QStringList{"10"});
    EXPECT_TRUE(msgBoxes->empty());
}

TEST_F(Search, AllMethodsFindTheBestOfBoth)
{
    const QStringList paths = series().count(2).size({180, 120}).painter(paintDots).write();
    createFrom(paths, 0);
    fm().setMethodChecked(5, true);
    fm().mnuEvaluateAll_Click();

    ASSERT_EQ(msgBoxes->count(), 2);
    EXPECT_EQ(msgBoxes->records()[0].text, kQuestion);
    EXPECT_EQ(msgBoxes->records()[0].title,
              QStringLiteral("It's all automatic, but the time depends on your computer speed."));
    EXPECT_EQ(msgBoxes->records()[0].flags, vbOKCancel | vbQuestion);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("I think the best Montage Method is  'Linear "
                             "Color Focus'  used with an increment of  30."));
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("well done!"));
    EXPECT_EQ(msgBoxes->last().flags, vbExclamation | vbOKOnly);
    // Three increments for each of the seven methods, then the best.
    QStringList expected;
    for (int pass = 1; pass <= 7; ++pass)
        expected << "10"
                 << "20"
                 << "30";
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(mainModule().bestMethod, 3);
    EXPECT_EQ(mainModule().bestIncrement, 30);
    EXPECT_EQ(checkedMethods(), QList<int>{3});
    EXPECT_EQ(fm().TextIncrement->text(), QStringLiteral("30"));
    EXPECT_EQ(mainMontageWindow().PictureFile->image().pixel(15, 15), qRgb(50, 50, 50));
    expectNoSearchState();
}

// The search over all methods starts its best afresh: after one on a flat series (every score
// 0), one on the dotted series finds its own best, whose score is no lower.
TEST_F(Search, ASecondSearchOverAllMethodsStartsItsBestAfresh)
{
    createFrom(flat(117), 0);
    fm().mnuEvaluateAll_Click();
    ASSERT_EQ(mainModule().bestScore, 0.0f);
    ASSERT_EQ(mainModule().bestMethod, 6);

    const QStringList dots = series("dots").count(2).size({180, 120}).painter(paintDots).write();
    createFrom(dots, 0);
    fm().mnuEvaluateAll_Click();
    ASSERT_EQ(msgBoxes->count(), 2);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("I think the best Montage Method is  'Linear "
                             "Color Focus'  used with an increment of  30."));
    EXPECT_EQ(mainModule().bestMethod, 3);
    EXPECT_EQ(mainModule().bestIncrement, 30);
    EXPECT_EQ(checkedMethods(), QList<int>{3});
}

TEST_F(Search, AllMethodsTiesKeepTheEarlierPass)
{
    createFrom(flat(117), 2);
    fm().mnuEvaluateAll_Click();
    ASSERT_EQ(msgBoxes->count(), 2);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("I think the best Montage Method is  'Preference "
                             "Blue Focus'  used with an increment of  10."));
    QStringList expected;
    for (int pass = 1; pass <= 7; ++pass)
        expected << "10"
                 << "20";
    expected << "10";
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(checkedMethods(), QList<int>{6});
    expectNoSearchState();
}

TEST_F(Search, AllMethodsFinalRunChecksThePictureSizes)
{
    const QStringList paths = series().count(2).size({60, 40}).sizeOf(2, {64, 40}).write();
    createFrom(paths, 0);
    fm().mnuEvaluateAll_Click();
    // The question, one size message from the final full run, the result.
    ASSERT_EQ(msgBoxes->count(), 3);
    EXPECT_EQ(msgBoxes->records()[1].icon(), vbCritical);
    EXPECT_TRUE(msgBoxes->last().text.startsWith(QStringLiteral("I think the best Montage")));
}

TEST_F(Search, CancelChangesNothing)
{
    createFrom(flat(117), 4);
    mainModule().bestScore = 12.5f;
    mainModule().bestIncrement = 40;
    mainModule().bestMethod = 1;
    msgBoxes->answer(vbCancel);
    fm().mnuEvaluateAll_Click();
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, kQuestion);
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_EQ(mainModule().bestScore, 12.5f);
    EXPECT_EQ(mainModule().bestIncrement, 40);
    EXPECT_EQ(mainModule().bestMethod, 1);
    EXPECT_EQ(checkedMethods(), QList<int>{4});
    expectNoSearchState();
}

TEST_F(Search, AllMethodsOnANarrowMontageMakeNothing)
{
    createFrom(flat(56), 4);
    fm().mnuEvaluateAll_Click();
    // The question only: no increment fits, so there is no best to make or name.
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_EQ(checkedMethods(), QList<int>{4});
    EXPECT_EQ(fm().TextIncrement->text(), QStringLiteral("7"));
    expectNoSearchState();
}

TEST_F(Search, AFailingRunStopsTheSearch)
{
    struct Case
    {
        const char* what;
        bool all;
    };
    for (const Case c : {Case{"on its own", false}, Case{"all methods", true}}) {
        SCOPED_TRACE(c.what);
        createFrom(flat(130, 8), 2);
        fm().setMethodChecked(5, true);
        mainModule().bestMethod = 1;
        // The series is gone: the first run, which reloads it, ends with its own message.
        setFirstFile(pathIn(QStringLiteral("pics/gone1.bmp")));
        if (c.all)
            fm().mnuEvaluateAll_Click();
        else
            fm().mnuEvaluate_Click();
        const int question = c.all ? 1 : 0;
        ASSERT_EQ(msgBoxes->count(), question + 1);
        EXPECT_FALSE(msgBoxes->last().text.contains(QStringLiteral("best")));
        EXPECT_EQ(writes, QStringList{"10"} << "7");
        EXPECT_EQ(fm().TextIncrement->text(), QStringLiteral("7"));
        EXPECT_EQ(checkedMethods(), (QList<int>{2, 5}));
        EXPECT_EQ(mainModule().bestMethod, 1);
        expectNoSearchState();
        fm().setMethodChecked(5, false);
    }
}

TEST_F(Search, ALaterFailingRunStopsTooAndTheStateComesBack)
{
    createFrom(flat(130, 8), 2);
    // Before the second run the montage window's picture is gone: its capture fails.
    QObject::connect(fm().TextIncrement, &QLineEdit::textChanged, [](const QString& t) {
        if (t == QStringLiteral("20"))
            mainMontageWindow().PictureFile->resize(0, 0);
    });
    fm().mnuEvaluate_Click();
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Nobody's Perfect"));
    EXPECT_EQ(writes, (QStringList{"10", "20", "7"}));
    expectNoSearchState();
}

TEST_F(Search, TheProgramEndingMidwayLeavesNoSearchState)
{
    createFrom(flat(130, 8), 2);
    QObject::connect(fm().TextIncrement, &QLineEdit::textChanged, [](const QString& t) {
        if (t == QStringLiteral("20"))
            setProgramEnding(true);
    });
    EXPECT_THROW(fm().mnuEvaluate_Click(), ProgramEnding);
    setProgramEnding(false);
    EXPECT_TRUE(msgBoxes->empty());
    expectNoSearchState();
}

} // namespace
