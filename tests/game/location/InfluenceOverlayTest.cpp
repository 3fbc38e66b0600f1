/*
 * Checks how the terrain layer colours cells around objects that heat, cool or otherwise influence
 * an area. SetUp adds exterior cells, a partition for the two kinds and a hook that collects
 * redrawn points in g_redrawn. Tests place objects, call ShowInfluenceOverlay to dim the interior,
 * then UpdateInfluenceOverlay to rebuild a zone and draw on that base. Interior values read 0.66
 * for dimmed, 0.33 for other open objects of the same name and 0 for the object's own area. The
 * last tests drag and clamp the influence offset.
 */
#include "LocationFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "game/location/AppTerrain.h"

#include <cmath>
#include <set>

namespace
{
// Union of the points reported since the last clear, so its size tells how much was covered, not
// how often the hook ran.
std::set<std::int32_t> g_redrawn;
void RememberRedrawn(const std::set<std::int32_t>& points)
{
    g_redrawn.insert(points.begin(), points.end());
}

// The 3 x 3 grid points around grid point (c, r) of the 10 x 10 fixture terrain.
std::set<std::int32_t> Square(std::int32_t c, std::int32_t r)
{
    // Nothing is clipped at the border: centre (0, 3) would yield 19, 29 and 39, cells of the far
    // column one row up. Centres therefore stay within 1 to 8. Square(3, 3) gives 22 to 24, 32 to
    // 34 and 42 to 44.
    std::set<std::int32_t> points;
    for (std::int32_t y = r - 1; y <= r + 1; ++y)
    {
        for (std::int32_t x = c - 1; x <= c + 1; ++x)
        {
            points.insert(x + y * 10);
        }
    }
    return points;
}

// Cells of 100 units, S = 900; the last row and column are exterior (overlay 1).
class InfluenceOverlayTest : public LocationFixture
{
protected:
    void SetUp() override
    {
        // The base call comes first because it builds the terrain whose border is flagged next.
        // The record is cleared last, so points reported during set-up do not count.
        LocationFixture::SetUp();
        TERRAIN()->FlagBorderCells();
        CELLPARTITIONSYSTEM()->Initialize({HEATRADIATOR, COOLINGUNIT});
        TerrainHooks hooks;
        hooks.invalidateOverlay = &RememberRedrawn;
        TerrainHooks::Install(hooks);
        GROUNDVIEWER()->SetOverlayKind(GroundViewer::kOverlayInfluence);
        g_redrawn.clear();
    }
    void TearDown() override
    {
        // The hook goes before the base destroys the singletons, so nothing is recorded while the
        // terrain is torn down.
        TerrainHooks::Reset();
        g_redrawn.clear();
        LocationFixture::TearDown();
    }

    // An object standing at grid point (c, r) with an influence radius of one cell, so that its
    // area is the 3 x 3 points around it. kind: HEATRADIATOR, COOLINGUNIT or 0.
    GameObjectPtr Place(std::uint32_t id, const std::wstring& name, KeyId kind, bool open, std::int32_t c,
                        std::int32_t r, float radius = 100.0f)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"building", id);
        if (kind == HEATRADIATOR)
        {
            object->AddBool("heatradiator", true);
        }
        else if (kind == COOLINGUNIT)
        {
            object->AddBool("coolingunit", true);
        }
        object->AddBool("open", open);
        object->AddFloat("influenceradius", radius);
        object->AddFloat("maxinfluenceradius", 1000.0f);
        // Half a cell is added, so grid point (3, 3) becomes the world position (350, 350), from
        // which the drag test reckons its offsets.
        const float x = static_cast<float>(c * 100 + 50);
        const float y = static_cast<float>(r * 100 + 50);
        object->AddVec3("translation", Vec3f(x, y, 0.0f));
        object->AddPosition("position", PathPosition{c * 100 + 50, r * 100 + 50, 0});
        object->AddInt("cell", -1);
        EXPECT_TRUE(CELLPARTITIONSYSTEM()->AddObject(object));
        return object;
    }

    static std::set<std::int32_t> CellsWithOverlay(float value)
    {
        std::set<std::int32_t> cells;
        for (std::int32_t i = 0; i < 100; ++i)
        {
            if (Cell(i).overlay == value)
            {
                cells.insert(i);
            }
        }
        return cells;
    }
    static std::set<std::int32_t> Exterior()
    {
        std::set<std::int32_t> cells;
        for (std::int32_t i = 0; i < 10; ++i)
        {
            // The first insert adds the last column, 9 to 99, the second the last row, 90 to 99.
            // Cell 99 comes twice but is held once: 19 cells, which leaves 81 interior ones.
            cells.insert(9 + i * 10);
            cells.insert(90 + i);
        }
        return cells;
    }
};
} // namespace

