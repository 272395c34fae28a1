// "Load Image Files" through the main window: completion, the number rule, the 30-picture
// limit, the messages by stage, the cascade and what each source window shows.
#include "platform/forms/busyguard.h"
#include "platform/forms/menus.h"
#include "platform/forms/pointer.h"
#include "platform/system/loadpicture.h"
#include "shell/settingskeys.h"
#include "tests/shell/series_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>

namespace {

class SeriesLoad : public SeriesFixture
{
};

// The whole text is compared, so the two spaces before "eg" count, and each doubled backslash
// stands for one in the message.
const QString kNamingText = QStringLiteral(
    "You must have a number as the last letter in the file name,  eg c:\\myfile1.bmp, or "
    "c:\\myotherfile6");
const QString kLimitText =
    QStringLiteral("I can only cope with  30 pictures, so I will use the first ones.");

TEST_F(SeriesLoad, LoadsEachFormatIntoCaptionedWindows)
{
    struct Case
    {
        const char* ext;
    } cases[] = {{".bmp"}, {".jpg"}, {".gif"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        // The extension is also part of the folder name, as in pics.bmp and pics.jpg, so a later
        // format cannot pick up the files of an earlier one.
        const QStringList paths = series(QStringLiteral("pics") + QString::fromLatin1(c.ext))
                                      .stem(QStringLiteral("shot"))
                                      .count(4)
                                      .extension(QString::fromLatin1(c.ext))
                                      .write();
        load(paths[0]);
        EXPECT_EQ(mainModule().imageCount, 4);
        // The base is the first file's number less one, and picture k has the number base + k. A
        // series that starts at 1 therefore has base 0.
        EXPECT_EQ(mainModule().seriesBase, 0);
        ASSERT_EQ(visibleCaptions().size(), 4);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(pictureWindowCaption(k), QStringLiteral("Image ") + QString::number(k) +
                                                   QStringLiteral(" -- ") + paths[k - 1]);
            // The picture's own number is read back from a pixel, which shows that window k holds
            // file k and not just any file of the series.
            EXPECT_EQ(pictureAt(*pictureWindow(k).PictureFile, 10, 10), k);
        }
        EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join(u'\n').toStdString();
        EXPECT_EQ(pointer(), Pointer::Default);
    }
}

TEST_F(SeriesLoad, CompletesTheTypedName)
{
    series().stem(QStringLiteral("photo")).count(1).write();
    // Relative to the program folder: the fixture's program folder holds no such file.
    load(QStringLiteral("photo1"));
    // The extension is added to the name in the box even though the file is then not found.
    EXPECT_EQ(firstFileBox(), programDir() + QStringLiteral("/photo1.bmp"));
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("roll the dice again"));

    // Emptied here so that the check at the end speaks for the second load alone.
    msgBoxes->clear();
    load(pathIn(QStringLiteral("pics")) + QStringLiteral("/photo1"));
    EXPECT_EQ(firstFileBox(), pathIn(QStringLiteral("pics")) + QStringLiteral("/photo1.bmp"));
    EXPECT_EQ(mainModule().imageCount, 1);
    EXPECT_TRUE(msgBoxes->empty());
}

TEST_F(SeriesLoad, DottedFoldersDoNotHideTheNumber)
{
    // The dots in "j.smith" and ".pics" stand before the last slash. A loader that looked for the
    // extension from the first dot of the path would lose the number.
    const QStringList paths = series(QStringLiteral("home/j.smith/.pics")).count(2).write();
    load(paths[0]);
    EXPECT_EQ(mainModule().imageCount, 2);
    EXPECT_EQ(pictureWindowCaption(2), QStringLiteral("Image 2 -- ") + paths[1]);
    EXPECT_TRUE(msgBoxes->empty());
}

TEST_F(SeriesLoad, NumberWidthFollowsTheFirstName)
{
    // Width 2 from 9 gives img09, img10. Width 1 from 9 gives img9, then img10, so the number may
    // grow wider than the first name's. Width 4 from 1 keeps its zeros: img0001, img0002.
    struct Case
    {
        int first;
        int digits;
        const char* second;
        const char* fourth;
    } cases[] = {{9, 2, "img10", "img12"}, {9, 1, "img10", "img12"}, {1, 4, "img0002", "img0004"}};
    for (const Case& c : cases) {
        // Makes one number of both fields, 92, 91 and 14, so a failure names its case.
        SCOPED_TRACE(c.first * 10 + c.digits);
        const QString folder = QStringLiteral("n%1_%2").arg(c.first).arg(c.digits);
        const QStringList paths =
            series(folder).firstNumber(c.first).digits(c.digits).count(4).write();
        load(paths[0]);
        EXPECT_EQ(mainModule().imageCount, 4);
        // First number 9 gives base 8, and first number 1 gives base 0.
        EXPECT_EQ(mainModule().seriesBase, c.first - 1);
        EXPECT_TRUE(pictureWindowCaption(2).endsWith(QString::fromLatin1(c.second) + ".bmp"));
        EXPECT_TRUE(pictureWindowCaption(4).endsWith(QString::fromLatin1(c.fourth) + ".bmp"));
    }
}

