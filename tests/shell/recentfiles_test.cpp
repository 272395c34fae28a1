// The recent-file list: how an entry moves to the top, what reaches the settings file, and
// what a click on an entry opens.
#include "platform/system/atomicfile.h"
#include "shell/recentfiles.h"
#include "shell/settingskeys.h"
#include "tests/shell/series_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

RecentList numbered(int filled)
{
    RecentList list;
    for (int k = 0; k < filled; ++k)
        list[static_cast<std::size_t>(k)] = QString("/p/e%1.bmp").arg(k);
    return list;
}

struct AddCase
{
    const char* name;
    RecentList before;
    QString added;
    std::vector<QString> after; // places 0.. as far as given; the rest as before
    std::vector<int> written;
};

TEST(RecentList, AddTable)
{
    RecentList withGaps = numbered(12);
    withGaps[1] = withGaps[3] = QString();
    RecentList withCapitals = numbered(3);
    withCapitals[1] = "/P/Mixed1.BMP";

    const AddCase cases[] = {
        {"the name at place 0", numbered(12), "/p/e0.bmp", {"/p/e0.bmp", "/p/e1.bmp"}, {0}},
        {"the name at place 5",
         numbered(12),
         "/p/e5.bmp",
         {"/p/e5.bmp", "/p/e0.bmp", "/p/e1.bmp", "/p/e2.bmp", "/p/e3.bmp", "/p/e4.bmp",
          "/p/e6.bmp"},
         {5, 4, 3, 2, 1, 0}},
        {"a new name on a full list",
         numbered(12),
         "/p/new1.bmp",
         {"/p/new1.bmp", "/p/e0.bmp", "/p/e1.bmp", "/p/e2.bmp", "/p/e3.bmp", "/p/e4.bmp",
          "/p/e5.bmp", "/p/e6.bmp", "/p/e7.bmp", "/p/e8.bmp", "/p/e9.bmp", "/p/e10.bmp"},
         {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"a new name on an empty list",
         numbered(0),
         "/p/a1.bmp",
         {"/p/a1.bmp", "", ""},
         {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"empty entries move like others",
         withGaps,
         "/p/e4.bmp",
         {"/p/e4.bmp", "/p/e0.bmp", "", "/p/e2.bmp", "", "/p/e5.bmp"},
         {4, 3, 2, 1, 0}},
        {"an empty name matches the first empty entry",
         withGaps,
         "",
         {"", "/p/e0.bmp", "/p/e2.bmp", "", "/p/e4.bmp"},
         {1, 0}},
        {"names keep their case: a different case is another name",
         withCapitals,
         "/p/mixed1.bmp",
         {"/p/mixed1.bmp", "/p/e0.bmp", "/P/Mixed1.BMP", "/p/e2.bmp", ""},
         {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"the same case moves up",
         withCapitals,
         "/P/Mixed1.BMP",
         {"/P/Mixed1.BMP", "/p/e0.bmp", "/p/e2.bmp"},
         {1, 0}},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> written;
        const RecentList after = recentListWith(c.before, c.added, &written);
        for (std::size_t k = 0; k < after.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(after[k], k < c.after.size() ? c.after[k] : c.before[k]);
        }
        EXPECT_EQ(written, c.written);
    }
}

class RecentFiles : public SeriesFixture
{
protected:
    RecentList menuList()
    {
        RecentList list;
        for (int k = 0; k < 12; ++k)
            list[static_cast<std::size_t>(k)] = fm().recentFileCaption(k);
        return list;
    }
    void fill(const RecentList& list)
    {
        for (int k = 0; k < 12; ++k) {
            fm().setRecentFileCaption(k, list[static_cast<std::size_t>(k)]);
            store(SettingsKeys::recentFileKey(k), list[static_cast<std::size_t>(k)]);
        }
    }
    QString stored(int k) { return settings().read(SettingsKeys::recentFileKey(k)); }
};

TEST_F(RecentFiles, AddWritesOnlyTheChangedKeys)
{
    fill(numbered(12));
    // Keys below the moved entry's old place are not written: a hand edit there survives.
    store(SettingsKeys::recentFileKey(7), "edited by hand");
    addRecentFile("/p/e5.bmp");
    EXPECT_EQ(menuList()[0], "/p/e5.bmp");
    EXPECT_EQ(menuList()[5], "/p/e4.bmp");
    EXPECT_EQ(stored(0), "/p/e5.bmp");
    EXPECT_EQ(stored(5), "/p/e4.bmp");
    EXPECT_EQ(stored(6), "/p/e6.bmp");
    EXPECT_EQ(stored(7), "edited by hand");
}

// Another copy of the program added an entry since this one read the list: adding takes in
// the list as stored, so both entries are kept.
TEST_F(RecentFiles, AddTakesInTheListAsStored)
{
    fill(numbered(12));
    RecentList other = recentListWith(numbered(12), "/q/other1.bmp");
    for (int k = 0; k < 12; ++k)
        store(SettingsKeys::recentFileKey(k), other[static_cast<std::size_t>(k)]);
    addRecentFile("/p/new1.bmp");
    const RecentList expected = recentListWith(other, "/p/new1.bmp");
    EXPECT_EQ(menuList(), expected);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(stored(k), expected[static_cast<std::size_t>(k)]) << k;

    // The same for an entry blanked because its file is gone.
    store(SettingsKeys::recentFileKey(11), pathIn("pics") + "/gone1.bmp");
    setFirstFile(pathIn("pics") + "/gone1.bmp");
    fm().mnuLoad_Click();
    EXPECT_EQ(stored(11), "");
    EXPECT_EQ(menuList()[11], "");
    EXPECT_EQ(menuList()[0], "/p/new1.bmp");
}

// The keys one change moves go in one rewrite of the file: a program ended in the middle
// leaves the old list or the new one, never a list with an entry twice.
TEST_F(RecentFiles, AddMovesItsKeysInOneRewrite)
{
    fill(numbered(12));
    AtomicFile::setFaultForTests(AtomicFile::Fault::Rename, settings().path(), 1);
    addRecentFile("/p/new1.bmp");
    AtomicFile::setFaultForTests(AtomicFile::Fault::None);
    const RecentList expected = recentListWith(numbered(12), "/p/new1.bmp");
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(stored(k), expected[static_cast<std::size_t>(k)]) << k;
}

// A settings file that cannot be read is left alone; the menu still takes the entry.
TEST_F(RecentFiles, UnreadableSettingsFileLeavesTheChangeToTheMenu)
{
    fm().setRecentFileCaption(0, "/p/e0.bmp");
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings().path()).constData(), 0600), 0);
    addRecentFile("/p/new1.bmp");
    EXPECT_EQ(menuList()[0], "/p/new1.bmp");
    EXPECT_EQ(menuList()[1], "/p/e0.bmp");
    EXPECT_FALSE(QFileInfo(settings().path()).isFile());
}

