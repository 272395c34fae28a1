/*
 * Checks how window menu entries are filled and shortened, using plain vectors of captions and
 * visibility flags in place of real windows. The source and result tests rebuild a fixed-size
 * entry list from a set of windows, while the removal tests take one caption out of a list that is
 * already filled. Each list is flattened by shown(), so one comparison covers both order and
 * visibility. The result and removal cases are tables whose rows run as separately named tests.
 */
#include "shell/windowmenulists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace WindowMenuLists;

// Slots count from 1 and the vector from 0, so slot 5 is windows[4], and a number outside 1 to 30
// would index past the vector. Hidden slots get captions too, so a rebuild that ignored the
// visible flag would list them.
std::vector<ListedWindow> sourceSlots(std::initializer_list<int> visibleSlots)
{
    std::vector<ListedWindow> windows(30);
    for (int s = 1; s <= 30; ++s)
        windows[s - 1].caption = QStringLiteral("Image %1 -- /p/a%1.bmp").arg(s);
    for (int s : visibleSlots)
        windows[s - 1].visible = true;
    return windows;
}

// The visible captions of a list, in entry order, "-" for a hidden entry.
std::vector<QString> shown(const std::vector<WindowMenuEntry>& entries)
{
    std::vector<QString> out;
    for (const auto& e : entries)
        out.push_back(e.visible ? e.caption : QStringLiteral("-"));
    return out;
}

TEST(WindowMenuSourceList, VisibleWindowsFillEntriesInSlotOrder)
{
    std::vector<WindowMenuEntry> entries(kSourceEntries);
    // Gaps between visible slots must leave no gaps in the list: slots 2, 5 and 6 land in entries
    // 0, 1 and 2.
    rebuildSourceList(entries, sourceSlots({2, 5, 6}));
    const auto s = shown(entries);
    EXPECT_EQ(s[0], "Image 2 -- /p/a2.bmp");
    EXPECT_EQ(s[1], "Image 5 -- /p/a5.bmp");
    EXPECT_EQ(s[2], "Image 6 -- /p/a6.bmp");
    for (int i = 3; i < kSourceEntries; ++i)
        EXPECT_EQ(s[i], "-");
}