TEST_F(SeriesLoad, SeriesLengthTable)
{
    // The gap is the place of the one file left out. With 4 files and gap 3 the series stops after
    // picture 2, although the fourth file exists.
    struct Case
    {
        int files;
        int gap; // 0: none
        int loaded;
        bool limitMessage;
    } cases[] = {{4, 3, 2, false},
                 {29, 0, 29, false},
                 // Exactly 30, or a gap where the 31st would be: nothing is left out.
                 {30, 0, 30, false},
                 {32, 31, 30, false},
                 {31, 0, 30, true},
                 {40, 0, 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        msgBoxes->clear();
        // Tiny pictures keep the long series cheap to write and load.
        SeriesMaker maker =
            series(QStringLiteral("len%1").arg(c.files)).count(c.files).size({8, 8});
        if (c.gap)
            maker.gap(c.gap);
        const QStringList paths = maker.write();
        load(paths[0]);
        EXPECT_EQ(mainModule().imageCount, c.loaded);
        EXPECT_EQ(visibleCaptions().size(), c.loaded);
        if (c.limitMessage) {
            // Has to be fatal: last() below needs a message to look at.
            ASSERT_EQ(msgBoxes->count(), 1);
            EXPECT_EQ(msgBoxes->last().text, kLimitText);
            EXPECT_EQ(msgBoxes->last().title, QStringLiteral("No wuckas mate"));
            EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
        } else {
            EXPECT_TRUE(msgBoxes->empty());
        }
    }
}

TEST_F(SeriesLoad, FirstNumbersAtTheSixteenBitEdge)
{
    // 32768: the base 32767 fits, the first picture's number does not: nothing is loaded.
    const QStringList a = series(QStringLiteral("a")).firstNumber(32768).count(1).write();
    load(a[0]);
    EXPECT_EQ(mainModule().imageCount, 0);
    EXPECT_TRUE(visibleCaptions().isEmpty());
    EXPECT_TRUE(msgBoxes->empty());

    // Here the base itself, 32769 - 1 = 32768, is past the 16-bit top of 32767, so the load ends
    // in a reported overflow and not in an empty series.
    const QStringList b = series(QStringLiteral("b")).firstNumber(32769).count(1).write();
    load(b[0]);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, QStringLiteral("error 6 (Overflow) at line 420 of mnuLoad"));
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Nobody's Perfect"));
    // The load left through its error message, and the busy pointer must not stay behind on that
    // way out either.
    EXPECT_EQ(pointer(), Pointer::Default);
}

TEST_F(SeriesLoad, NamingMessageEvenWhenSilent)
{
    // "shot" has no digit before its extension. The number rule is told even in a silent load,
    // unlike the missing file in the next test.
    mainModule().silentLoad = true;
    load(pathIn(QStringLiteral("pics")) + QStringLiteral("/shot.bmp"));
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, kNamingText);
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Rename the file and try again"));
    // The flag holds for one load only, and the load clears it even when it fails. A caller must
    // set it again each time.
    EXPECT_FALSE(mainModule().silentLoad);
}

TEST_F(SeriesLoad, MissingFirstFileBlanksItsRecentEntries)
{
    const QString missing = pathIn(QStringLiteral("pics")) + QStringLiteral("/Gone1.bmp");
    // Silent goes first: that pass must leave the entries alone, and the second must blank them.
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent);
        msgBoxes->clear();
        // Entries 0 and 4 hold the same path and must both go. Entry 1 differs from it only in the
        // case of the G, so it has to stay.
        fm().setRecentFileCaption(0, missing);
        fm().setRecentFileCaption(1, missing.toLower()); // names keep their case
        fm().setRecentFileCaption(4, missing);
        store(SettingsKeys::recentFileKey(0), missing);
        store(SettingsKeys::recentFileKey(1), missing.toLower());
        store(SettingsKeys::recentFileKey(4), missing);
        // Set inside the loop because every load resets it.
        mainModule().silentLoad = silent;
        load(missing);
        EXPECT_FALSE(mainModule().silentLoad);
        if (silent) {
            EXPECT_TRUE(msgBoxes->empty());
            EXPECT_EQ(fm().recentFileCaption(0), missing);
            EXPECT_EQ(settings().read(SettingsKeys::recentFileKey(4)), missing);
        } else {
            ASSERT_EQ(msgBoxes->count(), 1);
            EXPECT_EQ(msgBoxes->last().text,
                      QStringLiteral("So very sorry, but I can't find that file."));
            EXPECT_EQ(msgBoxes->last().icon(), vbExclamation);
            EXPECT_EQ(fm().recentFileCaption(0), QString());
            EXPECT_EQ(fm().recentFileCaption(1), missing.toLower());
            EXPECT_EQ(fm().recentFileCaption(4), QString());
            // An empty string, not "0", which is what a missing key reads as: the entry is
            // overwritten with nothing, and its key stays in the file.
            EXPECT_EQ(settings().read(SettingsKeys::recentFileKey(0)), QString());
            EXPECT_EQ(settings().read(SettingsKeys::recentFileKey(4)), QString());
        }
    }
}

