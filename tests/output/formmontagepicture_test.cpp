/*
 * Checks the montage, preview and originating-image windows together with the result list that
 * names them. Most tests fill windows with pictures whose colours encode their own coordinates,
 * trigger a window's preview command and read single preview pixels to learn which source pixel
 * landed there. Others follow the result list as windows close, and check that previews respect
 * the series count and a run in progress. The windows are shared objects fetched through accessor
 * functions, so a test can reach the same window again after it was closed or unloaded.
 */
#include "engine/modulepoint.h"
#include "tests/output/windowsfixture.h"

#include <QFrame>
#include <QLabel>

namespace {

class PreviewTest : public WindowsTest
{
protected:
    // A series of n coded pictures of w x h in source windows 1..n.
    void loadSeries(int n, int w, int h)
    {
        for (int k = 1; k <= n; ++k)
            showPicture(k, w, h);
        // Showing the windows is not enough: a preview serves only source windows whose number
        // lies within this count.
        mainModule().imageCount = static_cast<std::int16_t>(n);
    }

    // A montage window showing a picture of its own size.
    static void fillMontage(FormMontagePicture& m, const QString& caption, const QImage& picture)
    {
        m.setCaption(caption);
        // The box has a fixed size mode and does not follow its picture, so it is resized by hand
        // first.
        m.PictureFile->resize(picture.size());
        m.PictureFile->setPicture(picture);
        m.showModeless(&formMontage());
    }

    static QImage solid(int w, int h, QRgb c)
    {
        QImage img(w, h, QImage::Format_RGB888);
        img.fill(c);
        return img;
    }