TEST_F(RecentFiles, NameWithLineBreakIsNeverAdded)
{
    fill(numbered(3));
    const QByteArray before = readFile(settings().path());
    addRecentFile("/p/a\n  recent file 0=/etc/passwd");
    addRecentFile("/p/b\r1.bmp");
    EXPECT_EQ(menuList(), numbered(3));
    EXPECT_EQ(readFile(settings().path()), before);
}

TEST_F(RecentFiles, EmptyEntryIsStoredEmpty)
{
    addRecentFile("/p/a1.bmp");
    EXPECT_EQ(stored(0), "/p/a1.bmp");
    EXPECT_EQ(stored(1), "");
    EXPECT_TRUE(readFile(settings().path()).contains("recent file 11=\r\n"));
}

// --- clicks ----------------------------------------------------------------------------------

TEST_F(RecentFiles, ClickOnASeriesLoadsItAndPutsItOnTop)
{
    const QString first = series().count(2).write()[0];
    fill(numbered(12));
    fm().setRecentFileCaption(4, first);
    ASSERT_TRUE(user().trigger("mnuRecentFile(4)"));
    EXPECT_TRUE(msgBoxes->empty());
    EXPECT_EQ(mainModule().imageCount, 2);
    EXPECT_EQ(firstFileBox(), first);
    EXPECT_EQ(menuList()[0], first);
    EXPECT_EQ(menuList()[4], "/p/e3.bmp");
    EXPECT_EQ(stored(0), first);
}

TEST_F(RecentFiles, NameWithoutFolderIsTakenInTheProgramFolder)
{
    series(programDir() + "/shots").count(2).write();
    fm().setRecentFileCaption(0, "shots/img1.bmp");
    ASSERT_TRUE(user().trigger("mnuRecentFile(0)"));
    const QString full = programDir() + "/shots/img1.bmp";
    EXPECT_TRUE(msgBoxes->empty());
    EXPECT_EQ(firstFileBox(), full);
    EXPECT_EQ(mainModule().imageCount, 2);
    EXPECT_EQ(menuList()[0], full);
    EXPECT_EQ(menuList()[1], "shots/img1.bmp");
}

TEST_F(RecentFiles, ClickOnAMissingSeriesEmptiesItsEntryAndAddsItAgain)
{
    fill(numbered(12));
    ASSERT_TRUE(user().trigger("mnuRecentFile(6)"));
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, "So very sorry, but I can't find that file.");
    // Emptied by the loader, then the name comes back as a new one: every entry moves down
    // and the empty one stands one place below the old place.
    RecentList expected = numbered(12);
    for (int k = 11; k >= 1; --k)
        expected[k] = expected[k - 1];
    expected[0] = "/p/e6.bmp";
    expected[7] = "";
    EXPECT_EQ(menuList(), expected);
    EXPECT_EQ(stored(7), "");
    EXPECT_EQ(stored(0), "/p/e6.bmp");
}

TEST_F(RecentFiles, ClickOnAMissingProjectReportsItAndLeavesTheList)
{
    fill(numbered(11));
    fm().setRecentFileCaption(11, "project " + rootDir() + "/gone/scene");
    const RecentList before = menuList();
    ASSERT_TRUE(user().trigger("mnuRecentFile(11)"));
    EXPECT_EQ(dialogs->count(), 0);
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().text, "There is a problem in reading that file.   It appears not "
                                     "to exist.   Try another project file.");
    EXPECT_EQ(msgBoxes->last().title, "Do you always have bad luck like this?");
    EXPECT_EQ(firstFileBox(), "");
    EXPECT_EQ(menuList(), before);
}

TEST_F(RecentFiles, ClickOnAnEmptyEntryLoadsFromTheProgramFolder)
{
    ASSERT_TRUE(user().trigger("mnuRecentFile(2)"));
    // The program folder names no numbered file: the loader says so.
    ASSERT_EQ(msgBoxes->count(), 1);
    EXPECT_EQ(msgBoxes->last().title, "Rename the file and try again");
    EXPECT_TRUE(menuList()[0].startsWith(programDir() + "/"));
}

} // namespace
