// The render lists: growth by doubling up to 65535 entries with the surplus dropped, the cursors
// of a reset, and the draw and distance orders over whole lists.
#include "base/graphic/system/RenderList.h"
#include "base/graphic/objects/GraphicObjectImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Fills render lists with small graphics and checks their growth, reset and sorting. MakeGraphic
// sets the two values the sorts read, the group number and the camera distance. The opaque list is
// taken past its limit, reset and filled again, which shows what a reset keeps. The same seven
// graphics then go through the opaque list's draw order and the icon list's distance order, so the
// two can be compared.
GraphicObjectPtr MakeGraphic(std::int32_t group, float distance)
{
    GraphicObjectPtr graphic = new GraphicObjectImage(L".", L"g");
    graphic->graphicDataNumber = group;
    graphic->cameraDistance = distance;
    return graphic;
}
} // namespace

TEST(RenderListTest, CapacityDoublesUpTo65535)
{
    // Pairs of present and next capacity. An empty list starts at 1024; 32768 doubled would be
    // 65536, one more than 16 bits hold, so it stops at 65535, as 40000 does. A full-sized list
    // stays as it is.
    const std::uint16_t steps[][2] = {
        {0, 1024}, {1024, 2048}, {16384, 32768}, {32768, 65535}, {40000, 65535}, {65535, 65535},
    };
    for (const auto& step : steps)
    {
        EXPECT_EQ(RenderListStorage::NextCapacity(step[0]), step[1]) << step[0];
    }
}

TEST(RenderListTest, MoreThan65535EntriesDropTheSurplusAndResetKeepsTheOldCountForTheBackwardCursor)
{
    GraphicObjectPtr graphic = MakeGraphic(1, 1.0f);
    OpaqueList list;
    EXPECT_EQ(list.GetCapacity(), 1024);
    // Each entry carries its own index as iconKind, so the checks below can tell whether entries
    // survived the six enlargements from 1024 to 65535.
    for (std::uint32_t index = 0; index < 65535; ++index)
    {
        ASSERT_TRUE(list.Add({graphic, nullptr, index, 0})) << index;
    }
    EXPECT_EQ(list.GetCapacity(), 65535);
    // A full list refuses the entry, returns false and counts it as dropped.
    EXPECT_FALSE(list.Add({graphic, nullptr, 70000, 0}));
    EXPECT_FALSE(list.Add({graphic, nullptr, 70001, 0}));
    EXPECT_EQ(list.GetCount(), 65535);
    EXPECT_EQ(list.GetDroppedCount(), 2u);
    // What stayed is what came first, whole.
    EXPECT_EQ(list[0].iconKind, 0u);
    EXPECT_EQ(list[65534].iconKind, 65534u);

    // Moved off 0 so that the reset has something to undo.
    list.forwardCursor = 17;
    list.Reset();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.forwardCursor, 0);
    // The backward cursor takes the count from before the reset, although the list is now empty.
    // RewindCursors below sets it to the present count instead, 1.
    EXPECT_EQ(list.backwardCursor, 65535);
    EXPECT_EQ(list.GetDroppedCount(), 0u);
    EXPECT_EQ(list.GetCapacity(), 65535) << "a list keeps its room from frame to frame";
    EXPECT_TRUE(list.Add({graphic, nullptr, 1, 2}));
    list.RewindCursors();
    EXPECT_EQ(list.backwardCursor, 1);
}

TEST(RenderListTest, DrawOrderIsGroupsAscendingThenFarToNearWithDistancesTruncated)
{
    // Group 3 holds the pair 10.2 and 10.9, which compare equal; 40 and 500 sort far first.
    std::vector<GraphicObjectPtr> graphics = {MakeGraphic(3, 10.2f), MakeGraphic(1, 5.0f),  MakeGraphic(3, 500.0f),
                                              MakeGraphic(2, 9.0f),  MakeGraphic(3, 10.9f), MakeGraphic(1, 80.0f),
                                              MakeGraphic(3, 40.0f)};
    OpaqueList list;
    for (const GraphicObjectPtr& graphic : graphics)
    {
        list.Add({graphic, nullptr, 0, 0});
    }
    // Distances are compared as whole numbers, so 10.2 and 10.9 both count as 10 within group 3.
    list.SortDrawOrder();
    std::vector<std::pair<std::int32_t, float>> order;
    for (const OpaqueListEntry& entry : list)
    {
        order.emplace_back(entry.graphic->graphicDataNumber, entry.graphic->cameraDistance);
    }
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(order[0], std::make_pair(1, 80.0f));
    EXPECT_EQ(order[1], std::make_pair(1, 5.0f));
    EXPECT_EQ(order[2], std::make_pair(2, 9.0f));
    EXPECT_EQ(order[3], std::make_pair(3, 500.0f));
    EXPECT_EQ(order[4], std::make_pair(3, 40.0f));
    // The equal pair comes last in either order.
    EXPECT_EQ(order[5].first, 3);
    EXPECT_EQ(order[6].first, 3);
    // The sum holds whichever of the two comes first: 10.2 + 10.9 = 21.1.
    EXPECT_NEAR(order[5].second + order[6].second, 21.1f, 1e-4f);

    IconList icons;
    for (const GraphicObjectPtr& graphic : graphics)
    {
        icons.Add({graphic, nullptr, 1, 0, 0, 0.0f});
    }
    // Groups play no part here: 80 from group 1 lands between 500 and 40 from group 3.
    icons.SortByDistance();
    std::vector<float> distances;
    for (const IconListEntry& entry : icons)
    {
        distances.push_back(entry.graphic->cameraDistance);
    }
    ASSERT_EQ(distances.size(), 7u);
    EXPECT_EQ(distances[0], 500.0f);
    EXPECT_EQ(distances[1], 80.0f);
    EXPECT_EQ(distances[2], 40.0f);
    EXPECT_NEAR(distances[3] + distances[4], 21.1f, 1e-4f);
    EXPECT_EQ(distances[5], 9.0f);
    EXPECT_EQ(distances[6], 5.0f);
}
