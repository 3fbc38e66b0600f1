// The memory of recently walked way cells: what an update records and keeps, and the search for
// the nearest way cell a walker has not visited lately.
#include "WayCellsFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/LastWayCellListController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Lays small patterns of way cells on a grid, puts walkers on them and checks the memory list that
// the controller keeps in each walker's own variables. An update writes that list, and the two
// free functions, one a lookup and the other a search, only have to read it. The way has to be
// laid and the list size set before an update, because both decide what is recorded. Expected
// lists are compared element by element, so their order matters as much as their content.
class LastWayCellListControllerTest : public WayCellsFixture
{
protected:
    LastWayCellListController controller;
};

using WayList = std::vector<std::int32_t>;
} // namespace

TEST_F(LastWayCellListControllerTest, UpdateRecordsTheWayCellOnceInABoundedOldestFirstList)
{
    // Four cells side by side in one row. The grass cell lies two rows further down and is left
    // out of the way.
    const std::int32_t a = GridPoint(2, 4);
    const std::int32_t b = GridPoint(3, 4);
    const std::int32_t c = GridPoint(4, 4);
    const std::int32_t d = GridPoint(5, 4);
    const std::int32_t grass = GridPoint(5, 6);
    Way({a, b, c, d});
    // The largest size the setter can take: the list must grow with the cells recorded, not with
    // the limit.
    constexpr std::uint32_t kHuge = std::numeric_limits<std::uint32_t>::max();

    struct Case
    {
        const char* what;
        std::uint32_t maxSize;
        WayList before;
        std::int32_t standsOn;
        bool wayMode;
        bool indoor;
        WayList after;
        // Kept apart from the list result: with size 0 the list stays empty, yet the last cell and
        // its direction are still written.
        bool recordsLastCell;
    };
    // With size 2 and a, b, c listed, the cut from the back leaves a, b; then a goes as the oldest
    // to make room, and d is appended, giving b, d. The expected lists name no cell beside the
    // walker, so another heading or way layout may change them.
    const Case cases[] = {
        {"size 0 records no cell, only the last one", 0, {}, d, true, false, {}, true},
        {"a full list drops its oldest", 3, {a, b, c}, d, true, false, {b, c, d}, true},
        {"a cell already listed keeps its place", 3, {a, b, c}, b, true, false, {a, b, c}, true},
        {"room left: appended", 5, {a, b}, d, true, false, {a, b, d}, true},
        {"a huge size grows by the cells seen only", kHuge, {}, d, true, false, {d}, true},
        {"a list longer than the size is cut from the back first", 2, {a, b, c}, d, true, false, {b, d}, true},
        {"off the way nothing changes", 3, {a, b}, grass, true, false, {a, b}, false},
        {"out of way mode nothing changes", 3, {a, b}, d, false, false, {a, b}, false},
        {"indoors nothing changes", 3, {a, b}, d, true, true, {a, b}, false},
    };
    std::uint32_t id = 10;
    for (const Case& k : cases)
    {
        controller.SetMaxListSize(k.maxSize);
        // The heading 1.25 differs from the 0.5 stored below, and no case stands on a, so a write
        // to either variable shows.
        GameObjectPtr walker = WayWalker(id++, k.standsOn, 1.25f);
        *walker->IntListAt(LASTWAYCELLLIST) = k.before;
        *walker->IntAt(LASTWAYCELL) = a;
        *walker->FloatAt(LASTWAYCELLDIRECTION) = 0.5f;
        *walker->BoolAt(WAYMODE) = k.wayMode;
        walker->EmplaceVariable<VariableMap::Bool>(INDOOR).first->value = k.indoor;
        controller.UpdateObject(walker);
        EXPECT_EQ(*walker->IntListAt(LASTWAYCELLLIST), k.after) << k.what;
        EXPECT_EQ(*walker->IntAt(LASTWAYCELL), k.recordsLastCell ? k.standsOn : a) << k.what;
        EXPECT_FLOAT_EQ(*walker->FloatAt(LASTWAYCELLDIRECTION), k.recordsLastCell ? 1.25f : 0.5f) << k.what;
    }
    // A null object has to pass through without a crash; there is no result to compare.
    controller.UpdateObject(GameObjectPtr());
}

