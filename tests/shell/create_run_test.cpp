// "Create Image" through the main window: the montage it makes, the three kinds of run,
// its messages and failures by stage, and where it puts its windows.
#include "engine/chunkmontage.h"
#include "engine/modulepoint.h"
#include "platform/forms/busyguard.h"
#include "platform/forms/doevents.h"
#include "platform/forms/menus.h"
#include "platform/forms/pointer.h"
#include "platform/forms/screeninfo.h"
#include "shell/modulepoint_windows.h"
#include "shell/settingskeys.h"
#include "tests/shell/create_run_fixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace {

TEST_F(CreateRun, EachRegionComesFromItsBestExposure)
{
    for (const char* ext : {".bmp", ".jpg", ".gif"}) {
        SCOPED_TRACE(ext);
        const QString e = QString::fromLatin1(ext);
        const QStringList paths = regions(3, {60, 40}, e, QStringLiteral("regions") + e);
        ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed) << texts().join(u'\n').toStdString();
        EXPECT_TRUE(msgBoxes->empty());
        EXPECT_TRUE(mainMontageWindowVisible());
        EXPECT_EQ(montageBox().size(), QSize(60, 40));
        const int tolerance = e == QStringLiteral(".jpg") ? 8 : 0;
        for (int k = 1; k <= 3; ++k)
            for (int y : {0, 20, 39}) {
                SCOPED_TRACE(k * 100 + y);
                EXPECT_NEAR(montageGrey((k - 1) * kStrip + 10, y), stripGrey(k), tolerance);
            }
    }
}

TEST_F(CreateRun, SingleRunWrapsUp)
{
    const QStringList paths = regions(3, {60, 40});
    mainModule().prefs.showOriginatingImage = 1;
    const QString typed = paths[0];
    ASSERT_EQ(create(typed), MontageRunEnd::Completed);
    EXPECT_EQ(mainMontageWindowCaption(), QStringLiteral("Montage in focus image from ") + typed);
    EXPECT_EQ(firstFileBox(), typed);
    EXPECT_EQ(settings().read(QString::fromLatin1(SettingsKeys::kFirstFile)), typed);
    EXPECT_EQ(pointer(), Pointer::Default);
    EXPECT_TRUE(previewWindowVisible());
    EXPECT_TRUE(mainUsedWindowVisible());
    EXPECT_EQ(mainUsedWindow().LabelUsed->text(), QString());
    EXPECT_EQ(mainModule().incrementSize, 10);
    // The Window menu lists the montage and the preview.
    EXPECT_EQ(menuCaption(fm().mnuWindow2[0]), mainMontageWindowCaption());
    EXPECT_FALSE(BusyGuard::isBusy());
}

TEST_F(CreateRun, MakeTheMontageRunsIt)
{
    const QStringList paths = regions(2, {40, 40});
    setFirstFile(paths[0]);
    ASSERT_TRUE(user().trigger(QStringLiteral("mnuMakeMontage")));
    EXPECT_TRUE(mainMontageWindowVisible());
    EXPECT_EQ(montageGrey(25, 5), stripGrey(2));
}

TEST_F(CreateRun, IncrementTable)
{
    struct Case
    {
        const char* box;
        const char* after;
        int increment;
    } cases[] = {{"0.4", "1", 1},   {"letters", "10", 10}, {"", "10", 10},  {"2.5", "2.5", 2},
                 {"3.5", "3.5", 4}, {"-3", "1", 1},        {"20", "20", 20}};
    const QStringList paths = regions(2, {40, 40});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        fm().TextIncrement->setText(QString::fromLatin1(c.box));
        EXPECT_EQ(create(paths[0]), MontageRunEnd::Completed);
        EXPECT_EQ(fm().TextIncrement->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(mainModule().incrementSize, c.increment);
    }
    EXPECT_TRUE(msgBoxes->empty());

    // Beyond 16 bits: the generic message at stage 550, and the run still restores the box.
    fm().TextIncrement->setText(QStringLiteral("99999"));
    EXPECT_EQ(create(paths[0]), MontageRunEnd::Failed);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, QStringLiteral("error 6 (Overflow) at line 550 of CommandGo"));
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Nobody's Perfect"));
    EXPECT_EQ(firstFileBox(), paths[0]);
    EXPECT_EQ(pointer(), Pointer::Default);
}

