// Saving a project from the main window and from a montage window, and opening it again:
// the dialogs, the files written, what is restored, and the failures by stage.
#include "output/bmpwriter.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/menus.h"
#include "platform/system/atomicfile.h"
#include "shell/projectfile.h"
#include "shell/projecttext.h"
#include "shell/settingskeys.h"
#include "tests/shell/series_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <functional>

namespace {

// Save and open dialogs are both expected to pass this exact string, closing bar included.
const QString kFilter = "Project files  (*.mon)|*.mon|All files  (*.*)|*.*|";
// The title is the same for failed writes and failed reads, so the reading tests compare with it
// too.
const QString kWriteTitle = "Do you always have bad luck like this?";

// The tests compare the whole message, so the runs of three spaces count. The description is the
// one part that varies with the error.
QString writeProblem(const QString& description)
{
    return "There is a problem in writing to that file.   The error message is '" + description +
           "'.   Try another name and make sure the file and disk are not write protected or "
           "full.";
}

QString readProblem(const QString& description)
{
    return "There is a problem in reading that file.   The error message is '" + description +
           "'.   Try another project file.";
}

// Picture k is black but for its own band of 16 columns, so the montage shows every picture.
void paintBands(int k, QImage& picture)
{
    // k counts from 1, so picture 3 owns columns 32 to 47. The second bound on x keeps setPixel
    // inside a picture that is narrower than its band's end.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = (k - 1) * 16; x < k * 16 && x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(120 + 3 * k, 140, 100 + 5 * k));
}

// Drives the main window as a user would: a helper queues the dialog's answer, clicks the menu
// entry, and the test then looks at the message boxes, the files, the recent list and the windows.
// The helpers read state afresh from the windows, so they still work after restart() has replaced
// them.
class Projects : public SeriesFixture
{
protected:
    // The base set-up runs first, then method 0 and increment 10 are fixed. Both values appear in
    // the saved text, so the tests that spell that text out depend on them.
    void SetUp() override
    {
        SeriesFixture::SetUp();
        fm().setMethodChecked(0, true);
        fm().TextIncrement->setText("10");
    }

    // Pictures are count * 16 wide, just enough for the last band: five pictures are 80 columns
    // wide and the fifth fills 64 to 79. The result is the name of the first picture, which the
    // saved project and the recent list both have to show. The run is checked with EXPECT because
    // the fatal ASSERT macros need a function that returns void.
    QString makeMontage(int count, const QString& folder = "pics")
    {
        const QString first =
            series(folder).count(count).size({count * 16, 32}).painter(paintBands).write()[0];
        setFirstFile(first);
        EXPECT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed);
        return first;
    }

    QImage montagePicture() { return mainMontageWindow().PictureFile->image(); }

    // The answer has to be queued before the click, since the click itself runs the dialog and
    // takes it.
    void saveAs(const QString& path)
    {
        dialogs->answerFile(path);
        fm().mnuSave_Click();
    }

    void openProject(const QString& path)
    {
        dialogs->answerFile(path);
        fm().mnuOpenProject_Click();
    }

    // Slot 0 is the top of the list, and an unused slot reads as an empty string.
    QString recent(int k) { return fm().recentFileCaption(k); }

    // The program as it starts again: every window and the main module new, the settings
    // file as it was left, the recent list read back from it.
    void restart()
    {
        // The windows go before the module is reset, and the module's fields are filled in only
        // after that; set earlier, they would be lost with the old module. What survives is on
        // disk: the settings and the saved projects. A test that compares across a restart
        // therefore takes its copies of pictures and texts beforehand.
        destroyPictureWindows();
        destroyFormMontage();
        resetMainModule();
        MainModule& mm = mainModule();
        // The folder carries its closing slash here, while programDir() has none; the initial
        // folder expected from the montage popup has the slash as well.
        mm.appFolder = programDir() + u'/';
        mm.takeWindowMetrics();
        mm.silentLoad = false;
        mm.loadOnActivate = false;
        for (int k = 0; k < 12; ++k) {
            // A stored "0" stands for a slot without an entry and is shown as an empty caption.
            // Without this a fresh settings file would put "0" in the menu.
            QString entry = settings().read(SettingsKeys::recentFileKey(k)).trimmed();
            fm().setRecentFileCaption(k, entry == "0" ? QString() : entry);
        }
    }

    // Returning the list of checked indexes, and not the first one found, lets a comparison fail
    // both when no method is checked and when an old one stays checked beside the new.
    QStringList checkedMethods()
    {
        QStringList out;
        for (int k = 0; k < 7; ++k)
            if (fm().isMethodChecked(k))
                out << QString::number(k);
        return out;
    }

    // The shape is placed by its corner, so half its size is taken off to bring its centre to (x,
    // y). The round trip reads the same point back through targetCentreX and targetCentreY.
    static void centreMarker(int n, float x, float y)
    {
        Shape& outer = *pictureWindow(n).Shape1[0];
        outer.move(x - outer.width() / 2, y - outer.height() / 2);
    }
};

// --- writing -----------------------------------------------------------------------------------

