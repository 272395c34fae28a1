/*
 * Exercises the window menus with real forms: the tests show or unload picture, montage and
 * preview windows and then read the captions from the main window's menu actions. A call to
 * refreshWindowMenus() fills both lists, and later unloads must update them without another
 * refresh. The last two tests cover a click on an entry with no window behind it and a removal
 * before the main window exists.
 */
#include "output/formmontagepicture.h"
#include "output/formpicture.h"
#include "output/formpreview.h"
#include "platform/forms/menus.h"
#include "shell/windowmenus.h"
#include "tests/shell/shelltest.h"

#include <QAction>

namespace {

class WindowMenus : public ShellTest
{
protected:
    void showSource(int slot)
    {
        FormPicture& w = pictureWindow(slot);
        w.setCaption(QStringLiteral("Image %1 -- /p/a%1.bmp").arg(slot));
        w.show();
    }
    void showExtraMontage(int slot, const QString& caption)
    {
        FormMontagePicture& w = montageWindow(slot);
        w.setCaption(caption);
        w.show();
    }
    // Visible entries of a list, "-" for hidden ones.
    QStringList sourceList()
    {
        QStringList out;
        // This menu array is read from index 1 and mnuWindow2 from index 0, so the first string
        // here is mnuWindow[1].
        for (int n = 1; n <= 12; ++n)
            out << entry(formMontage().mnuWindow[n]);
        return out;
    }
    QStringList resultList()
    {
        QStringList out;
        for (int n = 0; n <= 9; ++n)
            out << entry(formMontage().mnuWindow2[n]);
        return out;
    }
    static QString entry(QAction* a) { return isMenuVisible(a) ? menuCaption(a) : "-"; }
    // Pads an expected list to its full length, as in three captions plus hidden(7) for ten result
    // entries.
    static QStringList hidden(int n) { return QStringList(n, QStringLiteral("-")); }
};

TEST_F(WindowMenus, FourteenSourceWindowsListTheFirstTwelve)
{
    formMontage();
    // Starting at slot 2 makes slot and entry numbers differ. The twelve entries then end at slot
    // 13, and slots 14 and 15 are left out.
    for (int s = 2; s <= 15; ++s)
        showSource(s);
    refreshWindowMenus();
    const QStringList list = sourceList();
    EXPECT_EQ(list.first(), "Image 2 -- /p/a2.bmp");
    EXPECT_EQ(list.last(), "Image 13 -- /p/a13.bmp");
    EXPECT_FALSE(list.contains("-"));
}

TEST_F(WindowMenus, HiddenMainMontageLeavesEntryZeroHidden)
{
    formMontage();
    mainMontageWindow(); // loaded, hidden
    showExtraMontage(2, "Preference Red Focus used.");
    showExtraMontage(5, "Linear Color Focus used.");
    refreshWindowMenus();
    // Being loaded does not earn the main montage an entry. Slots 2 and 5 still start at entry 1,
    // as entry 0 is not given away.
    EXPECT_EQ(resultList(),
              QStringList({"-", "Preference Red Focus used.", "Linear Color Focus used."}) +
                  hidden(7));
}

TEST_F(WindowMenus, MainMontageAndPreview)
{
    formMontage();
    mainMontageWindow().show();
    previewWindow().show();
    refreshWindowMenus();
    EXPECT_EQ(resultList(), QStringList({mainMontageWindowCaption(), "Preview"}) + hidden(8));
}

TEST_F(WindowMenus, ClosingASourceWindowMovesTheLaterEntriesUp)
{
    formMontage();
    for (int s : {1, 2, 3})
        showSource(s);
    refreshWindowMenus();
    // No refresh follows, so the unload itself has to remove the entry.
    unloadPictureWindow(2);
    EXPECT_EQ(sourceList(),
              QStringList({"Image 1 -- /p/a1.bmp", "Image 3 -- /p/a3.bmp"}) + hidden(10));
    // Window 3 now sits in the second entry, so its slot number no longer tells where to find it.
    unloadPictureWindow(3);
    EXPECT_EQ(sourceList(), QStringList({"Image 1 -- /p/a1.bmp"}) + hidden(11));
}

TEST_F(WindowMenus, ClosingAnExtraMontageOfAFullList)
{
    formMontage();
    mainMontageWindow().show();
    // Captions run against the slots: slot 0 is "method 6 used." and slot 2 is "method 4 used.".
    // The expected order therefore proves that the list follows slots, not captions.
    for (int w = 0; w < 7; ++w)
        showExtraMontage(w, QStringLiteral("method %1 used.").arg(6 - w));
    previewWindow().show();
    refreshWindowMenus();
    // Stops the test if the starting layout is wrong, since the steps below rely on the preview
    // being in entry 8.
    ASSERT_EQ(entry(formMontage().mnuWindow2[8]), "Preview");
    unloadMontageWindow(2); // entry 3
    QStringList expected = {mainMontageWindowCaption(),
                            "method 6 used.",
                            "method 5 used.",
                            "method 3 used.",
                            "method 2 used.",
                            "method 1 used.",
                            "method 0 used.",
                            "Preview",
                            "-",
                            "-"};
    EXPECT_EQ(resultList(), expected);
    // The earlier removal moved the preview to entry 7, and it must be found there.
    unloadPreviewWindow();
    expected[7] = "-";
    EXPECT_EQ(resultList(), expected);
}

TEST_F(WindowMenus, ClickOnAnEntryWithoutWindowDoesNothing)
{
    formMontage();
    // Fills the entry by hand with a caption that no window carries, so the click has nothing to
    // find.
    setMenuCaption(formMontage().mnuWindow[1], "Image 9 -- /gone.bmp", true);
    setMenuVisible(formMontage().mnuWindow[1], true);
    formMontage().mnuWindow_Click(1);
    formMontage().mnuWindow2_Click(0);
    for (int s = 1; s <= 30; ++s)
        EXPECT_FALSE(pictureWindowVisible(s));
    // The click on the second menu must not load the main montage as a side effect.
    EXPECT_FALSE(mainMontageWindowLoaded());
}

TEST_F(WindowMenus, RemovalWithoutMainWindowIsHarmless)
{
    // Nothing has called formMontage() in this test, and removing entries must not load it.
    removeSourceWindowEntry("Image 1 -- /p/a1.bmp");
    removePreviewWindowEntry();
    EXPECT_EQ(formMontageIfLoaded(), nullptr);
}

} // namespace
