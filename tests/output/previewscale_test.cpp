/*
 * Checks how preview rows and columns find their store pixel: the index is divided by a scale,
 * rounded with halves to even, and collected in a map from preview index to store index.
 */
#include "output/previewscale.h"

#include <gtest/gtest.h>

namespace {

// The scale is last index over last index: 155 / 639 = 0.242567.
TEST(PreviewScale, FactorsOfA640By480StoreInto156)
{
    EXPECT_NEAR(previewScale(155, 639), 0.242567f, 1e-6f);
    EXPECT_NEAR(previewScale(155, 479), 0.323591f, 1e-6f);
}

struct MapCase
{
    const char* what;
    int previewMax, storeMax;
    bool columns;
    std::vector<std::pair<int, int>> picks; // preview index -> store index
};

class PreviewMap : public ::testing::TestWithParam<MapCase>
{
};

TEST_P(PreviewMap, NearestNeighbourBottomOntoBottom)
{
    const MapCase& c = GetParam();
    const std::vector<int> map = previewIndexMap(c.previewMax, c.storeMax, c.columns);
    // previewMax is the last index, so 155 needs 156 entries.
    ASSERT_EQ(map.size(), static_cast<std::size_t>(c.previewMax) + 1) << c.what;
    for (auto [i, want] : c.picks)
        EXPECT_EQ(map[static_cast<std::size_t>(i)], want) << c.what << " index " << i;
    for (std::size_t i = 1; i < map.size(); ++i)
        EXPECT_LE(map[i - 1], map[i]) << c.what;
}

// 77 / 0.242567 = 317.4 gives column 317, and 78 gives 321.6, so 322. For a store ending at 99,
// index 3 becomes 3 * 99 / 155 = 1.9, so 2.
INSTANTIATE_TEST_SUITE_P(
    Table, PreviewMap,
    ::testing::Values(
        MapCase{
            "640 wide columns", 155, 639, true, {{0, 0}, {1, 4}, {77, 317}, {78, 322}, {155, 639}}},
        MapCase{"480 high rows", 155, 479, false, {{0, 0}, {1, 3}, {2, 6}, {155, 479}}},
        MapCase{
            "store smaller than the preview", 155, 99, true, {{0, 0}, {1, 1}, {3, 2}, {155, 99}}},
        MapCase{"store not sized yet", 155, 0, true, {{0, 0}, {155, 0}}},
        MapCase{"same size", 155, 155, false, {{0, 0}, {77, 77}, {155, 155}}}));

TEST(PreviewScale, RoundsHalvesToEven)
{
    // scale 0.5: x / 0.5 is exact, so try a scale of 2 where halves appear.
    EXPECT_EQ(previewStoreColumn(1, 2.0f), 0); // 0.5 -> 0
    EXPECT_EQ(previewStoreColumn(3, 2.0f), 2); // 1.5 -> 2
    EXPECT_EQ(previewStoreRow(5, 2.0f), 2);    // 2.5 -> 2
}

} // namespace
