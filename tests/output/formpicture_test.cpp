/*
 * Drives picture windows with simulated presses, moves, releases, menu commands and closes, then
 * reads back the marker circles, the drag state in mainModule(), the recorded popups and dialogs,
 * and the window list in the menu. A press on the outer circle records the pointer in dragX and
 * dragY, an accepted left-button move shifts both circles by the distance from that point and
 * records the new one, and a release sets dragX to kNoDrag. Windows live in numbered slots, and
 * the query functions can read a slot without loading it.
 */
#include "output/offsetmarkers.h"
#include "tests/output/windowsfixture.h"

namespace {

class FormPictureTest : public WindowsTest
{
protected:
    // Marker of window k at outer (100, 60): inner at (108, 68).
    FormPicture& markedPicture(int k)
    {
        FormPicture& f = showPicture(k);
        // The circles are moved separately, and the inner one must stay (26 - 10) / 2 = 8 further
        // right and down, or they no longer share a centre. That centre is now (113, 73), where
        // many of the tests press.
        f.Shape1[0]->move(100, 60);
        f.Shape1[1]->move(108, 68);
        return f;
    }
};

TEST_F(FormPictureTest, DesignState)
{
    FormPicture& f = pictureWindow(0);
    EXPECT_EQ(f.caption(), QStringLiteral("Original Image"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.PictureFile->sizeMode(), PictureBox::SizeMode::AutoSize);
    EXPECT_EQ(f.PictureFile->pos(), QPoint(0, 0));
    EXPECT_EQ(f.Shape1[0]->rect(), QRectF(0, 0, 26, 26));
    EXPECT_EQ(f.Shape1[1]->rect(), QRectF(8, 8, 10, 10));
    EXPECT_EQ(f.Shape1[0]->borderWidth(), 3);
    EXPECT_EQ(f.Shape1[1]->borderWidth(), 2);
    for (Shape* s : f.Shape1) {
        EXPECT_FALSE(s->isVisible());
        EXPECT_EQ(s->borderColor(), 0);
    }
    const QStringList items = {"mnuSaveAs",      "mnuCopy",      "mnuEditor",    "mnuPrint100",
                               "mnuPrint",       "mnuPrintHalf", "mnuseparator", "mnuOffsetColor",
                               "mnuShowPreview", "mnuClose"};
    const QStringList captions = {
        "Save As",     "Copy to Clipboard",       "Open in Editor",
        "Print",       "Print File to Page",      "Print Fit to Half Page",
        "-",           "Set Offset Target Color", "Show Preview of this Picture",
        "Close Window"};
    const QList<QAction*> actions = f.mnuMenu->actions();
    // This has to stop the test, since the loop would index past the end of a shorter menu.
    ASSERT_EQ(actions.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(actions[i]->objectName(), items[i]);
        EXPECT_EQ(menuCaption(actions[i]), captions[i]);
    }
}

TEST_F(FormPictureTest, ReadingAnUnloadedSlotCreatesNothing)
{
    // Caption and visibility are asked for before pictureWindowLoaded(5), so that check also shows
    // that the questions did not load the slot.
    EXPECT_EQ(pictureWindowCaption(5), QStringLiteral("Original Image"));
    EXPECT_FALSE(pictureWindowVisible(5));
    EXPECT_FALSE(pictureWindowLoaded(5));
    EXPECT_FALSE(montageWindowLoaded(2));
    EXPECT_EQ(montageWindowCaption(2), QStringLiteral("Montage Brisquel"));
    EXPECT_EQ(usedWindowCaption(2), QStringLiteral(" Dominant image used for the Montage"));
    EXPECT_FALSE(previewWindowVisible());
    EXPECT_FALSE(statusStripLoaded());
    EXPECT_THROW(pictureWindow(31), VbError);
}

// One press, one move with some buttons held, and the outer circle's expected top left, starting
// from (100, 60). pressButton is a single button but held is a sum, so 3 means left and right
// together.
struct DragCase
{
    const char* what;
    QPointF press;
    int pressButton; // 1 left, 2 right, 4 middle
    QPointF moveTo;
    int held; // the sum of the buttons held during the move
    bool markerShown;
    QPointF outerAfter;
};

class MarkerDragTable : public FormPictureTest, public ::testing::WithParamInterface<DragCase>
{
};

// outerAfter is the start plus the pointer's travel if the drag is accepted, and (100, 60) if not.
// The closing release is a left one even after a right press, and the drag state must be clear
// afterwards whether or not the press armed it.
TEST_P(MarkerDragTable, MoveAndRelease)
{
    const DragCase& c = GetParam();
    FormPicture& f = markedPicture(1);
    f.Shape1[0]->setVisible(c.markerShown);
    f.Shape1[1]->setVisible(c.markerShown);
    pressOn(f, c.pressButton, c.press);
    moveOn(f, c.held, c.moveTo);
    EXPECT_EQ(f.Shape1[0]->rect().topLeft(), c.outerAfter) << c.what;
    // The circles stay concentric and keep their sizes.
    EXPECT_EQ(f.Shape1[1]->rect().topLeft(), c.outerAfter + QPointF(8, 8)) << c.what;
    EXPECT_EQ(f.Shape1[0]->rect().size(), QSizeF(26, 26)) << c.what;
    EXPECT_EQ(f.Shape1[0]->isVisible(), c.markerShown) << c.what;
    releaseOn(f, 1, c.moveTo);
    EXPECT_EQ(mainModule().dragX, kNoDrag) << c.what;
}

// The first case travels (10, 5), taking (100, 60) to (110, 65). Travel is not clamped: the last
// case goes (-213, -123) and ends at (-113, -63). A press at x = 80 misses the circle, which spans
// 100 to 126.
INSTANTIATE_TEST_SUITE_P(
    Table, MarkerDragTable,
    ::testing::Values(
        DragCase{"left press on the outer circle, 10 right 5 down",
                 {113, 73},
                 1,
                 {123, 78},
                 1,
                 true,
                 {110, 65}},
        DragCase{"press 20 px left of the outer circle", {80, 73}, 1, {90, 78}, 1, true, {100, 60}},
        DragCase{"right button held too", {113, 73}, 1, {123, 78}, 3, true, {100, 60}},
        DragCase{"right press arms, but only the left button drags",
                 {113, 73},
                 2,
                 {123, 78},
                 2,
                 true,
                 {100, 60}},
        DragCase{"hidden marker moves too", {113, 73}, 1, {93, 83}, 1, false, {80, 70}},
        DragCase{"dragged off the picture", {113, 73}, 1, {-100, -50}, 1, true, {-113, -63}}));

TEST_F(FormPictureTest, AnyReleaseEndsTheDrag)
{
    FormPicture& f = markedPicture(1);
    // Each round presses with the left button and releases with a different one; nothing moves in
    // between, so the same centre arms the drag again.
    for (int b : {1, 2, 4}) {
        pressOn(f, 1, QPointF(f.targetCentreX(), f.targetCentreY()));
        EXPECT_NE(mainModule().dragX, kNoDrag);
        releaseOn(f, b, QPointF(0, 0));
        EXPECT_EQ(mainModule().dragX, kNoDrag);
    }
    // After the release a left-button move drags nothing.
    moveOn(f, 1, QPointF(150, 100));
    EXPECT_EQ(f.Shape1[0]->rect().topLeft(), QPointF(100, 60));
}

TEST_F(FormPictureTest, AMoveArrivingDuringTheYieldsIsNotAppliedOnTop)
{
    FormPicture& f = markedPicture(1);
    pressOn(f, 1, QPointF(113, 73));
    // This move is waiting in the queue when the next one yields.
    postMove(f.PictureFile, Qt::LeftButton, {133, 83});
    // The queued move to (133, 83) arrives while this one is still being handled and must be
    // dropped without touching dragX and dragY. As the origin stays at (123, 78), the later move
    // to (133, 83) adds (10, 5) and no travel is lost.
    moveOn(f, 1, QPointF(123, 78));
    EXPECT_EQ(f.Shape1[0]->rect().topLeft(), QPointF(110, 65));
    EXPECT_EQ(mainModule().dragX, 123);
    EXPECT_EQ(mainModule().dragY, 78);
    // The next move catches up with the pointer.
    moveOn(f, 1, QPointF(133, 83));
    EXPECT_EQ(f.Shape1[0]->rect().topLeft(), QPointF(120, 70));
}

TEST_F(FormPictureTest, AReleaseDuringTheYieldsKeepsTheDragEnded)
{
    FormPicture& f = markedPicture(1);
    pressOn(f, 1, QPointF(113, 73));
    QCoreApplication::postEvent(f.PictureFile,
                                new QMouseEvent(QEvent::MouseButtonRelease, QPointF(123, 78),
                                                f.PictureFile->mapToGlobal(QPointF(123, 78)),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    // The release arrives while this move yields. The shift stands, but no new origin may be
    // stored afterwards, or dragX would be 123 again and a later left-button move would drag
    // without a press.
    moveOn(f, 1, QPointF(123, 78));
    EXPECT_EQ(f.Shape1[0]->rect().topLeft(), QPointF(110, 65));
    EXPECT_EQ(mainModule().dragX, kNoDrag);
}

TEST_F(FormPictureTest, DragRefreshesTheStatusStrip)
{
    FormPicture& f = markedPicture(1);
    formMontage().mnuAddOffsets_Click();
    pressOn(f, 1, QPointF(113, 73));
    moveOn(f, 1, QPointF(123, 78));
    releaseOn(f, 1, QPointF(123, 78));
    // The outer circle ends at (110, 65), and adding half its size, 13, gives the centre (123,
    // 78). It equals the pointer here because the press was exactly on the centre.
    EXPECT_EQ(statusStrip().statusText(), QStringLiteral("     Image 1 = 123 , 78"));
}

TEST_F(FormPictureTest, PopupOnlyOnTheRightReleaseAtTheFixedPoint)
{
    FormPicture& f = markedPicture(1);
    pressOn(f, 1, QPointF(150, 120));
    releaseOn(f, 1, QPointF(150, 120));
    pressOn(f, 2, QPointF(150, 120));
    EXPECT_TRUE(popups().empty());
    pressOn(f, 1, QPointF(113, 73));
    // The menu opens at (100, 100) although this release is at (10, 140), and the same release
    // ends the drag that the left button began.
    releaseOn(f, 2, QPointF(10, 140));
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0].menuName, QStringLiteral("mnuMenu"));
    EXPECT_EQ(popups()[0].clientPos, QPoint(100, 100));
    EXPECT_EQ(mainModule().dragX, kNoDrag);
}

TEST_F(FormPictureTest, ColourCommandOkColoursAllWindows)
{
    setTargetColor(0x00FF00);
    dialogs->answerColor(255);
    pictureWindow(4).mnuOffsetColor->trigger();
    ASSERT_EQ(dialogs->count(), 1);
    EXPECT_EQ(dialogs->requests()[0].kind, CommonDialog::Kind::Color);
    for (int s = 0; s < kPictureWindowSlots; ++s) {
        EXPECT_EQ(pictureWindow(s).Shape1[0]->borderColor(), 255) << s;
        EXPECT_EQ(pictureWindow(s).Shape1[1]->borderColor(), 255) << s;
    }
}

TEST_F(FormPictureTest, ColourCommandCancelChangesNothing)
{
    setTargetColor(0x00FF00);
    dialogs->answerCancel();
    pictureWindow(4).mnuOffsetColor->trigger();
    ASSERT_EQ(dialogs->count(), 1);
    for (int s = 0; s < kPictureWindowSlots; ++s)
        EXPECT_EQ(pictureWindow(s).Shape1[0]->borderColor(), 0x00FF00) << s;
    EXPECT_TRUE(msgBoxes->empty());
}

TEST_F(FormPictureTest, SetTargetColorCreatesEverySlotAndWraps)
{
    // The colour wraps modulo 2^24: 16777216 + 255 gives 255, and -1 below gives 16777215, which
    // is 0xFFFFFF.
    setTargetColor(16777216.0 + 255);
    for (int s = 0; s < kPictureWindowSlots; ++s) {
        // Checked first, so that the access below cannot be what loaded the slot.
        ASSERT_TRUE(pictureWindowLoaded(s));
        EXPECT_FALSE(pictureWindowVisible(s));
        EXPECT_EQ(pictureWindow(s).Shape1[1]->borderColor(), 255);
    }
    setTargetColor(-1);
    EXPECT_EQ(pictureWindow(0).Shape1[0]->borderColor(), 0xFFFFFF);
}

TEST_F(FormPictureTest, CloseRemovesItsEntryAndReuseIsTheDesignState)
{
    for (int k = 1; k <= 5; ++k)
        showPicture(k);
    // Entries 0 to 4 now hold images 1 to 5. Closing window 3 must move 4 and 5 up one place,
    // which puts the separator at index 4.
    refreshWindowMenus();
    FormPicture& third = markedPicture(3);
    // Colour and visibility are changed from the design state so that the checks after closing can
    // tell a reset from values that never changed.
    setTargetColor(255);
    third.Shape1[0]->setVisible(true);
    third.mnuClose->trigger();
    EXPECT_FALSE(pictureWindowVisible(3));
    const std::vector<QString> entries = sourceEntries();
    EXPECT_EQ(entries[2], QStringLiteral("Image 4 -- /pics/tree4.bmp"));
    EXPECT_EQ(entries[3], QStringLiteral("Image 5 -- /pics/tree5.bmp"));
    EXPECT_EQ(entries[4], QStringLiteral("-"));
    EXPECT_EQ(entries[1], QStringLiteral("Image 2 -- /pics/tree2.bmp"));

    FormPicture& again = pictureWindow(3);
    EXPECT_EQ(&again, &third); // the slot keeps its object
    EXPECT_EQ(again.caption(), QStringLiteral("Original Image"));
    EXPECT_FALSE(again.PictureFile->hasPicture());
    EXPECT_EQ(again.Shape1[0]->rect(), QRectF(0, 0, 26, 26));
    EXPECT_EQ(again.Shape1[1]->rect(), QRectF(8, 8, 10, 10));
    EXPECT_FALSE(again.Shape1[0]->isVisible());
    EXPECT_EQ(again.Shape1[0]->borderColor(), 0);
}

TEST_F(FormPictureTest, ClosingAWindowWithoutAnEntryChangesNothing)
{
    showPicture(1);
    showPicture(2);
    refreshWindowMenus();
    showPicture(3); // shown after the rebuild: not listed
    pictureWindow(3).unload(vbFormControlMenu);
    // Window 3 has no entry, so its unloading must not take away another window's; the separator
    // stays at index 2.
    EXPECT_EQ(sourceEntries()[0], QStringLiteral("Image 1 -- /pics/tree1.bmp"));
    EXPECT_EQ(sourceEntries()[1], QStringLiteral("Image 2 -- /pics/tree2.bmp"));
    EXPECT_EQ(sourceEntries()[2], QStringLiteral("-"));
}

TEST_F(FormPictureTest, UnloadingTheLastVisibleEntryHidesIt)
{
    showPicture(1);
    showPicture(2);
    refreshWindowMenus();
    pictureWindow(2).close(); // the title bar's close box
    EXPECT_EQ(sourceEntries()[0], QStringLiteral("Image 1 -- /pics/tree1.bmp"));
    // With no later entry to move up, the separator takes the closed window's place.
    EXPECT_EQ(sourceEntries()[1], QStringLiteral("-"));
}

} // namespace