TEST_F(SeriesLoad, SpecialFileAsTheFirstFileCannotBeFound)
{
    const QStringList old = series(QStringLiteral("old")).count(2).write();
    for (const SpecialFile kind : kSpecialFiles) {
        SCOPED_TRACE(specialFileName(kind));
        // A good series is loaded before each special file, so the count has to fall from 2 to 0
        // and its windows have to go. Without it the checks below would pass on a program that had
        // loaded nothing.
        load(old[0]);
        ASSERT_EQ(mainModule().imageCount, 2);
        msgBoxes->clear();
        load(makeSpecialFile(kind,
                             QStringLiteral("special%1/pic1.bmp").arg(static_cast<int>(kind))));
        ASSERT_EQ(msgBoxes->count(), 1);
        EXPECT_EQ(msgBoxes->last().text,
                  QStringLiteral("So very sorry, but I can't find that file."));
        EXPECT_EQ(mainModule().imageCount, 0);
        EXPECT_TRUE(visibleCaptions().isEmpty());
    }
}

TEST_F(SeriesLoad, UnreadablePicturesEndTheSeriesSilently)
{
    // Picture 3 is sound, but the series ends at the broken picture 2 and does not skip over it,
    // so one picture is left.
    const QStringList broken2 =
        series(QStringLiteral("b2")).count(3).broken(2, SeriesMaker::Breakage::HeaderOnly).write();
    load(broken2[0]);
    EXPECT_EQ(mainModule().imageCount, 1);
    EXPECT_TRUE(msgBoxes->empty());

    const QStringList broken1 =
        series(QStringLiteral("b1")).count(2).broken(1, SeriesMaker::Breakage::NotAPicture).write();
    // The window of the load before is still up at this point, so no visible captions means that
    // it was hidden.
    load(broken1[0]);
    EXPECT_EQ(mainModule().imageCount, 0);
    EXPECT_TRUE(visibleCaptions().isEmpty());
    EXPECT_TRUE(msgBoxes->empty());
}

TEST_F(SeriesLoad, PictureOverTheMemoryBoundEndsTheSeries)
{
    const QStringList paths = series().count(3).sizeOf(2, {400, 400}).write();
    // 200 * 200 * 4 is 160,000 bytes. Picture 2 at 400 x 400 would take 640,000 at four bytes a
    // pixel, so the series ends after picture 1.
    setPictureMemoryLimit(200 * 200 * 4);
    load(paths[0]);
    // The limit is not tied to the load, so it is put back before anything is checked.
    setPictureMemoryLimit(0);
    EXPECT_EQ(mainModule().imageCount, 1);
    EXPECT_TRUE(msgBoxes->empty());
}

TEST_F(SeriesLoad, CascadesUnderTheMainWindowWithPictureOnesSize)
{
    // Only picture 2 has another size, and its window must still get the 64 x 48 of picture 1.
    const QStringList paths = series().count(3).size({64, 48}).sizeOf(2, {80, 60}).write();
    load(paths[0]);
    const MainModule& mm = mainModule();
    EXPECT_EQ(mm.montageWidth, 64.0f);
    EXPECT_EQ(mm.montageHeight, 48.0f);
    // In pixels, like the other terms of the sums below. The factor 15 turns them into the twips
    // of the requested geometry.
    const int boxBottom = fm().textFileName->y() + fm().textFileName->height();
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const TwipsRect r = pictureWindow(k).requestedGeometryTwips();
        // Each window stands 20 pixels further right and 20 further down than the one before: the
        // left edges are 0, 300 and 600 twips.
        EXPECT_EQ(r.left, (k - 1) * 20 * 15);
        EXPECT_EQ(r.top, (boxBottom + mm.captionHeight + mm.menuHeight + 20 * k) * 15);
        EXPECT_EQ(r.width, (2 * mm.frameHeight + 64) * 15);
        EXPECT_EQ(r.height, (mm.captionHeight + 48 + 2 * mm.dlgFrameHeight) * 15);
        EXPECT_TRUE(pictureWindowVisible(k));
    }
}