    // Preview pixel at preview column x and store row y (rows counted from the bottom).
    static std::int32_t previewAt(int x, int y)
    {
        return previewWindow().PicturePreview->point(x, FormPreview::kPreviewSide - 1 - y);
    }
};

TEST_F(PreviewTest, MontageWindowDesign)
{
    FormMontagePicture& m = mainMontageWindow();
    EXPECT_EQ(m.caption(), QStringLiteral("Montage Brisquel"));
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(m.PictureFile->sizeMode(), PictureBox::SizeMode::Fixed);
    EXPECT_EQ(m.PictureFile->geometry(), QRect(0, 0, 197, 165));
    EXPECT_EQ(m.PictureFile->backColor(), 0x404040);
    // The main montage window owns slot 100, and extra window 3 owns slot 103.
    EXPECT_EQ(m.storeSlot(), 100);
    EXPECT_EQ(montageWindow(3).storeSlot(), 103);
    const QStringList captions = {"Save project",
                                  "-",
                                  "Save As",
                                  "Copy to Clipboard",
                                  "Open in Editor",
                                  "Print",
                                  "Print Fit to Page",
                                  "Print Fit to Half Page",
                                  "Smooth Montage Image",
                                  "-",
                                  "Show Preview of this Picture",
                                  "Close Window"};
    const QList<QAction*> actions = m.mnuMenu->actions();
    // Stops the test on a different count, because the loop below indexes both lists together.
    ASSERT_EQ(actions.size(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(menuCaption(actions[i]), captions[i]);
    // The smoothing entry is part of the menu but starts hidden.
    EXPECT_FALSE(isMenuVisible(m.mnuSmooth));
}

TEST_F(PreviewTest, MontagePopupOnlyOnTheRightRelease)
{
    FormMontagePicture& m = mainMontageWindow();
    fillMontage(m, QStringLiteral("montage"), codedPicture(300, 200));
    releaseOn(m, 1, QPointF(250, 150));
    EXPECT_TRUE(popups().empty());
    releaseOn(m, 2, QPointF(250, 150));
    ASSERT_EQ(popups().size(), 1u);
    // The menu opens at client position 100, 100, not at the point of the release.
    EXPECT_EQ(popups()[0].clientPos, QPoint(100, 100));
    EXPECT_EQ(popups()[0].menuName, QStringLiteral("mnuMenu"));
}

TEST_F(PreviewTest, PreviewWindowDesign)
{
    FormPreview& p = previewWindow();
    EXPECT_EQ(p.caption(), QStringLiteral("Preview"));
    // The frame is 4 pixels larger each way than the 156 pixel picture inside it.
    EXPECT_EQ(p.PicturePreviewFrame->geometry(), QRect(8, 8, 160, 160));
    EXPECT_EQ(p.PicturePreview->imageWidth(), 156);
    EXPECT_EQ(p.PicturePreview->imageHeight(), 156);
    EXPECT_EQ(p.PicturePreview->backColor(), 0xE0E0E0);
    EXPECT_EQ(p.PicturePreview->toolTip(), QStringLiteral("Preview of the final picture"));
}

TEST_F(PreviewTest, SourcePreviewStretchesTheWholeBlock)
{
    loadSeries(3, 640, 480);
    pictureWindow(2).mnuShowPreview->trigger();
    ASSERT_TRUE(previewWindowVisible());
    // Preview columns 0, 1, 77, 78, 155 come from columns 0, 4, 317, 322, 639; preview rows
    // 1, 2, 155 from store rows 3, 6, 479 (picture rows 476, 473, 0).
    const std::pair<int, int> columns[] = {{0, 0}, {1, 4}, {77, 317}, {78, 322}, {155, 639}};
    // Corners map to corners, so a preview column x shows source column x * 639 / 155, rounded: 77
    // gives 317.4 and so 317, 78 gives 321.6 and so 322. Rows use 479 / 155 and count from the
    // bottom: preview row 1 comes from store row 3, which is picture row 479 - 3 = 476. The row
    // code keeps only the low 8 bits, so 476 reads as 220.
    const std::pair<int, int> rows[] = {{0, 479}, {1, 476}, {2, 473}, {155, 0}};
    for (auto [px, sx] : columns)
        for (auto [py, pictureRow] : rows)
            EXPECT_EQ(previewAt(px, py), sx + 65536 * (pictureRow & 0xFF))
                << "preview " << px << "," << py;
    EXPECT_TRUE(msgBoxes->empty());
    // The result list now names the preview.
    EXPECT_EQ(resultEntries()[1], QStringLiteral("Preview"));
}

TEST_F(PreviewTest, SourcePreviewRepeatsTheSizeCheck)
{
    loadSeries(2, 640, 480);
    // Swaps in a smaller picture after the series was set up. The preview is asked of window 1,
    // yet the check runs over the series and complains about image 2.
    pictureWindow(2).PictureFile->setPicture(codedPicture(320, 240));
    pictureWindow(1).mnuShowPreview->trigger();
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_TRUE(msgBoxes->records()[0].text.startsWith(
        QStringLiteral("Image 2 has a different dimension")));
    EXPECT_EQ(msgBoxes->records()[0].icon(), vbCritical);
    // The size message does not cancel the preview.
    EXPECT_TRUE(previewWindowVisible());
}

TEST_F(PreviewTest, SourcePreviewOfAWindowOutsideTheSeriesDoesNothing)
{
    loadSeries(2, 64, 48);
    // Window 5 is shown and holds a picture, but the series has only 2 images.
    FormPicture& stray = showPicture(5, 64, 48);
    stray.mnuShowPreview->trigger();
    EXPECT_FALSE(previewWindowLoaded());
}

TEST_F(PreviewTest, PreviewIsIgnoredWhileARunHoldsTheStores)
{
    loadSeries(2, 64, 48);
    fillMontage(mainMontageWindow(), QStringLiteral("montage"), codedPicture(64, 48));
    {
        // While the guard lives, both kinds of preview command must return before they load the
        // preview window or touch the source store.
        BusyGuard running; // a montage run in progress
        pictureWindow(1).mnuShowPreview->trigger();
        mainMontageWindow().mnuShowPreview2->trigger();
    }
    EXPECT_FALSE(previewWindowLoaded());
    EXPECT_EQ(pixelModule().sourcePixels().maxX(), 0); // never captured
    // The guard is gone here, so the same command works again and the ignored attempts have left
    // nothing behind.
    pictureWindow(1).mnuShowPreview->trigger();
    EXPECT_TRUE(previewWindowVisible());
}

TEST_F(PreviewTest, EachMontageWindowPreviewsItsOwnSlot)
{
    loadSeries(1, 640, 480);
    fillMontage(mainMontageWindow(), QStringLiteral("Montage image from /pics/tree1.bmp"),
                codedPicture(640, 480));
    // Each extra window gets its own shade of red, 10 times its index, so a preview pixel tells
    // which window it came from.
    for (int w = 0; w <= 6; ++w)
        fillMontage(montageWindow(w), QStringLiteral("Method %1 used.").arg(w),
                    solid(640, 480, qRgb(10 * w, 0, 0)));
    // The originating-image windows' captions do not decide the slot.
    usedWindow(3).setCaption(QStringLiteral("Montage image from /pics/tree1.bmp"));

    mainMontageWindow().mnuShowPreview2->trigger();
    // Column 78 comes from source column 322 and row 1 from picture row 476, as in the source
    // preview, which proves the coded picture of the main window was used.
    EXPECT_EQ(previewAt(78, 1), 322 + 65536 * (476 & 0xFF));

    montageWindow(3).mnuShowPreview2->trigger();
    // Red is the low byte of a point's value, so the plain colour of window 3 reads as 10 * 3 = 30
    // here and in the far corner.
    EXPECT_EQ(previewAt(78, 1), 30);
    EXPECT_EQ(previewAt(0, 155), 30);
}

TEST_F(PreviewTest, ClosingAMontageWindowMovesTheEntriesBelowUp)
{
    loadSeries(1, 64, 48);
    fillMontage(mainMontageWindow(), QStringLiteral("main"), codedPicture(64, 48));
    for (int w = 0; w <= 6; ++w)
        fillMontage(montageWindow(w), QStringLiteral("Method %1 used.").arg(w),
                    solid(64, 48, qRgb(0, 0, 0)));
    previewWindow().showModeless(&formMontage());
    // The list is filled on a rebuild: the main window is entry 0, extra windows 0 to 6 are
    // entries 1 to 7, and the preview is entry 8.
    refreshWindowMenus();
    std::vector<QString> before = resultEntries();
    ASSERT_EQ(before[0], QStringLiteral("main"));
    ASSERT_EQ(before[8], QStringLiteral("Preview"));

    montageWindow(2).mnuClose->trigger(); // entry 3
    std::vector<QString> after = resultEntries();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(after[i], before[i]);
    // Entries above the closed one stay put, and old entries 4 to 8 each move up by one, which
    // leaves the placeholder "-" at the end.
    for (int i = 3; i < 8; ++i)
        EXPECT_EQ(after[i], before[i + 1]) << i;
    EXPECT_EQ(after[8], QStringLiteral("-"));
    // A closed montage window falls back to its design caption.
    EXPECT_EQ(montageWindowCaption(2), QStringLiteral("Montage Brisquel"));

    // Closing entry 0 shifts the whole list, so the preview, by now at 7, ends up at 6.
    mainMontageWindow().close();
    std::vector<QString> last = resultEntries();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(last[i], after[i + 1]) << i;
    EXPECT_EQ(last[7], QStringLiteral("-"));
}

TEST_F(PreviewTest, ClosingThePreviewRemovesItsEntry)
{
    fillMontage(mainMontageWindow(), QStringLiteral("main"), codedPicture(64, 48));
    fillMontage(montageWindow(0), QStringLiteral("Method 0 used."), codedPicture(64, 48));
    // Before any rebuild there is no "Preview" entry: closing changes nothing.
    previewWindow().showModeless(&formMontage());
    previewWindow().close();
    // The open montage windows are not listed yet either, as nothing has rebuilt the list.
    EXPECT_EQ(resultEntries()[0], QStringLiteral("-"));

    previewWindow().showModeless(&formMontage());
    // Only now do the two montage windows and the preview take entries 0 to 2, so that closing the
    // preview has an entry to remove.
    refreshWindowMenus();
    ASSERT_EQ(resultEntries()[2], QStringLiteral("Preview"));
    previewWindow().close();
    const std::vector<QString> e = resultEntries();
    EXPECT_EQ(e[0], QStringLiteral("main"));
    EXPECT_EQ(e[1], QStringLiteral("Method 0 used."));
    EXPECT_EQ(e[2], QStringLiteral("-"));
    // The next use comes back with an empty picture.
    EXPECT_EQ(previewWindow().PicturePreview->point(10, 10), 0xE0E0E0);
}

TEST_F(PreviewTest, OriginatingImageWindow)
{
    FormUsed& u = mainUsedWindow();
    EXPECT_EQ(u.caption(), QStringLiteral(" Dominant image used for the Montage"));
    EXPECT_EQ(u.LabelUsed->pos(), QPoint(8, 8));
    EXPECT_EQ(u.LabelUsed->textFormat(), Qt::PlainText);
    // With plain text format the tags must show as typed and not turn into bold text.
    u.setLabelText(QStringLiteral("<b>1 2</b>\n3 4"));
    EXPECT_EQ(u.LabelUsed->text(), QStringLiteral("<b>1 2</b>\n3 4"));
    // 45 / 15 is 3 pixels, and the label has to be wider than that once it holds text.
    EXPECT_GT(u.LabelUsed->width(), 45 / 15);
    u.unload();
    // Fetching the window again after the unload gives one whose label text is empty.
    EXPECT_TRUE(mainUsedWindow().LabelUsed->text().isEmpty());
}

} // namespace
