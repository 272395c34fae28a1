/*
 * Checks the shared Save As routine from the proposed name to the finished file. The window's
 * caption gives the name for the dialog, and the last three characters of the name that comes back
 * choose between BMP, JPEG and GIF. The GIF way first asks about the palette, then about the size
 * if the picture is larger than its window, and then runs a modal window that writes the file.
 * Answers for dialogs and message boxes are queued before the command is called, in the order in
 * which it will ask. A failure ends in one error message and leaves an existing file as it was.
 */
#include "tests/output/savefixture.h"

#include "platform/forms/pointer.h"

#include <QTimer>

namespace {

using SaveRoutine = SaveTest;

TEST(SaveNames, ProposedNameFromTheCaption)
{
    struct Case
    {
        const char* caption;
        const char* suffix;
        const char* proposed;
    };
    // Take "Image 12 -- /pics/a.b.c.jpg": the part after " -- " is /pics/a.b.c.jpg, the cut at the
    // first "." after the last slash leaves /pics/a, and the suffix makes it "/pics/a copy".
    const Case cases[] = {
        // source window: the picture's path up to its name's first "."
        {"Image 1 -- /pics/tree1.bmp", " copy", "/pics/tree1 copy"},
        {"Image 12 -- /pics/a.b.c.jpg", " copy", "/pics/a copy"},
        // a dotted folder stays whole
        {"Image 2 -- /home/u/my.pictures/a1.bmp", " copy", "/home/u/my.pictures/a1 copy"},
        {"Image 2 -- /home/u/my.pictures/noext", " copy", "/home/u/my.pictures/noext copy"},
        // main montage window: the first file after " image from "
        {"Montage in focus image from /pics/tree1.jpg", " montage", "/pics/tree1 montage"},
        // an extra montage window: the method caption
        {"Linear Color Focus used.", " montage", "Linear Color Focus used montage"},
        // neither separator: the whole caption
        {"Original Image", " copy", "Original Image copy"},
        {"Montage Brisquel", " montage", "Montage Brisquel montage"},
        // " -- " wins over " image from ", the first occurrence counts
        {"Image 3 -- /x/image from /y.z", " copy", "/x/image from /y copy"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(proposedSaveName(QString::fromUtf8(c.caption), QString::fromUtf8(c.suffix)),
                  QString::fromUtf8(c.proposed))
            << c.caption;
}

TEST(SaveNames, FormatFromTheLastThreeCharacters)
{
    struct Case
    {
        const char* name;
        SaveFormat format;
    };
    // Case does not matter, and anything unknown or shorter than three characters becomes BMP. The
    // name a.jpeg ends in "peg", so it is a BMP too. No "." is looked for, so a file named just
    // "gif" counts as a GIF.
    const Case cases[] = {
        {"/p/a.jpg", SaveFormat::Jpeg}, {"/p/a.JPG", SaveFormat::Jpeg},
        {"/p/a.jpeg", SaveFormat::Bmp}, {"/p/a", SaveFormat::Bmp},
        {"ab", SaveFormat::Bmp},        {"/p/x.gif", SaveFormat::Gif},
        {"/p/x.GiF", SaveFormat::Gif},  {"/p/x.bmp", SaveFormat::Bmp},
        {"", SaveFormat::Bmp},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saveFormatOf(QString::fromUtf8(c.name)), c.format) << c.name;
}

TEST_F(SaveRoutine, DialogIsSetUpFromTheWindow)
{
    FormPicture& f = showPicture(2);
    f.setCaption(QStringLiteral("Image 2 -- /home/u/my.pictures/a2.bmp"));
    formMontage().CommonDialog1->setFilterIndex(3); // left by an earlier dialog
    // A cancelled dialog is still recorded, so its settings can be checked without writing a file.
    dialogs->answerCancel();
    f.mnuSaveAs_Click();

    ASSERT_EQ(dialogs->count(), 1);
    const auto& r = dialogs->last();
    EXPECT_EQ(r.kind, CommonDialog::Kind::Save);
    EXPECT_EQ(r.fileName, QStringLiteral("/home/u/my.pictures/a2 copy"));
    EXPECT_EQ(r.filter, QStringLiteral("*.bmp|*.bmp|*.jpg|*.jpg|*.gif|*.gif|"));
    EXPECT_EQ(r.initDir, mainModule().appFolder);
    EXPECT_EQ(r.flags, 6);
    EXPECT_EQ(r.filterIndex, 3); // not set by the routine
    EXPECT_TRUE(r.defaultExt.isEmpty());
    // Cancel ends it silently.
    EXPECT_TRUE(msgBoxes->empty());
}

TEST_F(SaveRoutine, ChosenNameDecidesTheFormatAndEachFileDecodes)
{
    // The JPEG case needs the real converter, since the file it writes is decoded below.
    installConverter();
    FormPicture& f = showPicture(1, 64, 40);
    const QImage shown = f.PictureFile->image().convertToFormat(QImage::Format_RGB32);
    struct Case
    {
        const char* name;
        const char* decodeAs; // the format the file must hold
        bool createdMessage;
    };
    // The JPEG case expects no message on success, while BMP saves announce the file they created.
    const Case cases[] = {
        {"a.JPG", "jpeg", false},
        {"a.jpeg", "bmp", true},
        {"a", "bmp", true},
        {"ab", "bmp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgBoxes->clear();
        const QString target = out(QString::fromUtf8(c.name));
        // The first type, "*.bmp", is selected every time, so the case a.JPG shows that the name
        // decides and not the selected type.
        dialogs->answerFile(target, 1);
        f.mnuSaveAs_Click();
        const QImage written = decode(target, c.decodeAs);
        ASSERT_FALSE(written.isNull());
        // A BMP must give back every pixel. JPEG is lossy and gets a tolerance of 24 levels a
        // channel.
        if (QByteArray(c.decodeAs) == "bmp")
            EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), shown);
        else
            EXPECT_LE(maxChannelDifference(written.convertToFormat(QImage::Format_RGB32), shown),
                      24);
        if (c.createdMessage) {
            ASSERT_EQ(msgBoxes->count(), 1);
            EXPECT_EQ(msgBoxes->last().text,
                      QStringLiteral("File  ") + target + QStringLiteral("  created."));
            EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Quorvix"));
            EXPECT_EQ(msgBoxes->last().icon(), vbInformation);
        } else {
            EXPECT_TRUE(msgBoxes->empty()) << msgBoxes->texts().join('|').toStdString();
        }
    }
    // Exactly the names chosen, no extension added, nothing left beside them.
    EXPECT_EQ(outFiles(), (QStringList{"a", "a.JPG", "a.jpeg", "ab"}));
    // The JPEG save passed through a temporary bitmap in the private folder, which must be gone
    // once the save has succeeded.
    EXPECT_TRUE(privateFiles().isEmpty()) << privateFiles().join(' ').toStdString();
}

TEST_F(SaveRoutine, GifNameGoesTheGifWayWhateverTypeIsSelected)
{
    FormPicture& f = showPicture(1, 30, 25);
    // The window is 300x250 pixels at 15 twips each and the picture is 30x25, so the size question
    // does not come up and one queued answer is enough.
    f.resizeTwips(300 * 15, 250 * 15); // the picture fits its window
    const QString target = out(QStringLiteral("x.gif"));
    dialogs->answerFile(target, 1); // "*.bmp" selected
    msgBoxes->answer(vbYes);
    // Arranged before the command, which does not return while the modal window is open.
    letGifWindowRun();
    f.mnuSaveAs_Click();

    EXPECT_EQ(modalShown(), QStringList{"FormGIF"});
    ASSERT_EQ(msgBoxes->count(), 2); // the palette question only, then "created"
    EXPECT_EQ(msgBoxes->records()[0].text, gifPaletteQuestion());
    EXPECT_EQ(msgBoxes->records()[0].title, QStringLiteral("A BMP or JPG format is much better"));
    EXPECT_EQ(msgBoxes->records()[0].flags, vbYesNo | vbInformation);
    EXPECT_EQ(msgBoxes->last().text, QStringLiteral("256 color (half color palette)  '") + target +
                                         QStringLiteral("'  GIF file created."));
    EXPECT_EQ(msgBoxes->last().flags, vbOKOnly | vbInformation);
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Quorvix"));

    const QByteArray bytes = readFile(target);
    EXPECT_TRUE(bytes.startsWith("GIF87a"));
    // Graphic control extensions came with GIF89a, so their two opening bytes have no place in a
    // file that calls itself GIF87a.
    EXPECT_FALSE(bytes.contains(QByteArray("\x21\xF9", 2))) << "no graphic control extension";
    const QImage written = decode(target, "gif");
    ASSERT_EQ(written.size(), QSize(30, 25));
    // The halftone levels lie at most 32 from any channel value.
    EXPECT_LE(maxChannelDifference(written.convertToFormat(QImage::Format_RGB32),
                                   f.PictureFile->image().convertToFormat(QImage::Format_RGB32)),
              32);
    // The window must be gone after the save, not just hidden.
    EXPECT_EQ(gifForm(), nullptr);
    EXPECT_TRUE(taskbarShown());
    // One call hides the taskbar and one shows it again.
    EXPECT_EQ(taskbarCalls(), 2);
    EXPECT_EQ(pointer(), Pointer::Default);
}

TEST_F(SaveRoutine, NoToThePaletteQuestionWritesNothing)
{
    FormPicture& f = showPicture(1, 30, 25);
    dialogs->answerFile(out(QStringLiteral("x.gif")));
    msgBoxes->answer(vbNo);
    f.mnuSaveAs_Click();
    EXPECT_EQ(msgBoxes->count(), 1);
    EXPECT_TRUE(modalShown().isEmpty());
    EXPECT_TRUE(outFiles().isEmpty());
    // The taskbar is left alone until the question has been answered with Yes, so there is nothing
    // to restore here.
    EXPECT_EQ(taskbarCalls(), 0);
}

TEST_F(SaveRoutine, PictureLargerThanItsWindowIsOfferedBmp)
{
    FormPicture& f = showPicture(1, 200, 150);
    // The window is 100x80 pixels outside and the picture 200x150, too large both ways.
    f.resizeTwips(100 * 15, 80 * 15);
    const QString gif = out(QStringLiteral("big.pic.gif"));

    // Yes: the dialog comes back on the first type with the name cut at its first ".". The
    // user had picked the GIF type.
    dialogs->answerFile(gif, 3);
    // Answers are used up in order. The first name goes to the first dialog and this one to the
    // dialog that comes back. The two Yes answers go to the palette question and then to the size
    // question.
    dialogs->answerFile(out(QStringLiteral("big.bmp")));
    msgBoxes->answer(vbYes);
    msgBoxes->answer(vbYes);
    f.mnuSaveAs_Click();

    // Palette question, size question and "created", in that order.
    ASSERT_EQ(msgBoxes->count(), 3);
    EXPECT_EQ(msgBoxes->records()[1].text,
              QStringLiteral("The .GIF format will only allow the saving of screen size images.   "
                             "Your image is larger than this  (200x150).    The best format is "
                             ".BMP which allows you to save the whole image.   Do you want to "
                             "change to .BMP?"));
    EXPECT_EQ(msgBoxes->records()[1].title,
              QStringLiteral("You can always save under both formats"));
    EXPECT_EQ(msgBoxes->records()[1].flags, vbYesNo | vbQuestion);
    ASSERT_EQ(dialogs->count(), 2);
    // The first dialog returned big.pic.gif. The cut is at the first "." of the name, so "big" is
    // offered, not "big.pic".
    EXPECT_EQ(dialogs->requests()[1].fileName, out(QStringLiteral("big")));
    EXPECT_EQ(dialogs->requests()[1].filterIndex, 0);
    EXPECT_EQ(dialogs->requests()[1].flags, 6);
    EXPECT_EQ(msgBoxes->last().text, QStringLiteral("File  ") + out(QStringLiteral("big.bmp")) +
                                         QStringLiteral("  created."));
    EXPECT_EQ(outFiles(), QStringList{"big.bmp"});
    EXPECT_TRUE(modalShown().isEmpty());

    // Yes to both with a name without ".", then Cancel: the same name, silently ended.
    msgBoxes->clear();
    // The name has no "." and still counts as a GIF by its last three characters. There is nothing
    // to cut, so the second dialog must offer it unchanged.
    const QString plain = out(QStringLiteral("gif"));
    dialogs->answerFile(plain);
    dialogs->answerCancel();
    msgBoxes->answer(vbYes);
    msgBoxes->answer(vbYes);
    f.mnuSaveAs_Click();
    EXPECT_EQ(dialogs->last().fileName, plain);
    // Both questions were asked, and the Cancel after them adds no message.
    EXPECT_EQ(msgBoxes->count(), 2);
    EXPECT_EQ(outFiles(), QStringList{"big.bmp"});

    // No: the GIF is written anyway.
    msgBoxes->clear();
    dialogs->answerFile(gif);
    // The first answer is for the palette question and the No is for the size question. The save
    // then stays with GIF and needs the window to run.
    msgBoxes->answer(vbYes);
    msgBoxes->answer(vbNo);
    letGifWindowRun();
    f.mnuSaveAs_Click();
    EXPECT_TRUE(readFile(gif).startsWith("GIF87a"));
    // Palette question, size question and "created" again, this time for the GIF.
    EXPECT_EQ(msgBoxes->count(), 3);
}

// The size question comes when the picture is wider or taller than its window: one side is
// enough (the searock montage on a 1024 x 768 screen is only wider).
TEST_F(SaveRoutine, SizeQuestionWhenEitherSideIsLarger)
{
    struct Case
    {
        const char* what;
        QSize picture; // in a window of 100 x 80 pixels outside
        bool asked;
    };
    // The limit is the outer size of the window. A picture of 101 pixels against 100 is asked
    // about, and one of exactly 100x80 is not.
    const Case cases[] = {
        {"wider only", {101, 50}, true},
        {"taller only", {50, 81}, true},
        {"both", {101, 81}, true},
        {"the window's size", {100, 80}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormPicture& f = showPicture(1, c.picture.width(), c.picture.height());
        f.resizeTwips(100 * 15, 80 * 15);
        msgBoxes->clear();
        // Requests add up over the cases, so each case counts from where the last one ended.
        const int dialogsBefore = dialogs->count();
        dialogs->answerFile(out(QStringLiteral("size.gif")));
        msgBoxes->answer(vbYes);
        if (c.asked) {
            msgBoxes->answer(vbYes); // to BMP, then Cancel in the dialog that comes back
            dialogs->answerCancel();
        } else {
            letGifWindowRun();
        }
        f.mnuSaveAs_Click();
        // Both ways give two messages: the palette question, followed by either the size question
        // or "created". The number alone cannot tell them apart, so the text of the second is
        // compared.
        ASSERT_EQ(msgBoxes->count(), 2);
        EXPECT_EQ(msgBoxes->records()[1].text ==
                      gifSizeQuestion(c.picture.width(), c.picture.height()),
                  c.asked);
        EXPECT_EQ(dialogs->count() - dialogsBefore, c.asked ? 2 : 1);
    }
}

TEST_F(SaveRoutine, FailedGifSaveShowsTheGenericMessageOnly)
{
    FormPicture& f = showPicture(1, 30, 25);
    // Large enough to hold the picture, so the palette question is the only one to answer.
    f.resizeTwips(300 * 15, 250 * 15);
    dialogs->answerFile(out(QStringLiteral("missing/x.gif")));
    msgBoxes->answer(vbYes);
    letGifWindowRun();
    f.mnuSaveAs_Click();

    // The palette question and one error message. The GIF window must not add a message of its own
    // about the same failure.
    ASSERT_EQ(msgBoxes->count(), 2);
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("error 75 (Path/File access error) at line 8600 of SaveAsSub"));
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Nobody's Perfect"));
    EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
    EXPECT_EQ(pointer(), Pointer::Default);
    EXPECT_TRUE(taskbarShown());
    EXPECT_EQ(gifForm(), nullptr);
    // The save must not create the missing folder to get its file written.
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("missing"))));
}