TEST_F(InfluenceOverlayTest, ShowDimsTheInteriorAndClearsItForObjectsWithoutAShownArea)
{
    AppTerrain* layer = APPTERRAIN();
    GameObjectPtr radiator = Place(1, L"radiator", HEATRADIATOR, true, 3, 3);
    layer->ShowInfluenceOverlay(radiator);
    // Show alone dims the whole 9 x 9 interior, the radiator's own area included; lighting that
    // area is left to the update.
    EXPECT_EQ(CellsWithOverlay(0.66f).size(), 81u);
    EXPECT_EQ(CellsWithOverlay(1.0f), Exterior());
    EXPECT_EQ(g_redrawn.size(), 100u); // every interior cell with its neighbours

    g_redrawn.clear();
    layer->ShowInfluenceOverlay(nullptr);
    EXPECT_EQ(CellsWithOverlay(0.0f).size(), 81u);
    EXPECT_EQ(CellsWithOverlay(1.0f), Exterior());

    // An object without an influence area shows none either; nothing changes, nothing is redrawn.
    g_redrawn.clear();
    layer->ShowInfluenceOverlay(Place(2, L"bench", 0, true, 5, 5));
    EXPECT_TRUE(g_redrawn.empty());
}

TEST_F(InfluenceOverlayTest, HeatedCellsHoldTheAreasOfAllOpenRadiators)
{
    AppTerrain* layer = APPTERRAIN();
    GameObjectPtr placed = Place(1, L"radiator", HEATRADIATOR, true, 2, 2);
    Place(2, L"radiator", HEATRADIATOR, true, 6, 6);
    Place(3, L"radiator", HEATRADIATOR, false, 2, 6); // closed: neither zone nor drawn
    Place(4, L"stove", HEATRADIATOR, true, 6, 2);     // another name: zone, not drawn
    Place(5, L"cooler", COOLINGUNIT, true, 4, 4);
    layer->ShowInfluenceOverlay(placed);
    // The four heater squares do not overlap, so their cells can simply be counted. The cooler's
    // square does share cells with them, such as 33.
    layer->UpdateInfluenceOverlay(placed, false);

    std::set<std::int32_t> heated = Square(2, 2);
    heated.merge(Square(6, 6));
    heated.merge(Square(6, 2));
    EXPECT_EQ(layer->heatedCells, heated);
    // The open cooler at (4, 4) gets no zone from being placed, nor from the update of a radiator.
    EXPECT_TRUE(layer->cooledCells.empty());
    EXPECT_EQ(CellsWithOverlay(0.0f), Square(2, 2));
    EXPECT_EQ(CellsWithOverlay(0.33f), Square(6, 6));
    // 81 less two drawn squares of 9 leaves 63. The stove's cells are heated, yet stay dimmed
    // because its name differs from that of the updated object.
    EXPECT_EQ(CellsWithOverlay(0.66f).size(), 81u - 18u);
    EXPECT_EQ(CellsWithOverlay(1.0f), Exterior());

    // The cooling unit rebuilds only its own zone.
    layer->UpdateInfluenceOverlay(GAMEOBJECTMANAGER()->ObjectOrNull(5), false);
    EXPECT_EQ(layer->cooledCells, Square(4, 4));
    EXPECT_EQ(layer->heatedCells, heated);
    // Everything the radiator's update drew is dimmed again, the cooler's own area lit.
    EXPECT_EQ(CellsWithOverlay(0.0f), Square(4, 4));
    EXPECT_TRUE(CellsWithOverlay(0.33f).empty());
    EXPECT_EQ(CellsWithOverlay(0.66f).size(), 81u - 9u);
}