TEST_F(Projects, SaveWritesTheTextAndTheBitmapBesideIt)
{
    const QString first = makeMontage(5);
    const QString path = pathIn("work/scene.mon");
    saveAs(path);
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join("\n").toStdString();

    const DialogScript::Request& r = dialogs->last();
    EXPECT_EQ(r.kind, CommonDialog::Kind::Save);
    EXPECT_EQ(r.filter, kFilter);
    // The proposal comes from the first picture, pics/img1 with its extension changed to ".mon",
    // and not from the path the script answers with.
    EXPECT_EQ(r.fileName, pathIn("pics/img1.mon"));
    EXPECT_EQ(r.flags, cdlOFNOverwritePrompt | cdlOFNHideReadOnly);
    EXPECT_EQ(r.defaultExt, "mon");
    EXPECT_EQ(fm().CommonDialog1->defaultExt(), ""); // not left for the next dialog

    const QByteArray bytes = readFile(path);
    EXPECT_EQ(bytes, projectFileBytes(mainModule().propertiesString));
    // Splitting at CRLF makes each line end visible. The three empty strings after the heading of
    // the image numbers mean three line ends in a row: the heading's own, one for an empty map and
    // one that closes the file.
    EXPECT_EQ(QString::fromUtf8(bytes).split("\r\n"),
              (QStringList{
                  "[project]", "", "  First file name =" + first, "  Number of files found = 5",
                  "  Montage method used =0 (3D Color Space Focus)", "  Increment size =10",
                  "  Smoothing =no ", "  Montage made from dominant image numbers:", "", "", ""}));

    const QString companion = pathIn("work/scene.qvd");
    // After a save the module's name is that of the bitmap, not that of the project text.
    EXPECT_EQ(mainModule().saveFileName, companion);
    QImage written(companion, "BMP");
    ASSERT_FALSE(written.isNull());
    // QImage's comparison also looks at the pixel format, and a bitmap read from disk may come in
    // another format than the window's picture. Both sides are converted so that only the pixels
    // decide.
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
              montagePicture().convertToFormat(QImage::Format_RGB32));

    // The entry is the word "project" and the path without ".mon". The run had put the series on
    // top, so saving moves it down to slot 1.
    EXPECT_EQ(recent(0), "project " + pathIn("work/scene"));
    EXPECT_EQ(recent(1), first);
    // The list is written to the settings during the save, not at program end, which is what lets
    // restart() find it.
    EXPECT_EQ(settings().read(SettingsKeys::recentFileKey(0)), "project " + pathIn("work/scene"));
}

TEST_F(Projects, SaveWithTheMontageHiddenSaysSorry)
{
    // No run has been made, so the montage window is hidden. The refusal has to come before the
    // dialog, hence no dialog request is recorded.
    fm().mnuSave_Click();
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text,
              "You have to have a Montage image visible in order to save a project.");
    EXPECT_EQ(msgBoxes->last().title, "Sorry...");
    EXPECT_EQ(msgBoxes->last().icon(), vbExclamation);
    EXPECT_EQ(dialogs->count(), 0);
    EXPECT_EQ(recent(0), "");
    EXPECT_TRUE(QDir(rootDir()).entryList({"*.mon"}, QDir::Files).isEmpty());
}

TEST_F(Projects, CancelWritesNothing)
{
    const QString first = makeMontage(2);
    dialogs->answerCancel();
    fm().mnuSave_Click();
    EXPECT_TRUE(msgBoxes->empty());
    // The run's own entry is still on top: the project entry is added only once a name has been
    // chosen.
    EXPECT_EQ(recent(0), first);
    EXPECT_FALSE(QFile::exists(pathIn("pics/img1.mon")));
}