TEST_F(CreateRun, SeriesLimitAndGap)
{
    const QStringList many = series(QStringLiteral("many")).count(31).size({8, 8}).write();
    EXPECT_EQ(create(many[0]), MontageRunEnd::Completed);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("I can only cope with  30 pictures, so I will use the first ones."));
    EXPECT_EQ(mainModule().imageCount, 30);
    EXPECT_EQ(pixelModule().sourcePixels().maxSlot(), 30);

    msgBoxes->clear();
    const QStringList thirty = series(QStringLiteral("thirty")).count(30).size({8, 8}).write();
    EXPECT_EQ(create(thirty[0]), MontageRunEnd::Completed);
    EXPECT_TRUE(msgBoxes->empty());
    EXPECT_EQ(mainModule().imageCount, 30);

    msgBoxes->clear();
    const QStringList gap = series(QStringLiteral("gap")).count(5).gap(4).size({8, 8}).write();
    EXPECT_EQ(create(gap[0]), MontageRunEnd::Completed);
    EXPECT_TRUE(msgBoxes->empty());
    EXPECT_EQ(mainModule().imageCount, 3);
}

TEST_F(CreateRun, UnreadablePictureTwoMakesNoMontage)
{
    const QStringList paths =
        series().count(3).broken(2, SeriesMaker::Breakage::HeaderOnly).write();
    const QString typed = paths[0];
    EXPECT_EQ(create(typed), MontageRunEnd::EndedWithMessage);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("This is not a valid picture file that I can read."));
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Try a different format"));
    EXPECT_FALSE(mainMontageWindowVisible());
    EXPECT_FALSE(pictureWindowVisible(1));
    EXPECT_EQ(firstFileBox(), typed);
    EXPECT_EQ(pointer(), Pointer::Default);
}

TEST_F(CreateRun, NamingAndMissingFileEndTheCommand)
{
    const QString noNumber = pathIn(QStringLiteral("pics")) + QStringLiteral("/shot.bmp");
    EXPECT_EQ(create(noNumber), MontageRunEnd::EndedWithMessage);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("You must have a number as the last letter in the file name,  eg "
                             "c:\\thisdirectory\\myfile1.bmp, or c:\\myotherfile6"));
    EXPECT_EQ(msgBoxes->last().icon(), vbCritical);

    msgBoxes->clear();
    const QString missing = pathIn(QStringLiteral("pics")) + QStringLiteral("/gone1");
    const QString completed = missing + QStringLiteral(".bmp");
    fm().setRecentFileCaption(2, completed);
    store(SettingsKeys::recentFileKey(2), completed);
    mainModule().silentLoad = true; // not read by the run
    EXPECT_EQ(create(missing), MontageRunEnd::EndedWithMessage);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, QStringLiteral("So very sorry, but I can't find that file."));
    EXPECT_EQ(msgBoxes->last().icon(), vbExclamation);
    EXPECT_EQ(fm().recentFileCaption(2), QString());
    EXPECT_EQ(settings().read(SettingsKeys::recentFileKey(2)), QString());
    // Ended before the final stage: the box keeps the completed name.
    EXPECT_EQ(firstFileBox(), completed);
    EXPECT_EQ(pointer(), Pointer::Default);
}

// A folder, a pipe or a device under the first name is no picture file that can be found:
// the missing-file message, and no internal error at the capture.
TEST_F(CreateRun, SpecialFileAsTheFirstFileCannotBeFound)
{
    for (const SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(specialFileName(kind));
        msgBoxes->clear();
        const QString first =
            makeSpecialFile(kind, QStringLiteral("special%1/pic1.bmp").arg(static_cast<int>(kind)));
        EXPECT_EQ(create(first), MontageRunEnd::EndedWithMessage);
        ASSERT_EQ(msgBoxes->count(), 1);
        EXPECT_EQ(msgBoxes->last().text,
                  QStringLiteral("So very sorry, but I can't find that file."));
        EXPECT_EQ(msgBoxes->last().icon(), vbExclamation);
        EXPECT_EQ(mainModule().imageCount, 0);
        EXPECT_FALSE(mainMontageWindowVisible());
        EXPECT_EQ(pointer(), Pointer::Default);
    }
}