TEST_F(SeriesLoad, IgnoreItemsFollowTheCount)
{
    const QStringList seven = series(QStringLiteral("seven")).count(7).size({8, 8}).write();
    load(seven[0]);
    // The menu has ten items, counted from 0. Seven pictures show items 0 to 6 and hide 7 to 9,
    // while twelve pictures show all ten and have no items for the last two.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(isMenuVisible(fm().mnuignoreImage[static_cast<std::size_t>(i)]), i < 7) << i;

    const QStringList twelve = series(QStringLiteral("twelve")).count(12).size({8, 8}).write();
    load(twelve[0]);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(isMenuVisible(fm().mnuignoreImage[static_cast<std::size_t>(i)])) << i;

    // A shorter series hides the windows above it, keeping their pictures.
    load(seven[0]);
    // The twelve windows of the load before exist still, and only seven of them may be visible.
    EXPECT_EQ(visibleCaptions().size(), 7);
    EXPECT_TRUE(pictureWindowCaption(12).endsWith(QStringLiteral("img12.bmp")));
    EXPECT_FALSE(pictureWindowVisible(12));
}

TEST_F(SeriesLoad, MinimisedWindowComesBackNormal)
{
    const QStringList paths = series().count(2).write();
    load(paths[0]);
    // 1 is minimised and 0 is normal. The same series is loaded again, so the window is an
    // existing one and not newly made.
    pictureWindow(2).setWindowStateVb(1);
    load(paths[0]);
    EXPECT_EQ(pictureWindow(2).windowStateVb(), 0);
    EXPECT_TRUE(pictureWindowVisible(2));
}

TEST_F(SeriesLoad, OffsetsOnShowTheMarkersOfLoadedPictures)
{
    const QStringList paths = series().count(2).write();
    // Checked before the load, since it is the load that must show the markers. It must leave the
    // option checked as well.
    fm().setChecked(fm().mnuAddOffsets, true);
    load(paths[0]);
    EXPECT_TRUE(pictureWindow(1).Shape1[0]->isVisible());
    EXPECT_TRUE(pictureWindow(2).Shape1[1]->isVisible());
    EXPECT_TRUE(fm().isChecked(fm().mnuAddOffsets));
}

TEST_F(SeriesLoad, TargetColourComesFromTheSettings)
{
    store(QString::fromLatin1(SettingsKeys::kTargetColor), QStringLiteral("255"));
    const QStringList paths = series().count(1).write();
    load(paths[0]);
    EXPECT_EQ(pictureWindow(1).Shape1[0]->borderColor(), 255);
    // Only one picture is loaded, yet window 30 has the colour too: it goes to the windows whether
    // or not they hold a picture.
    EXPECT_EQ(pictureWindow(30).Shape1[1]->borderColor(), 255);
}

TEST_F(SeriesLoad, WindowMenuListsTheLoadedPictures)
{
    const QStringList paths = series().count(2).write();
    load(paths[0]);
    EXPECT_EQ(menuCaption(fm().mnuWindow[1]), pictureWindowCaption(1));
    EXPECT_EQ(menuCaption(fm().mnuWindow[2]), pictureWindowCaption(2));
    EXPECT_TRUE(isMenuVisible(fm().mnuWindow[2]));
    // Item k belongs to window k, so with two pictures item 3 is the first that must be hidden.
    EXPECT_FALSE(isMenuVisible(fm().mnuWindow[3]));
}

TEST_F(SeriesLoad, SecondStartDuringTheLoadIsIgnored)
{
    // The limit message comes while the load holds its windows; a click on "Load Image Files"
    // from there is dropped, as is one on "Create Image".
    const QStringList paths = series().count(31).size({8, 8}).write();
    int boxes = 0;
    // The hook runs in place of the message box, in the middle of the load, and its return value
    // is the button pressed. If the inner start were let through, the same series would reach its
    // limit again and the box count would pass 1.
    setMsgBoxHook([&](const MsgBoxRecord&) {
        ++boxes;
        EXPECT_TRUE(BusyGuard::isBusy());
        UserDriver(fm()).trigger(QStringLiteral("mnuLoad"));
        UserDriver(fm()).click(QStringLiteral("CommandGo"));
        return vbOK;
    });
    load(paths[0]);
    // The hook refers to this test's local count, so it must be gone before the test returns.
    setMsgBoxHook({});
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(mainModule().imageCount, 30);
    EXPECT_FALSE(BusyGuard::isBusy());
}

} // namespace