TEST_F(Projects, ChosenNamesTable)
{
    makeMontage(2);
    // The rule behind the table: the ending is compared without regard to case, and the bitmap's
    // name is the project's with that ending replaced by ".qvd". "lemon" ends in "mon" but has no
    // dot before it, so it becomes "lemon.mon". "itself.qvd" becomes "itself.qvd.mon", which keeps
    // its bitmap, "itself.qvd.qvd", apart from the name that was typed. A name with a line break
    // is refused.
    struct Case
    {
        QString chosen;
        QString project;   // written, or "" when refused
        QString companion; // written beside it
    } cases[] = {
        // A name that does not end in ".mon" gets it, so the recent entry names the file.
        {pathIn("x/abcdef"), pathIn("x/abcdef.mon"), pathIn("x/abcdef.qvd")},
        {pathIn("x/beach.2024"), pathIn("x/beach.2024.mon"), pathIn("x/beach.2024.qvd")},
        {pathIn("x/other.txt"), pathIn("x/other.txt.mon"), pathIn("x/other.txt.qvd")},
        {pathIn("x/itself.qvd"), pathIn("x/itself.qvd.mon"), pathIn("x/itself.qvd.qvd")},
        {pathIn("x/lemon"), pathIn("x/lemon.mon"), pathIn("x/lemon.qvd")},
        {pathIn("x/My.Scene.mon"), pathIn("x/My.Scene.mon"), pathIn("x/My.Scene.qvd")},
        {pathIn("x/LOUD.MON"), pathIn("x/LOUD.MON"), pathIn("x/LOUD.qvd")},
        {pathIn("x/line\nbreak.mon"), "", ""},
        {pathIn("x/return\r.mon"), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        msgBoxes->clear();
        // Taken before the save, as a refused name must leave the top entry as it was, whichever
        // earlier case put it there.
        const QString top = recent(0);
        saveAs(c.chosen);
        if (c.project.isEmpty()) {
            ASSERT_EQ(msgBoxes->count(), 1);
            EXPECT_EQ(msgBoxes->last().text, writeProblem("Bad file name or number"));
            EXPECT_EQ(msgBoxes->last().title, kWriteTitle);
            EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
            EXPECT_FALSE(QFile::exists(c.chosen));
            EXPECT_EQ(recent(0), top);
        } else {
            EXPECT_TRUE(msgBoxes->empty());
            EXPECT_TRUE(QFile::exists(c.project));
            EXPECT_TRUE(QFile::exists(c.companion));
            EXPECT_EQ(recent(0), projectRecentEntry(c.project));
            EXPECT_EQ(dialogs->last().defaultExt, "mon");
        }
    }
    // Nothing but the projects and their companions: no file of the name as typed.
    QStringList written;
    for (const Case& c : cases)
        if (!c.project.isEmpty())
            written << QFileInfo(c.project).fileName() << QFileInfo(c.companion).fileName();
    written.sort();
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show up
    // as a difference.
    QStringList there = QDir(pathIn("x")).entryList(QDir::Files | QDir::Hidden);
    there.sort();
    EXPECT_EQ(there, written);
}

// A project saved as "beach.2024" is "beach.2024.mon", and its recent entry opens it again
// after a restart.
TEST_F(Projects, ANameWithAnotherDotReopensFromTheRecentList)
{
    const QString first = makeMontage(2);
    const QImage montage = montagePicture();
    saveAs(pathIn("work/beach.2024"));
    ASSERT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join("\n").toStdString();
    ASSERT_TRUE(QFile::exists(pathIn("work/beach.2024.mon")));
    ASSERT_TRUE(QFile::exists(pathIn("work/beach.2024.qvd")));

    restart();
    // The entry has lost ".mon" but keeps ".2024". Opening has to add the ending again and must
    // not take ".2024" for an extension to replace.
    ASSERT_EQ(recent(0), "project " + pathIn("work/beach.2024"));
    ASSERT_TRUE(user().trigger("mnuRecentFile(0)"));
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join("\n").toStdString();
    EXPECT_EQ(firstFileBox(), first);
    EXPECT_EQ(mainModule().imageCount, 2);
    EXPECT_TRUE(mainMontageWindowVisible());
    // The copy was taken before the restart, so it is compared with a picture that can only have
    // come from the saved bitmap: no run was started since.
    EXPECT_EQ(montagePicture(), montage);
}

TEST_F(Projects, FailedSaveLeavesTheOldProjectWhole)
{
    makeMontage(2);
    const QString path = pathIn("work/scene.mon");
    writeFile("work/scene.mon", "[project]\r\nold\r\n");
    // A companion that cannot be replaced: a folder with something in it.
    writeFile("work/scene.qvd/keep", "x");
    saveAs(path);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_TRUE(msgBoxes->last().text.startsWith(
        "There is a problem in writing to that file.   The error message is '"));
    EXPECT_EQ(readFile(path), "[project]\r\nold\r\n");
    // The filter leaves out folders, so scene.qvd, which is a folder here, is not in the list. A
    // temporary file from either half of the save would be.
    EXPECT_TRUE(QDir(pathIn("work")).entryList(QDir::Files | QDir::Hidden) ==
                QStringList{"scene.mon"});
    // The entry was added before the files were written, and stays.
    EXPECT_EQ(recent(0), "project " + pathIn("work/scene"));
}

// Each step of either file failing once: up to the first rename both files are whole and
// synced under names of their own, so the old pair stays byte for byte; nothing is left.
TEST_F(Projects, FailureAtAnyStepOfEitherFileKeepsTheOldPair)
{
    using Fault = AtomicFile::Fault;
    makeMontage(2);
    const QString path = pathIn("work/scene.mon");
    const QString companion = pathIn("work/scene.qvd");
    const QByteArray oldText = "[project]\r\nold\r\n";
    // A real bitmap of 8 by 8 pixels, unlike the 32 by 32 pictures of the run, so old and new
    // content cannot be equal by chance.
    const QByteArray oldBitmap = encodeBmp24(series("b").size({8, 8}).picture(1));
    for (const bool onCompanion : {true, false}) {
        for (const Fault step : {Fault::Write, Fault::Flush, Fault::Sync, Fault::Rename}) {
            SCOPED_TRACE(testing::Message()
                         << (onCompanion ? "companion " : "project ") << static_cast<int>(step));
            // Both files are put back at the start of each round, because a failed rename of the
            // project can come after the bitmap has already been replaced.
            writeFile("work/scene.mon", oldText);
            writeFile("work/scene.qvd", oldBitmap);
            msgBoxes->clear();
            // The fault is tied to one path: a fault for the bitmap leaves the project's own steps
            // alone, and the other way round. It is set after the old pair is written and cleared
            // right after the save, so it covers the save alone.
            AtomicFile::setFaultForTests(step, onCompanion ? companion : path);
            saveAs(path);
            AtomicFile::setFaultForTests(Fault::None);
            ASSERT_EQ(msgBoxes->count(), 1);
            EXPECT_TRUE(msgBoxes->last().text.startsWith(
                "There is a problem in writing to that file.   The error message is '"));
            EXPECT_EQ(readFile(path), oldText);
            // Only the project's own rename comes after the bitmap's.
            if (onCompanion || step != Fault::Rename) {
                EXPECT_EQ(readFile(companion), oldBitmap);
            }
            EXPECT_EQ(QDir(pathIn("work")).entryList(QDir::Files | QDir::Hidden),
                      (QStringList{"scene.mon", "scene.qvd"}));
        }
    }
    // With no fault set the same path has to take both new files, which shows that the eight
    // failed rounds left nothing in the way.
    msgBoxes->clear();
    saveAs(path);
    EXPECT_TRUE(msgBoxes->empty());
    EXPECT_EQ(readFile(path), projectFileBytes(mainModule().propertiesString));
    EXPECT_EQ(QImage(companion, "BMP").convertToFormat(QImage::Format_RGB32),
              montagePicture().convertToFormat(QImage::Format_RGB32));
}

TEST_F(Projects, ProposedNamesTable)
{
    // The proposal cuts the file name at its first dot, so "/p/a.b.c1.gif" gives "/p/a.mon". Dots
    // in a folder do not count: "/my.pics/a1.jpg" keeps its folder. A name without a dot simply
    // gets ".mon" added.
    struct Case
    {
        QString box;
        QString boxAfter; // "Save a Project" completes a name that is not absolute
        QString proposal;
    } cases[] = {
        {"scene01.jpg", programDir() + "/scene01.jpg", programDir() + "/scene01.mon"},
        {"/my.pics/a1.jpg", "/my.pics/a1.jpg", "/my.pics/a1.mon"},
        {"/p/abc", "/p/abc", "/p/abc.mon"},
        {"/p/a.b.c1.gif", "/p/a.b.c1.gif", "/p/a.mon"},
    };
    // Saving asks for a visible montage, so the window is shown without a run.
    mainMontageWindow().showModeless(&fm());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        setFirstFile(c.box);
        // Cancelling is enough here: the request with its proposed name is recorded whatever the
        // answer, and no file is made.
        dialogs->answerCancel();
        fm().mnuSave_Click();
        EXPECT_EQ(firstFileBox(), c.boxAfter);
        EXPECT_EQ(dialogs->last().fileName, c.proposal);
    }
    // From a montage window's popup the box is left as it is and the program folder is the
    // initial folder.
    setFirstFile("scene01.jpg");
    dialogs->answerCancel();
    mainMontageWindow().mnuSaveProject_Click();
    EXPECT_EQ(firstFileBox(), "scene01.jpg");
    EXPECT_EQ(dialogs->last().fileName, "scene01.mon");
    // The folder is passed separately because the proposed name is still relative; from the main
    // window the two are already joined.
    EXPECT_EQ(dialogs->last().initDir, programDir() + "/");
    EXPECT_EQ(dialogs->last().filter, kFilter);
    EXPECT_TRUE(msgBoxes->empty());
}