TEST_F(CreateRun, LaterPassKeepsSeriesAndSize)
{
    const QStringList paths = regions(3, {60, 40});
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    const QString caption2 = pictureWindowCaption(2);
    const TwipsRect placed = pictureWindow(2).requestedGeometryTwips();
    const int requests = pictureWindow(2).requestCount();

    mainModule().montagePass = 2;
    fm().setMethodChecked(0, false);
    fm().setMethodChecked(1, true); // absolute colour difference: grey scores 0 everywhere
    setFirstFile(pathIn(QStringLiteral("nowhere")) + QStringLiteral("/x1.bmp"));
    EXPECT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed);
    mainModule().montagePass = 0;
    EXPECT_TRUE(msgBoxes->empty());
    EXPECT_EQ(mainModule().imageCount, 3);
    EXPECT_EQ(pictureWindowCaption(2), caption2);
    EXPECT_EQ(pictureWindow(2).requestedGeometryTwips(), placed);
    EXPECT_EQ(pictureWindow(2).requestCount(), requests);
    EXPECT_EQ(montageBox().size(), QSize(60, 40));
    // Every chunk ties at 0, so picture 1 gives all of them: its strip, black elsewhere.
    EXPECT_EQ(montageGrey(5, 5), stripGrey(1));
    EXPECT_EQ(montageGrey(45, 5), 0);
}

TEST_F(CreateRun, ProjectPassArrangesWithoutComputing)
{
    const QStringList paths = regions(2, {40, 40});
    mainModule().projectLoading = true;
    EXPECT_EQ(create(paths[0]), MontageRunEnd::Completed);
    EXPECT_FALSE(mainModule().projectLoading);
    EXPECT_EQ(mainModule().imageCount, 2);
    EXPECT_TRUE(pictureWindowVisible(2));
    EXPECT_TRUE(mainMontageWindowVisible());
    EXPECT_FALSE(previewWindowLoaded());
    // Nothing was painted: the montage is the cleared picture.
    EXPECT_EQ(montageBox().image().pixel(25, 5), montageBox().image().pixel(5, 5));

    // A project pass whose first file is gone clears the flag too.
    msgBoxes->clear();
    mainModule().projectLoading = true;
    EXPECT_EQ(create(pathIn(QStringLiteral("pics")) + QStringLiteral("/gone1.bmp")),
              MontageRunEnd::EndedWithMessage);
    EXPECT_FALSE(mainModule().projectLoading);
    EXPECT_EQ(create(paths[0]), MontageRunEnd::Completed);
    EXPECT_TRUE(previewWindowVisible());
}

TEST_F(CreateRun, NoMethodCheckedTakesPictureOne)
{
    const QStringList paths = regions(3, {60, 40});
    fm().setMethodChecked(0, false);
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    EXPECT_EQ(montageGrey(5, 5), stripGrey(1));
    EXPECT_EQ(montageGrey(25, 5), 0);
    EXPECT_EQ(montageGrey(45, 35), 0);
}

TEST_F(CreateRun, IgnoredPictureNeverWins)
{
    const QStringList paths = regions(3, {60, 40});
    setFirstFile(paths[0]); // the box keeps this text, so the mark stays
    fm().setIgnoreChecked(1, true);
    ASSERT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed);
    EXPECT_TRUE(fm().isIgnoreChecked(1));
    EXPECT_EQ(montageGrey(25, 5), 0); // strip 2 from picture 1 or 3: black
    EXPECT_EQ(montageGrey(45, 5), stripGrey(3));
}

