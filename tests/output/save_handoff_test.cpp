/*
 * Checks the ways a picture leaves the program without a Save dialog, and the window that reports
 * a GIF being written. Copy commands are compared with the real clipboard. Editor commands write a
 * temporary bitmap into the private folder and pass its path to the recording shell, which keeps
 * the request and answers with a result the test can choose. Later tests cover how those bitmaps
 * are named and when they are removed, either by endProgram or by the start-up clean-up. Elapsed
 * time is read from the test clock, and the message boxes are recorded so that their text and
 * number can be checked.
 */
#include "tests/output/savefixture.h"

#include "output/formgif.h"
#include "output/picturehandoff.h"
#include "platform/runtime/random.h"
#include "shell/programend.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using Handoff = SaveTest;

// QImage equality also compares the pixel format, so both sides of a comparison are brought to
// RGB32 first. Otherwise equal pictures could differ just because the clipboard handed back
// another format.
QImage clipboardImage()
{
    return QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
}

TEST_F(Handoff, CopyPutsExactlyTheWindowsPictureOnTheClipboard)
{
    // The three windows hold pictures of different sizes, 60x40, 30x20 and 50x30, so a command
    // that copied the wrong window's picture fails on size alone.
    showMainMontage(60, 40);
    FormMontagePicture& extra = montageWindow(2);
    extra.setCaption(QStringLiteral("Average Color Difference used."));
    QImage own(30, 20, QImage::Format_RGB888);
    own.fill(qRgb(10, 200, 30));
    extra.PictureFile->resize(own.size());
    extra.PictureFile->setPicture(own);
    extra.showModeless(&formMontage());

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    extra.mnucopy_Click();
    EXPECT_EQ(clipboardImage(), extra.PictureFile->image().convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText()); // emptied first

    FormPicture& source = showPicture(4, 50, 30);
    source.mnucopy_Click();
    EXPECT_EQ(clipboardImage(), source.PictureFile->image().convertToFormat(QImage::Format_RGB32));

    // This goes through the menu item of the main form, while the two copies above call the
    // window's handler directly. The main command must pick the main montage, although the source
    // window was the last one shown.
    ASSERT_TRUE(UserDriver(formMontage()).trigger(QStringLiteral("mnuCopy")));
    EXPECT_EQ(clipboardImage(),
              mainMontageWindow().PictureFile->image().convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(msgBoxes->empty());
}

TEST_F(Handoff, MainCommandsRefuseWithoutAMontage)
{
    // The marker text shows afterwards that a refused copy leaves the clipboard alone. Had the
    // command emptied it before looking for a montage, the text would be gone.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    struct Case
    {
        const char* item;
        const char* text;
    };
    for (const Case& c : {Case{"mnuCopy", "You have not got a Montage image to copy."},
                          Case{"mnuEditor", "You have not got a Montage image to edit."}}) {
        msgBoxes->clear();
        ASSERT_TRUE(UserDriver(formMontage()).trigger(QString::fromUtf8(c.item)));
        ASSERT_EQ(msgBoxes->count(), 1);
        EXPECT_EQ(msgBoxes->last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Make one, then try again"));
        EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_EQ(shell->count(), 0);
}

TEST_F(Handoff, EditorGetsATemporaryBitmapThatLastsUntilTheProgramEnds)
{
    FormPicture& f = showPicture(3, 40, 30);
    // The start is read from the test clock before the click, because the handler itself waits
    // before it returns.
    const qint64 start = clock->monotonicMs();
    f.mnuEditor_Click();

    ASSERT_EQ(shell->opened().size(), 1);
    const QString path = shell->opened().front();
    EXPECT_EQ(QFileInfo(path).path(), privateTempFolder());
    // Three small letters follow the fixed start, as in qvdtempsno.bmp. The start-up clean-up goes
    // by the same shape, so a change to the names has to be made in both places.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^qvdtemp[a-z]{3}\\.bmp$"))
                    .match(QFileInfo(path).fileName())
                    .hasMatch());
    EXPECT_GE(clock->monotonicMs() - start, 3000); // the wait ran
    // Still there after the wait, so a slow editor finds it, holding the picture.
    EXPECT_EQ(decode(path, "bmp").convertToFormat(QImage::Format_RGB32),
              f.PictureFile->image().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(editorBitmaps(), QStringList{path});

    // The first bitmap may still be open in an editor, so a second hand-off must get a name of its
    // own and not write over it.
    showMainMontage();
    ASSERT_TRUE(UserDriver(formMontage()).trigger(QStringLiteral("mnuEditor")));
    ASSERT_EQ(shell->opened().size(), 2);
    EXPECT_NE(shell->opened()[1], path);
    EXPECT_TRUE(msgBoxes->empty());

    // Both bitmaps are still on disk here. Ending the program has to remove every one it handed
    // out, not just the latest.
    endProgram();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(shell->opened()[1]));
    EXPECT_TRUE(editorBitmaps().isEmpty());
}

TEST_F(Handoff, NoImageProgramIsToldAndTheBitmapStillGoesAtTheEnd)
{
    shell->setResult(false); // the desktop has no program for bitmaps
    FormPicture& f = showPicture(3, 40, 30);
    const qint64 start = clock->monotonicMs();
    f.mnuEditor_Click();
    ASSERT_EQ(shell->opened().size(), 1);
    const QString path = shell->opened().front();
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("There is no image program set up on this computer to open the "
                             "picture, so I cannot hand it to an editor.   Set up a program to "
                             "open BMP pictures, or save the picture and open it from your image "
                             "program."));
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("No wuckas mate"));
    EXPECT_EQ(msgBoxes->last().icon(), vbExclamation);
    EXPECT_LT(clock->monotonicMs() - start, 3000); // nothing to wait for
    EXPECT_TRUE(QFileInfo::exists(path));

    // The other windows' commands say the same.
    showMainMontage();
    // Three commands have now failed: the source window's, the main form's menu item and the
    // montage window's own. Each one shows the same text and leaves its own bitmap, hence three
    // messages and three files.
    ASSERT_TRUE(UserDriver(formMontage()).trigger(QStringLiteral("mnuEditor")));
    mainMontageWindow().mnuEditor_Click();
    ASSERT_EQ(msgBoxes->count(), 3);
    EXPECT_EQ(msgBoxes->texts()[1], msgBoxes->texts()[0]);
    EXPECT_EQ(msgBoxes->texts()[2], msgBoxes->texts()[0]);
    EXPECT_EQ(editorBitmaps().size(), 3);

    endProgram();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(editorBitmaps().isEmpty());
}