TEST_F(SaveRoutine, FailedSaveKeepsTheOldFileWhole)
{
    // Noise, so the GIF too is far larger than the limit (and than any write buffer).
    FormPicture& f = showPicture(1, 200, 150);
    f.PictureFile->setPicture(noisePicture(200, 150, 7));
    // The window is larger than the 200x150 picture, which keeps the size question out of the GIF
    // case.
    f.resizeTwips(300 * 15, 250 * 15);
    const QByteArray old(5000, 'o');
    for (const char* name : {"old.bmp", "old.gif"}) {
        SCOPED_TRACE(name);
        const QString target = out(QString::fromUtf8(name));
        writeFile(QStringLiteral("out/") + QString::fromUtf8(name), old);
        msgBoxes->clear();
        dialogs->answerFile(target);
        // Only the GIF case asks a question and opens a window. An answer queued for the BMP case
        // would be left over for a later one.
        if (saveFormatOf(target) == SaveFormat::Gif) {
            msgBoxes->answer(vbYes);
            letGifWindowRun();
        }
        {
            // The limit of 1000 bytes lasts just for this block, so it covers the save but not the
            // old file of 5000 bytes written above, nor the checks below.
            const FileSizeLimit limit(1000);
            f.mnuSaveAs_Click();
        }
        ASSERT_FALSE(msgBoxes->empty());
        // The error number is left open, because the point here is that the failure is reported
        // and the old file survives. The fixed end of the text shows that the routine's own
        // handler reported it.
        EXPECT_TRUE(msgBoxes->last().text.startsWith(QStringLiteral("error ")));
        EXPECT_TRUE(msgBoxes->last().text.endsWith(QStringLiteral(" at line 8600 of SaveAsSub")));
        for (const QString& t : msgBoxes->texts())
            EXPECT_FALSE(t.contains(QStringLiteral("created"))) << t.toStdString();
        EXPECT_EQ(readFile(target), old);
    }
    // A partly written temporary file beside the target would show up in this list.
    EXPECT_EQ(outFiles(), (QStringList{"old.bmp", "old.gif"}));
}