TEST_F(CreateRun, GridReachesEveryRowOfAnUnalignedHeight)
{
    // 477 rows lie above 3 rows of store padding; with increment 9 the grid starts on the
    // picture's bottom row, so the top and bottom rows both get their strip.
    const QStringList paths = regions(2, {40, 477});
    fm().TextIncrement->setText(QStringLiteral("9"));
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    for (int y : {0, 1, 2, 3, 250, 473, 474, 475, 476}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(montageGrey(5, y), stripGrey(1));
        EXPECT_EQ(montageGrey(30, y), stripGrey(2)); // the chunk of columns 27 to 35
    }
}

TEST_F(CreateRun, PreviewFillsBandRowsFromTheBottom)
{
    const QStringList paths = regions(2, {200, 200});
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    const PixelStore& preview = pixelModule().previewPixels();
    ASSERT_EQ(preview.maxY(), 155);
    // Bands start on store rows 0, 10, .., 190; each fills preview row y0 x 155 / 199 rounded.
    const std::vector<int> rows{0,  8,  16, 23,  31,  39,  47,  55,  62,  70,
                                78, 86, 93, 101, 109, 117, 125, 132, 140, 148};
    // Preview column 5 shows montage column ~6, in picture 1's strip: filled rows are grey,
    // the others keep the cleared preview (0xE0E0E0).
    for (int y = 0; y <= 155; ++y) {
        const bool filled = std::find(rows.begin(), rows.end(), y) != rows.end();
        SCOPED_TRACE(y);
        EXPECT_EQ(preview.channel(2, 5, y, 0), filled ? stripGrey(1) : 0xE0);
    }
}

TEST_F(CreateRun, WindowsTakeTheirPlaces)
{
    const QStringList paths = regions(2, {60, 40});
    mainModule().prefs.showOriginatingImage = 0;
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    const MainModule& mm = mainModule();
    const double tpp = 15;
    const TwipsRect m = mainMontageWindow().requestedGeometryTwips();
    const double width = (2 * mm.frameHeight + 60) * tpp;
    EXPECT_EQ(m.width, width);
    EXPECT_EQ(m.height, (mm.captionHeight + 40 + 2 * mm.dlgFrameHeight) * tpp);
    EXPECT_EQ(m.left, screenInfo().widthTwips() - width - mm.frameHeight * tpp);
    EXPECT_EQ(m.top,
              (fm().CommandGo->y() + fm().CommandGo->height() + mm.captionHeight + mm.menuHeight) *
                  tpp);

    // Hidden, but placed and sized: one cell of "3" per chunk.
    EXPECT_FALSE(mainUsedWindowVisible());
    const TwipsRect u = mainUsedWindow().requestedGeometryTwips();
    const QFontMetrics fmUsed(mainUsedWindow().font());
    EXPECT_EQ(u.left, 0);
    EXPECT_EQ(u.top, (mm.captionHeight + mm.menuHeight + fm().textFileName->height()) * tpp);
    EXPECT_DOUBLE_EQ(u.width, ((60.0 / 10 + 1) * fmUsed.horizontalAdvance(QStringLiteral("3")) +
                               4.0 * mm.frameHeight) *
                                  tpp);

    const TwipsRect s2 = pictureWindow(2).requestedGeometryTwips();
    EXPECT_EQ(s2.left, 20 * tpp);
    EXPECT_EQ(s2.width, width);
}

// --- offsets and display area ----------------------------------------------------------------

class CreateRunOffsets : public CreateRun
{
protected:
    // Markers of pictures 1 to 3 centred on (100, 50), (104, 50), (97, 53).
    void placeMarkers()
    {
        const int xs[] = {100, 104, 97};
        const int ys[] = {50, 50, 53};
        for (int k = 1; k <= 3; ++k)
            pictureWindow(k).Shape1[0]->move(static_cast<float>(xs[k - 1] - 13),
                                             static_cast<float>(ys[k - 1] - 13));
    }
    void chooseArea(QAction* item)
    {
        fm().setChecked(fm().mnuAddOffsets, true);
        for (QAction* a :
             {fm().mnuActivateOffsetsMin, fm().mnuActivateOffsetsMax, fm().mnuActivateOffsetsSame})
            fm().setChecked(a, a == item);
    }
};