TEST_F(Projects, SaveFromAnExtraMontageWindowWritesItsOwnTextAndPicture)
{
    makeMontage(3);
    FormMontagePicture& extra = montageWindow(4);
    // The test sets the caption, the picture and the text of slot 4 itself; together they stand in
    // for what a run would have left in an extra window.
    extra.setCaption("Preference Red Focus used.");
    // 24 by 16 pixels in one plain colour differ from the main window's run of 48 by 32 pictures,
    // so a save that took the wrong window's picture fails on the size already.
    QImage own(24, 16, QImage::Format_RGB32);
    own.fill(qRgb(10, 200, 30));
    extra.PictureFile->resize(24, 16);
    extra.PictureFile->setPicture(own);
    extra.showModeless(&fm());
    mainModule().propertiesStrings[4] =
        "\r\n  First file name =/p/a1.bmp\r\n  Montage method used =4 (Preference Red Focus)\r\n";

    const QString path = pathIn("work/red.mon");
    dialogs->answerFile(path);
    ASSERT_TRUE(UserDriver(extra).trigger("mnuSaveProject"));
    EXPECT_TRUE(msgBoxes->empty());
    // The text has to come from slot 4 and not from propertiesString, which still holds the text
    // of the run above.
    EXPECT_EQ(readFile(path), projectFileBytes(mainModule().propertiesStrings[4]));
    const QImage written(pathIn("work/red.qvd"), "BMP");
    EXPECT_EQ(written.size(), QSize(24, 16));
    EXPECT_EQ(written.pixel(5, 5), qRgb(10, 200, 30));

    // The main montage window's popup writes the main text.
    dialogs->answerFile(pathIn("work/main.mon"));
    mainMontageWindow().mnuSaveProject_Click();
    EXPECT_EQ(readFile(pathIn("work/main.mon")), projectFileBytes(mainModule().propertiesString));
}

// An empty slot of the table reads as the design caption, which the main montage window also
// has before its first run: it matches nothing.
TEST_F(Projects, EmptySlotsMatchNoWindow)
{
    mainModule().propertiesString = "\r\n  main\r\n";
    // This text would be written in place of the main one if the design caption were taken as a
    // match for slot 0.
    mainModule().propertiesStrings[0] = "\r\n  slot 0\r\n";
    ASSERT_EQ(mainMontageWindow().caption(), FormMontagePicture::designCaption());
    dialogs->answerFile(pathIn("work/first.mon"));
    mainMontageWindow().mnuSaveProject_Click();
    // This spells out what projectFileBytes adds: a "[project]" line in front and one line end
    // behind. The text "\r\n  main\r\n" therefore gets an empty line on either side.
    EXPECT_EQ(readFile(pathIn("work/first.mon")), "[project]\r\n\r\n  main\r\n\r\n");
}

// --- reading -----------------------------------------------------------------------------------