TEST_F(SaveRoutine, BmpIntoAMissingFolderIsReported)
{
    FormPicture& f = showPicture(1);
    dialogs->answerFile(out(QStringLiteral("missing/a.bmp")));
    f.mnuSaveAs_Click();
    ASSERT_EQ(msgBoxes->count(), 1);
    // A BMP in a missing folder gives error 76, while the GIF way reports the same situation as
    // 75.
    EXPECT_EQ(msgBoxes->last().text,
              QStringLiteral("error 76 (Path not found) at line 8600 of SaveAsSub"));
}

TEST_F(SaveRoutine, MainCommandRefusesWithoutAMontage)
{
    ASSERT_TRUE(UserDriver(formMontage()).trigger(QStringLiteral("mnuJPG")));
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, QStringLiteral("You have not got a Montage image to save."));
    EXPECT_EQ(msgBoxes->last().title, QStringLiteral("Make one, then try again"));
    EXPECT_EQ(msgBoxes->last().icon(), vbCritical);
    // The refusal comes before the dialog and before the taskbar is touched, so there is nothing
    // to undo.
    EXPECT_EQ(dialogs->count(), 0);
    EXPECT_EQ(taskbarCalls(), 0);
}

TEST_F(SaveRoutine, MainCommandHidesTheTaskbarAroundTheWholeSave)
{
    installConverter();
    showMainMontage();
    std::vector<bool> shownDuringDialog;
    for (const char* name : {"m.bmp", "m.jpg", "m.gif"}) {
        SCOPED_TRACE(name);
        // Sets the count back, so each save is checked for its own two calls.
        resetTaskbar();
        dialogs->answerFile(out(QString::fromUtf8(name)));
        if (saveFormatOf(QString::fromUtf8(name)) == SaveFormat::Gif) {
            msgBoxes->answer(vbYes);
            // The taskbar is still hidden while the GIF window runs and after it closes.
            onNextModal([](Form& f) {
                // This handler stands in for letGifWindowRun, so it also has to keep events going
                // until the window closes by itself.
                EXPECT_FALSE(taskbarShown());
                EXPECT_TRUE(processEventsUntil([&] { return !f.isVisible(); }));
            });
        }
        // The zero timer fires at the first yield of the save, and the state it notes is checked
        // after the loop. The list is declared outside the loop, so it outlives the callback.
        QTimer::singleShot(0, [&] { shownDuringDialog.push_back(taskbarShown()); });
        ASSERT_TRUE(UserDriver(formMontage()).trigger(QStringLiteral("mnuJPG")));
        // The proposal stays the same in all three rounds, so saving under another name does not
        // change the caption it is made from.
        EXPECT_EQ(dialogs->last().fileName, QStringLiteral("/pics/tree1 montage"));
        EXPECT_TRUE(taskbarShown());
        // Two calls for the GIF as well: the GIF window must not hide and show the taskbar again
        // inside the command's own pair.
        EXPECT_EQ(taskbarCalls(), 2);
        EXPECT_TRUE(QFileInfo(out(QString::fromUtf8(name))).size() > 0);
    }
    // Each save yielded with the taskbar hidden before its dialog.
    EXPECT_EQ(shownDuringDialog, (std::vector<bool>{false, false, false}));
}

TEST_F(SaveRoutine, ExtraMontageWindowProposesItsMethod)
{
    FormMontagePicture& m = montageWindow(3);
    // This caption has neither separator, so all of it counts as the name, and the cut at its "."
    // leaves "Linear Color Focus used" before the suffix is added.
    m.setCaption(QStringLiteral("Linear Color Focus used."));
    m.showModeless(&formMontage());
    dialogs->answerCancel();
    m.mnuSaveAs_Click();
    EXPECT_EQ(dialogs->last().fileName, QStringLiteral("Linear Color Focus used montage"));
    // Hiding the taskbar around the whole save belongs to the main form's command. This window's
    // own command does not touch it for a cancelled dialog.
    EXPECT_EQ(taskbarCalls(), 0);
}

} // namespace