TEST_F(CreateRunOffsets, WorkedExampleForTheThreeAreas)
{
    const QStringList paths = series().count(3).size({640, 480}).write();
    struct Case
    {
        const char* name;
        int item; // 0 min, 1 max, 2 same
        QSize size;
        int originX, originY;
    } cases[] = {{"minimum", 0, {632, 476}, 97, 50},
                 {"maximum", 1, {648, 484}, 104, 53},
                 {"same", 2, {640, 480}, 97, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(paths[0]);
        placeMarkers();
        QAction* items[] = {fm().mnuActivateOffsetsMin, fm().mnuActivateOffsetsMax,
                            fm().mnuActivateOffsetsSame};
        chooseArea(items[c.item]);
        ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
        const MainModule& mm = mainModule();
        EXPECT_EQ(QSize(int(mm.montageWidth), int(mm.montageHeight)), c.size);
        EXPECT_EQ(montageBox().size(), c.size);
        EXPECT_EQ(mm.offsets.originX, c.originX);
        EXPECT_EQ(mm.offsets.originY, c.originY);
        EXPECT_EQ(mm.offsets.imageOffsets[2][0], 104);
        EXPECT_EQ(mm.offsets.imageOffsets[3][1], 53);
        EXPECT_EQ(pixelModule().montagePixels().maxX() + 1, c.size.width());
        if (c.item != 2) {
            // Placed again: 2 x frameHeight further right than the first placement.
            const TwipsRect r = mainMontageWindow().requestedGeometryTwips();
            EXPECT_DOUBLE_EQ(
                r.left, (screenInfo().widthTwips() / 15 - c.size.width() - mm.frameHeight) * 15);
        }
    }
}

TEST_F(CreateRunOffsets, LaterPassWithMinimumKeepsTheFirstSize)
{
    const QStringList paths = series().count(3).size({640, 480}).write();
    load(paths[0]);
    placeMarkers();
    chooseArea(fm().mnuActivateOffsetsMin);
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    ASSERT_EQ(montageBox().size(), QSize(632, 476));

    // The user moves picture 2's marker between passes: the extremes follow, the size stays,
    // and the window is placed again with that size.
    pictureWindow(2).Shape1[0]->move(120 - 13, 50 - 13);
    const int requests = mainMontageWindow().requestCount();
    mainModule().montagePass = 2;
    EXPECT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed);
    mainModule().montagePass = 0;
    const MainModule& mm = mainModule();
    EXPECT_EQ(mm.offsets.maxOffsetX, 120);
    EXPECT_EQ(QSize(int(mm.montageWidth), int(mm.montageHeight)), QSize(632, 476));
    EXPECT_EQ(montageBox().size(), QSize(632, 476));
    EXPECT_GT(mainMontageWindow().requestCount(), requests);
    EXPECT_DOUBLE_EQ(mainMontageWindow().requestedGeometryTwips().left,
                     (screenInfo().widthTwips() / 15 - 632 - mm.frameHeight) * 15);
}

TEST_F(CreateRunOffsets, CircleCentreRoundsHalvesToEven)
{
    const QStringList paths = series().count(2).size({64, 48}).write();
    load(paths[0]);
    pictureWindow(1).Shape1[0]->move(9.5f, 10.5f); // centre 22.5, 23.5
    pictureWindow(2).Shape1[0]->move(10.5f, 9.5f); // centre 23.5, 22.5
    chooseArea(fm().mnuActivateOffsetsSame);
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    const MainModule& mm = mainModule();
    EXPECT_EQ(mm.offsets.imageOffsets[1][0], 22);
    EXPECT_EQ(mm.offsets.imageOffsets[1][1], 24);
    EXPECT_EQ(mm.offsets.imageOffsets[2][0], 24);
    EXPECT_EQ(mm.offsets.imageOffsets[2][1], 22);
}