TEST_F(Projects, RoundTripAfterARestart)
{
    const QString first = series("pics").count(4).size({64, 32}).painter(paintBands).write()[0];
    // The pictures are loaded ahead of the run so that their windows exist when the markers are
    // moved and the ignore mark is set.
    load(first);
    fm().mnusimpleCol_Click(3);
    fm().TextIncrement->setText("8");
    fm().mnuAddOffsets_Click();
    fm().mnuActivateOffsetsMin_Click();
    // The menu counts from 0 and the file from 1, so index 1 is written as image number 2.
    fm().mnuignoreImage_Click(1);
    // Entry 0 is unused, which lets the picture number serve as the index.
    const float xs[] = {0, 0, 21, 22, 20}; // by picture; picture 1 at x = 0
    for (int n = 1; n <= 4; ++n)
        centreMarker(n, xs[n], 16);
    ASSERT_EQ(fm().CommandGo_Click(), MontageRunEnd::Completed);
    const QString text = mainModule().propertiesString;
    // An offset of 0 is written like any other. The other lines alone could not tell a marker at x
    // = 0 from a picture that has no offset line.
    ASSERT_TRUE(text.contains("  Image 1 offset X =0\r\n")) << text.toStdString();
    ASSERT_TRUE(text.contains("  Ignore image number =2\r\n"));
    const QImage montage = montagePicture();
    saveAs(pathIn("work/scene.mon"));
    ASSERT_TRUE(msgBoxes->empty());

    restart();
    ASSERT_EQ(recent(0), "project " + pathIn("work/scene"));
    ASSERT_TRUE(user().trigger("mnuRecentFile(0)"));
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join("\n").toStdString();
    // The request count includes the earlier save, so 1 means that the recent entry opened without
    // a dialog.
    EXPECT_EQ(dialogs->count(), 1); // the save's; opening asked nothing

    EXPECT_EQ(firstFileBox(), first);
    EXPECT_EQ(mainModule().imageCount, 4);
    EXPECT_EQ(checkedMethods(), QStringList{"3"});
    EXPECT_EQ(fm().TextIncrement->text(), "8");
    EXPECT_TRUE(fm().isChecked(fm().mnuAddOffsets));
    EXPECT_TRUE(fm().isChecked(fm().mnuActivateOffsetsMin));
    EXPECT_FALSE(fm().isChecked(fm().mnuActivateOffsetsSame));
    EXPECT_TRUE(statusStripVisible());
    EXPECT_TRUE(fm().isIgnoreChecked(1));
    EXPECT_FALSE(fm().isIgnoreChecked(0));
    // Picture 2 is left out because its offsets were not written; the checks below cover it.
    for (int n : {1, 3, 4}) {
        SCOPED_TRACE(n);
        EXPECT_FLOAT_EQ(pictureWindow(n).targetCentreX(), xs[n]);
        EXPECT_FLOAT_EQ(pictureWindow(n).targetCentreY(), 16);
        EXPECT_TRUE(pictureWindow(n).Shape1[0]->isVisible());
    }
    // Picture 2 was ignored: no lines, so its marker sits on (0, 0).
    EXPECT_FLOAT_EQ(pictureWindow(2).targetCentreX(), 0);
    EXPECT_FLOAT_EQ(pictureWindow(2).targetCentreY(), 0);

    EXPECT_TRUE(mainMontageWindowVisible());
    EXPECT_EQ(montagePicture(), montage);
    // The text kept in memory after opening is the one that was saved, so a later save does not
    // depend on whether the montage was run or opened.
    EXPECT_EQ(mainModule().propertiesString, text);
    EXPECT_EQ(mainUsedWindow().LabelUsed->text(), "");
    // The project pass put the series on top, above the project.
    EXPECT_EQ(recent(0), first);
    EXPECT_EQ(recent(1), "project " + pathIn("work/scene"));

    // Saved again at once, the same file.
    const QByteArray before = readFile(pathIn("work/scene.mon"));
    // The new name does not appear in the text, so the two files have to match byte for byte.
    saveAs(pathIn("work/again.mon"));
    EXPECT_EQ(readFile(pathIn("work/again.mon")), before);
}

// The originating-image window is placed for the map the project brought: below the main
// window's menu and first-file box, one column per chunk plus one, the map's lines high.
TEST_F(Projects, OriginatingImageWindowIsSizedForTheMap)
{
    const QString first = series("pics").count(2).size({64, 32}).write()[0];
    // The text is put together by hand, so the map is known: two rows of eight digits, one digit
    // for each chunk of 8 in a width of 64.
    const QString path =
        writeFile("work/map.mon", projectFileBytes("\r\n  First file name =" + first +
                                                   "\r\n  Increment size =8"
                                                   "\r\n  Montage made from dominant image numbers:"
                                                   "\r\n12121212\r\n21212121\r\n"));
    QImage(64, 32, QImage::Format_RGB32).save(pathIn("work/map.qvd"), "BMP");
    openProject(path);
    ASSERT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join("\n").toStdString();

    const MainModule& mm = mainModule();
    const FormUsed& used = mainUsedWindow();
    ASSERT_EQ(mm.montageWidth, 64);
    ASSERT_EQ(mm.incrementSize, 8);
    const int textHeight = used.labelTextHeight();
    // Taller than one line of the font, so the height that goes into the expected size does cover
    // both rows of the map.
    ASSERT_GT(textHeight, QFontMetrics(used.font()).height()); // two lines
    const int digit = QFontMetrics(used.font()).horizontalAdvance("3");
    const double tpp = mm.twipsPerPixel;
    // Sizes are added up in pixels and then turned into twips. The width is 64 / 8 + 1 = 9 digits
    // and four frame widths; the top is the caption, the menu and the first-file box of the main
    // window added together.
    const TwipsRect expected{0,
                             (mm.captionHeight + mm.menuHeight + fm().textFileName->height()) * tpp,
                             ((64 / 8 + 1) * digit + 4 * mm.frameHeight) * tpp,
                             (mm.menuHeight + mm.frameHeight + textHeight) * tpp};
    EXPECT_EQ(used.requestedGeometryTwips(), expected);
    EXPECT_EQ(used.LabelUsed->pos(), QPoint(mm.frameHeight, mm.dlgFrameHeight));
}