TEST_F(LastWayCellListControllerTest, UpdateAlsoRecordsTheWayCellsFourUnitsOffEitherSideOfTheHeading)
{
    // Way all around; the cell's mesh position lies on a corner of the fixture's grid, so the
    // two points four units off it fall into cells of their own for most headings.
    const std::int32_t here = GridPoint(4, 4);
    std::vector<std::int32_t> around;
    for (std::int32_t r = 3; r <= 5; ++r)
    {
        for (std::int32_t c = 3; c <= 5; ++c)
        {
            around.push_back(GridPoint(c, r));
        }
    }
    Way(around);
    // The cell itself and two side points make three entries at the most, so nothing is dropped
    // for lack of room.
    controller.SetMaxListSize(5);
    const PathPosition place = PlaceOf(here);
    // About 2.04 radians, or 117 degrees. At heading 0 the two points lie about 1.8 units back in
    // x and 3.6 units to either side in y.
    const float turn = 1.3f * 3.14159265f / 2.0f;
    int besideHere = 0;
    std::uint32_t id = 10;
    for (const float heading : {0.0f, 0.8f, 1.6f, 2.4f, 3.2f, 4.0f, 4.8f, 5.6f})
    {
        // The cell underfoot comes first, then the point at plus the turn, then the one at minus
        // the turn; the comparison depends on this order.
        WayList expected{here};
        for (const float angle : {turn - heading, -turn - heading})
        {
            const std::int32_t cell = collision->CellAtPoint(static_cast<float>(place.x) + 4.0f * std::cos(angle),
                                                             static_cast<float>(place.y) + 4.0f * std::sin(angle));
            // A negative result is no cell, and a point that falls into a cell already listed adds
            // nothing.
            if (cell >= 0 && std::find(expected.begin(), expected.end(), cell) == expected.end())
            {
                expected.push_back(cell);
                ++besideHere;
            }
        }
        GameObjectPtr walker = WayWalker(id++, here, heading);
        controller.UpdateObject(walker);
        EXPECT_EQ(*walker->IntListAt(LASTWAYCELLLIST), expected) << heading;
        // The next heading puts a new walker on the same cell, so this one is taken out first.
        collision->RemoveGameObject(walker->GetId());
    }
    // Without this the test could pass with lists that hold only the cell underfoot. Eight
    // headings with two points each give sixteen chances.
    EXPECT_GT(besideHere, 4) << "the fixture puts the points beside the cell";
}

TEST_F(LastWayCellListControllerTest, IsInLastWayCellListReadsTheList)
{
    const std::int32_t cell = GridPoint(4, 4);
    GameObjectPtr walker = WayWalker(10, cell, 0.0f);
    // Standing on a cell does not count as having visited it; only the list does.
    EXPECT_FALSE(IsInLastWayCellList(walker, cell));
    *walker->IntListAt(LASTWAYCELLLIST) = {GridPoint(1, 1), cell};
    EXPECT_TRUE(IsInLastWayCellList(walker, cell));
    EXPECT_FALSE(IsInLastWayCellList(walker, GridPoint(1, 2)));
    EXPECT_FALSE(IsInLastWayCellList(GameObjectPtr(), cell));
}

TEST_F(LastWayCellListControllerTest, FindUnvisitedWayCellTriesTheCellThenItsNeighboursInOrder)
{
    const std::int32_t here = GridPoint(4, 4);
    const std::int32_t east = GridPoint(5, 4);
    const std::int32_t north = GridPoint(4, 3);
    const std::int32_t west = GridPoint(3, 4);
    const std::int32_t south = GridPoint(4, 5);
    const std::int32_t farEast = GridPoint(6, 4);

    struct Case
    {
        const char* what;
        WayList ways;
        WayList visited;
        std::int32_t from;
        std::int32_t depth;
        std::int32_t found;
    };
    // Cells visited or left as grass push the search on to the next neighbour. In the x - 1 case
    // east and north are grass, so west is found. At depth 2 the far cell is reached although the
    // cell between is grass, so the way need not be connected.
    const Case cases[] = {
        {"the cell itself", {here, east}, {}, here, 0, here},
        {"depth 0 tests only the cell", {here, east}, {here}, here, 0, -1},
        {"x + 1 first", {here, east, north, west, south}, {here}, here, 1, east},
        {"then y - 1", {here, north, west, south}, {here}, here, 1, north},
        {"then x - 1", {here, west, south}, {here, north}, here, 1, west},
        {"then y + 1", {here, west, south}, {here, west}, here, 1, south},
        {"grass is no way cell", {}, {}, here, 1, -1},
        {"two cells away needs depth 2", {farEast}, {}, here, 1, -1},
        {"found at depth 2", {farEast}, {}, here, 2, farEast},
        {"no cell", {here}, {}, -1, 3, -1},
        {"beyond the grid", {here}, {}, kWaySide * kWaySide, 3, -1},
    };
    std::uint32_t id = 10;
    for (const Case& k : cases)
    {
        // Way cells from the case before would otherwise still be found.
        GrassEverywhere();
        Way(k.ways);
        GameObjectPtr walker = WayWalker(id++, here, 0.0f);
        *walker->IntListAt(LASTWAYCELLLIST) = k.visited;
        const PathPosition found = FindUnvisitedWayCell(walker, k.from, k.depth);
        EXPECT_EQ(found, k.found < 0 ? PathPosition{} : PlaceOf(k.found)) << k.what;
        collision->RemoveGameObject(walker->GetId());
    }
    // The last case left this cell as way, so the missing walker alone is the reason that nothing
    // is found.
    EXPECT_EQ(FindUnvisitedWayCell(GameObjectPtr(), here, 3).cell, -1);
}