TEST_F(CreateRunOffsets, MaximumAreaLeavesUncoveredPixelsCleared)
{
    const QStringList paths = regions(2, {40, 40});
    load(paths[0]);
    pictureWindow(1).Shape1[0]->move(7, 7);  // centre (20, 20)
    pictureWindow(2).Shape1[0]->move(17, 7); // centre (30, 20): 10 columns further right
    chooseArea(fm().mnuActivateOffsetsMax);
    ASSERT_EQ(create(paths[0]), MontageRunEnd::Completed);
    EXPECT_EQ(montageBox().size(), QSize(52, 40)); // Q(40 + 10 + 3), Q(40 + 0 + 3)
    // Picture 2 maps montage column x to its own column x, picture 1 to x - 10. Columns 50
    // and 51 lie past both pictures: every score there reads black, picture 1 wins the tie,
    // and nothing of it can be copied, so they keep the cleared montage.
    const std::int32_t back = montageBox().backColor();
    const QRgb cleared = qRgb(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF);
    EXPECT_EQ(montageBox().image().pixel(51, 20), cleared);
    EXPECT_EQ(montageBox().image().pixel(50, 0), cleared);
    // Picture 1's strip lands 10 columns right, picture 2's strip stays where it was.
    EXPECT_EQ(montageGrey(15, 20), stripGrey(1));
    EXPECT_EQ(montageGrey(35, 20), stripGrey(2));
}

TEST_F(CreateRunOffsets, MinimumAreaWithNoImageShowsItsMessage)
{
    const QStringList paths = series().count(2).size({64, 48}).write();
    load(paths[0]);
    pictureWindow(1).Shape1[0]->move(0, 0);
    pictureWindow(2).Shape1[0]->move(300, 0); // 300 columns apart: nothing left in common
    chooseArea(fm().mnuActivateOffsetsMin);
    EXPECT_EQ(create(paths[0]), MontageRunEnd::EndedWithMessage);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Change the area from the 'minimum'."));
    EXPECT_FALSE(mainMontageWindowVisible());
    EXPECT_EQ(pointer(), Pointer::Default);
}

TEST_F(CreateRunOffsets, EveryPictureIgnoredRunsTheNoneCase)
{
    const QStringList paths = series().count(2).size({64, 48}).write();
    load(paths[0]);
    placeMarkers();
    chooseArea(fm().mnuActivateOffsetsMin);
    fm().setIgnoreChecked(0, true);
    fm().setIgnoreChecked(1, true);
    ASSERT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed);
    EXPECT_EQ(montageBox().size(), QSize(64, 48));
    EXPECT_EQ(mainModule().offsets.originX, 0);
    EXPECT_EQ(mainModule().offsets.originY, 0);
}

// --- guards ------------------------------------------------------------------------------------

TEST_F(CreateRun, SecondStartDuringARunIsIgnored)
{
    // Picture 3's other size brings a message in the middle of the run: the user's clicks on
    // "Create Image", "Make the Montage" and "Load Image Files" from there are dropped.
    const QStringList paths = series().count(3).size({40, 30}).sizeOf(3, {36, 30}).write();
    int boxes = 0;
    setMsgBoxHook([&](const MsgBoxRecord&) {
        ++boxes;
        EXPECT_TRUE(BusyGuard::isBusy());
        UserDriver(fm()).click(QStringLiteral("CommandGo"));
        UserDriver(fm()).trigger(QStringLiteral("mnuMakeMontage"));
        UserDriver(fm()).trigger(QStringLiteral("mnuLoad"));
        return vbOK;
    });
    EXPECT_EQ(create(paths[0]), MontageRunEnd::Completed);
    setMsgBoxHook({});
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(BusyGuard::isBusy());
}

TEST_F(CreateRun, ClosingTheMainWindowDuringARunEndsIt)
{
    const QStringList paths = regions(2, {40, 40});
    setFirstFile(paths[0]);
    // The program ends while the run yields (the main window closed): it unwinds at once.
    setProgramEnding(true);
    EXPECT_THROW(fm().CommandGo_Click(), ProgramEnding);
    setProgramEnding(false);
    EXPECT_EQ(pointer(), Pointer::Default);
    EXPECT_FALSE(BusyGuard::isBusy());
    EXPECT_FALSE(mainMontageWindowVisible());
}

} // namespace