TEST_F(Projects, OpenDialogAndCancel)
{
    setFirstFile("/some/where/a1.jpg");
    dialogs->answerCancel();
    fm().mnuOpenProject_Click();
    EXPECT_TRUE(msgBoxes->empty());
    const DialogScript::Request& r = dialogs->last();
    EXPECT_EQ(r.kind, CommonDialog::Kind::Open);
    EXPECT_EQ(r.filter, kFilter);
    EXPECT_EQ(r.fileName, "");
    // The dialog gets the whole text of the box as its initial folder, file name included.
    EXPECT_EQ(r.initDir, "/some/where/a1.jpg");
    // Opening has no overwrite prompt; that flag belongs to the save.
    EXPECT_EQ(r.flags, cdlOFNHideReadOnly);
    EXPECT_EQ(firstFileBox(), "/some/where/a1.jpg");
    EXPECT_EQ(recent(0), "");
}

TEST_F(Projects, ProjectEntryInTheBoxOpensWithoutADialog)
{
    const QString first = series("pics").count(2).write()[0];
    // The name in the box has neither folder nor ending, so it is looked up as scene.mon in the
    // program folder, and its bitmap beside it.
    writeFile("program/scene.mon", projectFileBytes("\r\n  First file name =" + first +
                                                    "\r\n  Montage method used =5 (x)\r\n"));
    QImage companion(16, 8, QImage::Format_RGB32);
    // One known colour is enough to show that the montage came from this file and was not computed
    // from the two pictures.
    companion.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(companion.save(programDir() + "/scene.qvd", "BMP"));

    setFirstFile("project scene");
    fm().mnuOpenProject_Click();
    EXPECT_EQ(dialogs->count(), 0);
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join("\n").toStdString();
    EXPECT_EQ(firstFileBox(), first);
    EXPECT_EQ(checkedMethods(), QStringList{"5"});
    EXPECT_EQ(mainModule().imageCount, 2);
    EXPECT_EQ(montagePicture().pixel(3, 3), qRgb(1, 2, 3));
    // The entry holds the full path although the box had only "scene". It is in slot 1 because the
    // series was put above it while loading.
    EXPECT_EQ(recent(1), "project " + programDir() + "/scene");
}

TEST_F(Projects, MissingProjectEmptiesTheBoxOnly)
{
    // Method 2 replaces the method of SetUp, so that settings left alone can be told from settings
    // put back to their start values.
    fm().setMethodChecked(0, false);
    fm().setMethodChecked(2, true);
    setFirstFile("/p/a1.bmp");
    openProject(pathIn("nothing.mon"));
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, "There is a problem in reading that file.   It appears not "
                                     "to exist.   Try another project file.");
    EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
    // The box is emptied although the name in it had nothing to do with the project, and no recent
    // entry is made. A project that exists but cannot be used behaves the other way on both
    // counts.
    EXPECT_EQ(firstFileBox(), "");
    EXPECT_EQ(checkedMethods(), QStringList{"2"});
    EXPECT_EQ(recent(0), "");
}

// A project whose bitmap cannot be had is refused before anything changes: the series, the
// settings and the montage window stay as they were, and a save cannot then put a picture
// that never belonged to the project beside it.
TEST_F(Projects, UnusableCompanionChangesNothing)
{
    const QString other = series("other").count(3).write()[0];
    // Each value differs from what is loaded later: three pictures against two, method 2 against
    // 0, increment 7 against 10. Any setting applied too early would therefore show.
    const QByteArray text =
        projectFileBytes("\r\n  First file name =" + other +
                         "\r\n  Montage method used =2 (x)\r\n  Increment size =7\r\n"
                         "  Montage made from dominant image numbers:\r\n31\r\n");
    const QByteArray bitmap = encodeBmp24(series("b").size({32, 32}).picture(1));
    const QByteArray jpeg = readFile(series("j").extension(".jpg").count(1).write()[0]);
    // make puts the unusable bitmap, if there is one, at the path it is given. A picture in
    // another format is refused like a damaged one, and a folder of that name has an error text of
    // its own.
    struct Case
    {
        const char* name;
        std::function<void(const QString& companion)> make;
        QString description;
    } cases[] = {
        {"missing", [](const QString&) {}, "File not found"},
        {"cut short", [&](const QString& c) { writeFile(c, bitmap.left(bitmap.size() / 2)); },
         "Invalid picture"},
        {"a JPEG", [&](const QString& c) { writeFile(c, jpeg); }, "Invalid picture"},
        {"text", [&](const QString& c) { writeFile(c, "not a bitmap at all"); }, "Invalid picture"},
        {"a folder", [&](const QString& c) { ASSERT_TRUE(QDir().mkpath(pathIn(c))); },
         "Path/File access error"},
    };
    // The montage to be protected is made once, ahead of the loop. The five cases run on the same
    // state, so a change let through by one would also fail those after it.
    const QString first = makeMontage(2);
    const QImage before = montagePicture();
    const QString properties = mainModule().propertiesString;
    const QByteArray storedFirst = settings().read(SettingsKeys::kFirstFile).toUtf8();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgBoxes->clear();
        const QString folder = QStringLiteral("work/") + QString::fromLatin1(c.name) + "/";
        const QString path = writeFile(folder + "p.mon", text);
        // The project is written first, so its text is valid in each case and the bitmap alone is
        // the reason for the refusal.
        c.make(folder + "p.qvd");
        openProject(path);
        ASSERT_EQ(msgBoxes->count(), 1);
        EXPECT_EQ(msgBoxes->last().text, readProblem(c.description));
        EXPECT_EQ(msgBoxes->last().title, kWriteTitle);
        EXPECT_EQ(mainModule().imageCount, 2);
        EXPECT_EQ(visibleCaptions().size(), 2);
        EXPECT_TRUE(visibleCaptions()[0].endsWith(first));
        EXPECT_EQ(firstFileBox(), first);
        EXPECT_EQ(checkedMethods(), QStringList{"0"});
        EXPECT_EQ(fm().TextIncrement->text(), "10");
        EXPECT_EQ(settings().read(SettingsKeys::kFirstFile).toUtf8(), storedFirst);
        EXPECT_TRUE(mainMontageWindowVisible());
        EXPECT_EQ(montagePicture(), before);
        EXPECT_EQ(mainModule().propertiesString, properties);
        EXPECT_EQ(mainUsedWindow().LabelUsed->text(), "");
        // The entry is added even though the project was refused, as its text could be read. It is
        // the one lasting change the test accepts.
        EXPECT_EQ(recent(0), projectRecentEntry(path));
    }
}