TEST_F(InfluenceOverlayTest, DestroyingTheOnlyRadiatorEmptiesTheZone)
{
    AppTerrain* layer = APPTERRAIN();
    GameObjectPtr radiator = Place(1, L"radiator", HEATRADIATOR, true, 3, 3);
    layer->UpdateInfluenceOverlay(radiator, false);
    EXPECT_EQ(layer->heatedCells, Square(3, 3));
    // With true the object counts as already gone: it is still registered in the partition, but
    // the rebuild leaves its area out.
    layer->UpdateInfluenceOverlay(radiator, true);
    EXPECT_TRUE(layer->heatedCells.empty());
}

TEST_F(InfluenceOverlayTest, AnObjectOfNoKindDrawsOnlyItsOwnAreaAndRestoresTheLastOne)
{
    AppTerrain* layer = APPTERRAIN();
    GameObjectPtr radiator = Place(1, L"radiator", HEATRADIATOR, true, 3, 3);
    GameObjectPtr keeper = Place(2, L"keeper", 0, true, 6, 6);
    layer->ShowInfluenceOverlay(radiator);
    layer->UpdateInfluenceOverlay(radiator, false);
    const std::set<std::int32_t> heated = layer->heatedCells;

    layer->UpdateInfluenceOverlay(keeper, false);
    // Had the radiator's square not been dimmed again, 18 cells would be at 0, as the two squares
    // do not overlap.
    EXPECT_EQ(CellsWithOverlay(0.0f), Square(6, 6));
    EXPECT_EQ(CellsWithOverlay(0.66f).size(), 81u - 9u);
    EXPECT_EQ(layer->heatedCells, heated);
    EXPECT_TRUE(layer->cooledCells.empty());
    EXPECT_EQ(CellsWithOverlay(1.0f), Exterior());
}

TEST_F(InfluenceOverlayTest, AreasAtTheEdgeLeaveExteriorCellsLit)
{
    AppTerrain* layer = APPTERRAIN();
    // Radius of three cells at the far corner: the area is moved inside, and reaches the
    // exterior row and column without changing them.
    GameObjectPtr radiator = Place(1, L"radiator", HEATRADIATOR, true, 8, 8, 300.0f);
    layer->ShowInfluenceOverlay(radiator);
    layer->UpdateInfluenceOverlay(radiator, false);
    EXPECT_EQ(CellsWithOverlay(1.0f), Exterior());
    for (std::int32_t cell : layer->heatedCells)
    {
        EXPECT_EQ(Exterior().count(cell), 0u) << cell;
    }
    // Guards the loop above, which would pass without checking anything if the zone were empty.
    EXPECT_FALSE(layer->heatedCells.empty());
}

TEST_F(InfluenceOverlayTest, OutsideTheOverlayModeValuesChangeWithoutARedraw)
{
    // Replaces the kind chosen by SetUp. Overlay values and the list of drawn cells are still
    // kept; only the redraw request depends on the kind shown.
    GROUNDVIEWER()->SetOverlayKind(GroundViewer::kOverlayNone);
    AppTerrain* layer = APPTERRAIN();
    GameObjectPtr radiator = Place(1, L"radiator", HEATRADIATOR, true, 3, 3);
    layer->ShowInfluenceOverlay(radiator);
    layer->UpdateInfluenceOverlay(radiator, false);
    EXPECT_EQ(CellsWithOverlay(0.0f), Square(3, 3));
    EXPECT_FALSE(layer->overlayCells.empty());
    EXPECT_TRUE(g_redrawn.empty());
}