TEST(WindowMenuSourceList, FourteenVisibleWindowsListTheFirstTwelve)
{
    std::vector<WindowMenuEntry> entries(kSourceEntries);
    // Slots 13 and 14 find no free entry. They must be dropped, not written over the last entry,
    // which stays with slot 12.
    rebuildSourceList(entries, sourceSlots({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    const auto s = shown(entries);
    EXPECT_EQ(s.front(), "Image 1 -- /p/a1.bmp");
    EXPECT_EQ(s.back(), "Image 12 -- /p/a12.bmp");
}

TEST(WindowMenuSourceList, ARebuildHidesEntriesOfClosedWindows)
{
    std::vector<WindowMenuEntry> entries(kSourceEntries);
    rebuildSourceList(entries, sourceSlots({1, 2, 3, 4}));
    // Runs on the entries the first rebuild filled, so entries 1 to 3 start visible and have to be
    // hidden.
    rebuildSourceList(entries, sourceSlots({3}));
    const auto s = shown(entries);
    EXPECT_EQ(s[0], "Image 3 -- /p/a3.bmp");
    EXPECT_EQ(s[1], "-");
    EXPECT_EQ(s[3], "-");
}

struct ResultCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold no spaces or
    // punctuation.
    const char* name;
    bool mainVisible;
    std::vector<int> extrasVisible;
    bool preview;
    std::vector<QString> expected; // entries 0..9
};

class WindowMenuResultList : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P(WindowMenuResultList, Rebuild)
{
    const ResultCase& c = GetParam();
    // Eight extras plus the main montage and the preview make ten, the length of each expected
    // list.
    std::vector<ListedWindow> extras(8);
    for (int w = 0; w < 8; ++w)
        extras[w].caption = QStringLiteral("method %1 used.").arg(w);
    for (int w : c.extrasVisible)
        extras[w].visible = true;
    std::vector<WindowMenuEntry> entries(kResultEntries);
    // A stale rebuild first, so hiding is checked too.
    rebuildResultList(entries, {QStringLiteral("Montage"), true}, extras, true);
    // The extras are the same in both rebuilds; only the main and preview flags can change. In
    // NothingVisible, the first call shows "Montage" and "Preview" in entries 0 and 1, and this
    // one must hide both.
    rebuildResultList(entries, {QStringLiteral("Montage"), c.mainVisible}, extras, c.preview);
    EXPECT_EQ(shown(entries), c.expected);
}

// Must stay above the tables: objects at namespace scope are initialised in the order they are
// written, and the rows copy this string.
const QString H = QStringLiteral("-");
// Entry 0 is kept for the main montage and stays hidden when that window is. Visible extras pack
// from entry 1, and the preview takes the next entry: 1 with no extras, 8 with seven, 9 with
// eight.
const ResultCase kResultCases[] = {
    {"NothingVisible", false, {}, false, {H, H, H, H, H, H, H, H, H, H}},
    {"MainOnly", true, {}, false, {"Montage", H, H, H, H, H, H, H, H, H}},
    {"MainHiddenTwoExtras",
     false,
     {1, 4},
     false,
     {H, "method 1 used.", "method 4 used.", H, H, H, H, H, H, H}},
    {"MainAndPreview", true, {}, true, {"Montage", "Preview", H, H, H, H, H, H, H, H}},
    {"AfterComparison",
     true,
     {0, 1, 2, 3, 4, 5, 6},
     true,
     {"Montage", "method 0 used.", "method 1 used.", "method 2 used.", "method 3 used.",
      "method 4 used.", "method 5 used.", "method 6 used.", "Preview", H}},
    {"EverythingFillsTheSpareEntry",
     true,
     {0, 1, 2, 3, 4, 5, 6, 7},
     true,
     {"Montage", "method 0 used.", "method 1 used.", "method 2 used.", "method 3 used.",
      "method 4 used.", "method 5 used.", "method 6 used.", "method 7 used.", "Preview"}},
};

INSTANTIATE_TEST_SUITE_P(Table, WindowMenuResultList, ::testing::ValuesIn(kResultCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct RemovalCase
{
    const char* name;
    // May be shorter than size, in which case the remaining entries keep their default state, but
    // never longer.
    std::vector<QString> before; // visible captions from the first entry
    int size;
    QString closing;
    bool found;
    std::vector<QString> after; // every entry, "-" hidden
};

class WindowMenuRemoval : public ::testing::TestWithParam<RemovalCase>
{
};

TEST_P(WindowMenuRemoval, MovesLaterEntriesUp)
{
    const RemovalCase& c = GetParam();
    std::vector<WindowMenuEntry> e(c.size);
    for (std::size_t i = 0; i < c.before.size(); ++i)
        e[i] = {c.before[i], true};
    EXPECT_EQ(removeEntry(e, c.closing), c.found);
    EXPECT_EQ(shown(e), c.after);
}

// Later entries move up by one and the last visible one is hidden: removing "c" brings "Preview"
// from entry 8 to entry 7. A full list has no hidden entry to copy from, so its last entry must be
// hidden explicitly.
const RemovalCase kRemovalCases[] = {
    {"MiddleOfFullResultRange",
     {"M", "a", "b", "c", "d", "e", "f", "g", "Preview"},
     9,
     "c",
     true,
     {"M", "a", "b", "d", "e", "f", "g", "Preview", H}},
    {"LastVisibleOnlyHides", {"M", "a", "b"}, 9, "b", true, {"M", "a", H, H, H, H, H, H, H}},
    {"FirstOfThree", {"x", "y", "z"}, 4, "x", true, {"y", "z", H, H}},
    {"NoMatchChangesNothing", {"x", "y"}, 4, "q", false, {"x", "y", H, H}},
    {"DuplicateCaptionRemovesTheFirst", {"x", "d", "d", "y"}, 5, "d", true, {"x", "d", "y", H, H}},
    {"FullSourceRangeLastHidden",
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"},
     12,
     "1",
     true,
     {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", H}},
    {"CaseSensitive",
     {"Image 1 -- /p/A1.bmp"},
     3,
     "Image 1 -- /p/a1.bmp",
     false,
     {"Image 1 -- /p/A1.bmp", H, H}},
};

INSTANTIATE_TEST_SUITE_P(Table, WindowMenuRemoval, ::testing::ValuesIn(kRemovalCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(WindowMenuLists, FindByCaptionTakesTheLowerSlot)
{
    std::vector<ListedWindow> w = {{"a", true}, {"d", false}, {"d", true}};
    // The hidden window at index 1 wins over the visible one at index 2, so the search does not
    // look at visibility.
    EXPECT_EQ(findByCaption(w, "d"), 1);
    EXPECT_EQ(findByCaption(w, "e"), -1);
}

} // namespace