// Without a montage before, a refused project leaves none to save.
TEST_F(Projects, UnusableCompanionLeavesNoMontageToSave)
{
    const QString first = series("pics").count(3).write()[0];
    const QString path = writeFile(
        "work/lost.mon", projectFileBytes("\r\n  First file name =" + first +
                                          "\r\n  Montage made from dominant image numbers:\r\n"));
    // The text starts with the two letters that mark a bitmap and then breaks off, so looking at
    // the mark alone would not catch it.
    writeFile("work/lost.qvd", "BM cut");
    openProject(path);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, readProblem("Invalid picture"));
    EXPECT_EQ(mainModule().imageCount, 0);
    EXPECT_FALSE(mainMontageWindowVisible());
    msgBoxes->clear();
    // The refused project must not leave a visible montage behind, or this save would go on to the
    // dialog.
    fm().mnuSave_Click();
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().title, "Sorry...");
    EXPECT_EQ(readFile(pathIn("work/lost.qvd")), "BM cut");
}

TEST_F(Projects, BadProjectChangesNothing)
{
    // Methods run from 0 to 6, so 7 is one too far; 99999 is more than a 16-bit number holds. The
    // PNG header is given with its length, 16, because it contains zero bytes that would otherwise
    // end the string. The last case is ten bytes over the size limit.
    struct Case
    {
        const char* name;
        QByteArray content;
        QString description;
    } cases[] = {
        {"method 7",
         projectFileBytes("\r\n  First file name =/p/b1.bmp\r\n  Montage method used "
                          "=7 (x)\r\n"),
         "Subscript out of range"},
        {"huge offset",
         projectFileBytes("\r\n  First file name =/p/b1.bmp\r\n  Image 1 offset X "
                          "=99999\r\n"),
         "Overflow"},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "Invalid file format"},
        {"too large", QByteArray(kMaxProjectFileBytes + 10, '['), "Invalid file format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgBoxes->clear();
        for (int k = 0; k < 7; ++k)
            fm().setMethodChecked(k, k == 1);
        fm().TextIncrement->setText("12");
        setFirstFile("/p/a1.bmp");
        // This has to follow setFirstFile, since changing the box clears the ignore marks.
        fm().setIgnoreChecked(4, true);
        openProject(writeFile("bad.mon", c.content));
        ASSERT_EQ(msgBoxes->count(), 1);
        EXPECT_EQ(msgBoxes->last().text, readProblem(c.description));
        EXPECT_EQ(firstFileBox(), "/p/a1.bmp");
        EXPECT_EQ(checkedMethods(), QStringList{"1"});
        EXPECT_EQ(fm().TextIncrement->text(), "12");
        EXPECT_TRUE(fm().isIgnoreChecked(4));
        EXPECT_FALSE(fm().isChecked(fm().mnuAddOffsets));
        // The flag must be down again after a failure as well, or the window would go on as if a
        // project were still being loaded.
        EXPECT_FALSE(mainModule().projectLoading);
    }
}

TEST_F(Projects, NulEndsTheFirstFileName)
{
    const QString first = series("pics").count(3).write()[0];
    QByteArray bytes = projectFileBytes("\r\n  First file name =" + first +
                                        "\r\n  Montage made from dominant image numbers:\r\n\r\n");
    // The length of 18 is needed because the added piece starts with a zero byte: 1 for that byte,
    // 11 for "/elsewhere/" and 6 for "b1.bmp". What follows the zero must not reach the box.
    bytes.replace(first.toUtf8(), first.toUtf8() + QByteArray("\0/elsewhere/b1.bmp", 18));
    // A usable bitmap is needed here, as the project would otherwise be refused before its first
    // name reached the box.
    writeFile("work/nul.qvd", encodeBmp24(series("b").size({8, 8}).picture(1)));
    openProject(writeFile("work/nul.mon", bytes));
    EXPECT_EQ(firstFileBox(), first);
    EXPECT_EQ(mainModule().imageCount, 3);
}