TEST_F(InfluenceOverlayTest, TheOffsetStaysWithinItsLimitsAndTheRadius)
{
    AppTerrain* layer = APPTERRAIN();
    // The expected offset is ground minus the object's position, cut to the limit on each axis and
    // shortened to the radius. First row: (250, 20) becomes (100, 20). Last row: (30, 40) is 50
    // long, so radius 25 halves it to (15, 20) and the direction is kept.
    struct Case
    {
        NiPoint3 ground;
        float radius;
        NiPoint3 offset;
    };
    // The object stands at (350, 350); MAXINFLUENCEOFFSET (100, 50, 0).
    const Case cases[] = {
        {{600.0f, 370.0f, 0.0f}, 200.0f, {100.0f, 20.0f, 0.0f}},  // held at the x limit
        {{300.0f, 100.0f, 0.0f}, 200.0f, {-50.0f, -50.0f, 0.0f}}, // held at the y limit
        {{380.0f, 390.0f, 7.0f}, 200.0f, {30.0f, 40.0f, 0.0f}},   // inside: kept, z dropped
        {{380.0f, 390.0f, 0.0f}, 25.0f, {15.0f, 20.0f, 0.0f}},    // longer than the radius
    };
    for (const Case& test : cases)
    {
        GameObjectPtr radiator = Place(1, L"radiator", HEATRADIATOR, true, 3, 3, test.radius);
        radiator->AddVec3("maxinfluenceoffset", Vec3f(100.0f, 50.0f, 0.0f));
        radiator->AddVec3("influenceoffset", Vec3f(0.0f, 0.0f, 0.0f));
        // The drag finds its object through the main focus list, which must hold this round's
        // object and nothing from the round before.
        FOCUSSYSTEM()->ClearFocus();
        FOCUSSYSTEM()->AddFocusObject(1, CFocusSystemImpl::kMainList, 0);
        layer->DragInfluenceOffset(test.ground);
        const NiPoint3 offset = *radiator->Vec3At(INFLUENCEOFFSET);
        EXPECT_NEAR(offset.x, test.offset.x, 1e-3f) << test.ground.x << ", " << test.ground.y;
        EXPECT_NEAR(offset.y, test.offset.y, 1e-3f) << test.ground.x << ", " << test.ground.y;
        EXPECT_EQ(offset.z, 0.0f);
        EXPECT_EQ(*radiator->FloatAt(INFLUENCERADIUS), test.radius);
        // The drag also redrew the zone around the moved centre.
        EXPECT_FALSE(layer->heatedCells.empty());
        // Each round places its object under id 1 again, so the old one has to leave both the
        // partition and the object manager.
        CELLPARTITIONSYSTEM()->RemoveObject(1);
        GAMEOBJECTMANAGER()->RemoveObject(1);
    }
}

TEST_F(InfluenceOverlayTest, OffsetsResetAndDragsWithoutAFocusedObject)
{
    AppTerrain* layer = APPTERRAIN();
    GameObjectPtr radiator = Place(1, L"radiator", HEATRADIATOR, true, 3, 3, 200.0f);
    radiator->AddVec3("maxinfluenceoffset", Vec3f(100.0f, 100.0f, 0.0f));
    radiator->AddVec3("influenceoffset", Vec3f(60.0f, 0.0f, 0.0f));
    // Nothing focused: the drag changes nothing.
    layer->DragInfluenceOffset(NiPoint3(500.0f, 500.0f, 0.0f));
    EXPECT_EQ(*radiator->Vec3At(INFLUENCEOFFSET), Vec3f(60.0f, 0.0f, 0.0f));
    layer->ClampInfluenceOffset(radiator, false);
    EXPECT_EQ(*radiator->Vec3At(INFLUENCEOFFSET), Vec3f(60.0f, 0.0f, 0.0f));
    layer->ClampInfluenceOffset(radiator, true);
    EXPECT_EQ(*radiator->Vec3At(INFLUENCEOFFSET), Vec3f(0.0f, 0.0f, 0.0f));

    // A limit that is no number leaves no offset rather than a NaN one.
    *radiator->Vec3At(MAXINFLUENCEOFFSET) = Vec3f(std::nanf(""), 0.0f, 0.0f);
    *radiator->Vec3At(INFLUENCEOFFSET) = Vec3f(60.0f, 0.0f, 0.0f);
    // Ordered comparisons with NaN are false, so a plain range check could let the bad limit
    // through; the clamp has to end in ordinary zeros.
    layer->ClampInfluenceOffset(radiator, false);
    EXPECT_EQ(*radiator->Vec3At(INFLUENCEOFFSET), Vec3f(0.0f, 0.0f, 0.0f));
    // Objects without an offset and no object are left alone.
    layer->ClampInfluenceOffset(Place(2, L"keeper", 0, true, 5, 5), true);
    layer->ClampInfluenceOffset(nullptr, true);
    layer->UpdateInfluenceOverlay(nullptr, false);
}