TEST_F(Handoff, WithoutAPrivateFolderNothingIsHandedOnOrSaid)
{
    // The picture is shown first, while the private folder is still in order, so the broken folder
    // affects the editor command alone.
    FormPicture& f = showPicture(3, 40, 30);
    // With this answer a call to the shell would bring up the "no image program" message. The
    // empty message list below therefore also shows that the command stopped before it reached the
    // shell.
    shell->setResult(false);
    const QString folder = privateTempFolder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // A link now stands where the private folder was. It leads to a folder that exists and can be
    // written to, so the command has to notice the link itself, not a failed write.
    ASSERT_TRUE(QFile::link(QStringLiteral("/tmp"), folder));
    f.mnuEditor_Click();
    EXPECT_EQ(shell->count(), 0);
    EXPECT_TRUE(msgBoxes->empty());
    // Removing a link by its own name deletes the link and leaves the folder it points to.
    QFile::remove(folder);
}

TEST_F(Handoff, TemporaryNamesFollowTheGeneratorAndSkipNamesInUse)
{
    // The unseeded sequence draws s n o, h i t, a t u, s b k.
    resetRandom();
    const QString folder = privateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    // This file occupies the second name of the sequence. The loop below must therefore give sno,
    // pass over hit and go on with atu and sbk, using twelve draws for three names.
    QFile taken(folder + QStringLiteral("/qvdtemphit.bmp"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("mine");
    taken.close();

    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << QFileInfo(createTemporaryBitmap()).fileName();
    EXPECT_EQ(names, (QStringList{"qvdtempsno.bmp", "qvdtempatu.bmp", "qvdtempsbk.bmp"}));
    EXPECT_EQ(readFile(taken.fileName()), QByteArray("mine")); // never written through

    // A source window's editor goes on with the running sequence...
    FormPicture& f = showPicture(1, 20, 10);
    // The three names above used up the letters as far as s b k, so the next three draws give w u
    // j. A reseed in this path would break the expected name.
    f.mnuEditor_Click();
    ASSERT_EQ(shell->opened().size(), 1);
    EXPECT_EQ(QFileInfo(shell->opened()[0]).fileName(), QStringLiteral("qvdtempwuj.bmp"));

    // ...the main window's seeds from the time of day just before it draws its letters.
    showMainMontage();
    // Both runs start from the same state, so the comparison holds even if seeding keeps part of
    // the old state. The value 4000.25 is exact as a float, so the narrower type below changes
    // nothing.
    const std::uint32_t before = 0x123456;
    setRandomState(before);
    clock->setSecondsSinceMidnight(4000.25);
    formMontage().mnuEditor_Click();
    const std::uint32_t after = randomState();
    setRandomState(before);
    randomizeFrom(4000.25f);
    // One draw for each of the three letters. If the window drew more or fewer numbers after
    // seeding, the end states would differ.
    rnd();
    rnd();
    rnd();
    EXPECT_EQ(randomState(), after);
    // The generator is shared by the whole process, so it is put back for the tests that follow.
    resetRandom();
}

TEST_F(Handoff, LeftoversOfEarlierRunsGoAtStartUp)
{
    const QString folder = privateTempFolder();
    // Two names have the shape of a temporary bitmap. One has four letters instead of three and
    // one is unrelated, so a clean-up that went by the start of the name would take too much.
    for (const char* name : {"qvdtempabc.bmp", "qvdtempxyz.bmp", "qvdtempabcd.bmp", "notes.txt"})
        writeFile(QDir(rootDir()).relativeFilePath(folder + u'/' + QLatin1String(name)), "x");

    // Another run still using the folder: its files stay.
    const int other = ::open(QFile::encodeName(folder + QStringLiteral("/runs.lock")).constData(),
                             O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    // An flock lock belongs to the open file description, so this separate open counts as another
    // run even within one process. The clean-up cannot have the folder to itself while this shared
    // lock is held.
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    EXPECT_EQ(removeLeftoverTemporaryBitmaps(), 0);
    ::close(other);
    // Four is the number of files written above. The lock file is in the folder too, so
    // privateFiles leaves it out.
    EXPECT_EQ(privateFiles().size(), 4);
}

TEST_F(Handoff, LeftoversGoWhenNoOtherRunHoldsTheFolder)
{
    const QString folder = privateTempFolder();
    for (const char* name : {"qvdtempabc.bmp", "qvdtempxyz.bmp", "qvdtempabcd.bmp", "notes.txt"})
        writeFile(QDir(rootDir()).relativeFilePath(folder + u'/' + QLatin1String(name)), "x");
    EXPECT_EQ(removeLeftoverTemporaryBitmaps(), 2);
    EXPECT_EQ(privateFiles(), (QStringList{"notes.txt", "qvdtempabcd.bmp"}));
    // This run now holds it: files it makes from here on are its own.
    writeFile(QDir(rootDir()).relativeFilePath(folder + QStringLiteral("/qvdtempnew.bmp")), "x");
    // The new file has the right shape but stays. Once this run holds the folder, a second call
    // removes nothing, which protects bitmaps already handed to an editor.
    EXPECT_EQ(removeLeftoverTemporaryBitmaps(), 0);
}

// The width is the percentage of 4125 twips rounded to the nearest whole number: 33 percent is
// 1361.25 and gives 1361, while 67 percent is 2763.75 and gives 2764.
TEST(GifWindow, BarWidthsFollowTheProgress)
{
    struct Case
    {
        int percents;
        int twips;
    };
    for (const Case& c : {Case{33, 1361}, Case{67, 2764}, Case{100, 4125}, Case{0, 0}})
        EXPECT_EQ(FormGIF::barWidthFor(c.percents, FormGIF::kStripWidthTwips), c.twips)
            << c.percents;
}

TEST_F(Handoff, GifWindowBarGrowsFromTheLeftOverTheWholeStrip)
{
    FormPicture& f = showPicture(1, 20, 10);
    FormGIF gif(f, out(QStringLiteral("unused.gif")));
    const PictureBox& strip = *gif.Picture2;
    // Colours here hold red in the lowest byte, so 0xFF0000 further down is blue. Grey is the same
    // in either order.
    EXPECT_EQ(strip.point(0, 0), 0xC0C0C0);
    const int h = strip.imageHeight();
    struct Case
    {
        int percents;
        int bluePixels; // the bar in pixels, drawn inside the border (cut at its right)
    };
    // At 15 twips to a pixel, 1361 twips round to 91 pixels, 2764 to 184 and 4125 to 275.
    for (const Case& c : {Case{33, 91}, Case{67, 184}, Case{100, 275}}) {
        gif.cGif_Progress(c.percents);
        // The full bar can be wider than the area inside the border. Without this cap the sample
        // point would lie outside the image.
        const int inside = std::min(c.bluePixels, strip.imageWidth());
        EXPECT_EQ(strip.point(inside - 1, 0), 0xFF0000) << c.percents;
        EXPECT_EQ(strip.point(inside - 1, h - 1), 0xFF0000) << c.percents;
        if (inside < strip.imageWidth()) {
            EXPECT_EQ(strip.point(inside, h / 2), 0xC0C0C0) << c.percents;
        }
    }
}

TEST_F(Handoff, GifWindowDrawsItsBarAndWritesGif87a)
{
    struct Case
    {
        int rows;
        int lastBar;
    };
    // The last widths are those of a report after every tenth row. With 25 rows the last report
    // comes at row 20, which is 80 percent or 3300 twips. With 9 rows there is none and the bar
    // stays at 0.
    for (const Case& c : {Case{30, 4125}, Case{25, 3300}, Case{9, 0}}) {
        SCOPED_TRACE(c.rows);
        FormPicture& f = showPicture(1, 20, c.rows);
        const QString target = out(QStringLiteral("w%1.gif").arg(c.rows));
        FormGIF gif(f, target);
        gif.load();
        EXPECT_TRUE(gif.windowFlags() & Qt::FramelessWindowHint);
        // This has to be arranged before showModal, which does not return until the window has
        // closed.
        letGifWindowRun();
        msgBoxes->clear();
        gif.showModal(&f);
        EXPECT_TRUE(gif.saved());
        EXPECT_FALSE(gif.failure());
        EXPECT_EQ(gif.barWidthTwips(), c.lastBar);
        EXPECT_TRUE(readFile(target).startsWith("GIF87a"));
        ASSERT_EQ(msgBoxes->count(), 1);
        EXPECT_EQ(msgBoxes->last().text, QStringLiteral("256 color (half color palette)  '") +
                                             target + QStringLiteral("'  GIF file created."));
        EXPECT_FALSE(gif.isVisible());
    }
}

} // namespace