TEST_F(Projects, FolderInsteadOfAProjectIsRefused)
{
    ASSERT_TRUE(QDir().mkpath(pathIn("dir.mon")));
    openProject(pathIn("dir.mon"));
    ASSERT_EQ(msgBoxes->count(), 1);
    // The path does exist, so the message is not the one for a project that cannot be found.
    EXPECT_EQ(msgBoxes->last().text, readProblem("Path/File access error"));
}

TEST_F(Projects, IgnoreListWithFifteenPictures)
{
    const QString first = series("many").count(15).size({16, 8}).write()[0];
    load(first);
    // Marks are set on the even indexes, while numbers 2 and 10 of the project are the odd indexes
    // 1 and 9. The old marks have to go and the new ones appear; merging the two sets would fail.
    for (int k = 0; k < 10; ++k)
        fm().setIgnoreChecked(k, k % 2 == 0);
    const QString path =
        writeFile("work/many.mon", projectFileBytes("\r\n  First file name =" + first +
                                                    "\r\n  Ignore image number =2, 10\r\n"));
    QImage(16, 8, QImage::Format_RGB32).save(pathIn("work/many.qvd"), "BMP");
    openProject(path);
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join("\n").toStdString();
    EXPECT_EQ(mainModule().imageCount, 15);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(fm().isIgnoreChecked(k), k == 1 || k == 9);
    }
}

// The run completes a relative first name and puts it back, and each change of the box clears
// the ignore marks: they are restored after it.
TEST_F(Projects, IgnoreMarksSurviveARelativeFirstName)
{
    // The pictures are put below the program folder because that is where a relative first name is
    // completed from.
    series(programDir() + "/shots").count(3).size({16, 8}).write();
    const QString path =
        writeFile("work/rel.mon", projectFileBytes("\r\n  First file name =shots/img1.bmp\r\n"
                                                   "  Ignore image number =2\r\n"));
    QImage(16, 8, QImage::Format_RGB32).save(pathIn("work/rel.qvd"), "BMP");
    openProject(path);
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join("\n").toStdString();
    EXPECT_EQ(firstFileBox(), "shots/img1.bmp");
    EXPECT_EQ(mainModule().imageCount, 3);
    EXPECT_TRUE(fm().isIgnoreChecked(1));
}

TEST_F(Projects, OffsetsOffHidesMarkersAndStrip)
{
    const QString first = series("pics").count(2).write()[0];
    load(first);
    // Offsets are switched on first, so that the project, which has no offset lines, has something
    // to switch off.
    fm().mnuAddOffsets_Click();
    ASSERT_TRUE(statusStripVisible());
    const QString path =
        writeFile("work/plain.mon", projectFileBytes("\r\n  First file name =" + first + "\r\n"));
    QImage(8, 8, QImage::Format_RGB32).save(pathIn("work/plain.qvd"), "BMP");
    openProject(path);
    EXPECT_TRUE(msgBoxes->empty());
    EXPECT_FALSE(fm().isChecked(fm().mnuAddOffsets));
    EXPECT_FALSE(statusStripVisible());
    EXPECT_TRUE(statusStripLoaded()); // hidden, not unloaded
    for (int n = 1; n <= 2; ++n)
        EXPECT_FALSE(pictureWindow(n).Shape1[0]->isVisible());
}

// Markers of every picture the project names are placed, also when fewer (or no) pictures
// were loaded before.
TEST_F(Projects, MarkersPlacedForAllPicturesOfTheProject)
{
    // The series is written but not loaded, so no picture window exists yet and the markers can be
    // placed only after the project has loaded its pictures.
    const QString first = series("pics").count(3).size({40, 40}).write()[0];
    ASSERT_EQ(mainModule().imageCount, 0);
    const QString path = writeFile(
        "work/marks.mon",
        projectFileBytes("\r\n  First file name =" + first +
                         "\r\n  Number of files found = 3\r\n  Offset display method =Maximum"
                         "\r\n  Image 1 offset X =10\r\n  Image 1 offset Y =11"
                         "\r\n  Image 3 offset X =30\r\n  Image 3 offset Y =31\r\n"));
    QImage(40, 40, QImage::Format_RGB32).save(pathIn("work/marks.qvd"), "BMP");
    // The display method that the project does not name is checked beforehand, to show that
    // choosing Maximum also takes the old check away.
    fm().setChecked(fm().mnuActivateOffsetsSame, true);
    openProject(path);
    EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join("\n").toStdString();
    EXPECT_TRUE(fm().isChecked(fm().mnuAddOffsets));
    EXPECT_TRUE(fm().isChecked(fm().mnuActivateOffsetsMax));
    EXPECT_FALSE(fm().isChecked(fm().mnuActivateOffsetsSame));
    EXPECT_FLOAT_EQ(pictureWindow(1).targetCentreX(), 10);
    EXPECT_FLOAT_EQ(pictureWindow(3).targetCentreY(), 31);
    // Picture 2 has no offset lines and lands on 0, not on a value carried over from picture 1.
    EXPECT_FLOAT_EQ(pictureWindow(2).targetCentreX(), 0);
    // The first index is the picture number counted from 1, the second is 0 for X; the stored
    // offset has to agree with the marker on screen.
    EXPECT_EQ(mainModule().offsets.imageOffsets[3][0], 30);
}

} // namespace
