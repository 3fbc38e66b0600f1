/*
 * Exercises the terrain layer's per-cell surface data: decay chains built from surface names, wet
 * and dry surface ranges, the game object shared by the cells of one surface, change notices, the
 * water level and wear. The decay and range tests run on bare objects; the others build on
 * LocationFixture, where a cell's base surface is written before SetUpCells so that the set-up
 * picks it up. A test that installs a hook or an application, both of which are process-wide,
 * takes it back before it ends.
 */
#include "LocationFixture.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetConnection.h"
#include "base/Network/NetMessages/ClientLocationMessages.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "game/location/AppTerrain.h"
#include "game/location/WayObjectSystem.h"

#include <cstring>
#include <set>

namespace
{
// The overrides do nothing; the water test needs an application object only to carry the mode
// flags it switches.
class CellLayerApplication : public BaseApplication
{
public:
    bool Initialize() override { return true; }
    void Shutdown() override {}
    void UpdateFrame() override {}
};

using Names = std::vector<std::wstring>;
using Chains = std::vector<std::vector<std::int32_t>>;

// Holds the set of the latest call only. Each call replaces it, so its size is that of one
// notification and not a running total.
std::set<std::int32_t> g_invalidated;
void RememberInvalidated(const std::set<std::int32_t>& points)
{
    g_invalidated = points;
}
} // namespace

TEST(DecayChains, ChainsFollowTheNumberedStagesWithoutGaps)
{
    struct Case
    {
        Names names;
        Chains chains;
    };
    // A chain lists indexes into the names, ordered by stage and not by position: {s01, s} gives
    // {1, 0}. A name without a numbered successor, like x, makes no chain.
    const Case cases[] = {
        {{L"s", L"s01", L"s02"}, {{0, 1, 2}}},
        // A gap ends the chain: s03 is never reached.
        {{L"s", L"s01", L"s03"}, {{0, 1}}},
        {{L"s01", L"s"}, {{1, 0}}},
        // A stage with stages of its own is the base of a second chain.
        {{L"a", L"a01", L"a0101", L"b"}, {{0, 1}, {1, 2}}},
        {{L"x", L"y"}, {}},
    };
    for (const Case& test : cases)
    {
        // A fresh layer for each case, so no chain of an earlier case can show up in the
        // comparison.
        AppTerrain layer;
        layer.BuildDecayChains(test.names);
        EXPECT_EQ(layer.DecayChains(), test.chains) << test.names.size();
    }

    AppTerrain layer;
    // By index: s 0, s01 1, s03 2, a 3, a01 4, a0101 5. The chains are therefore {0, 1}, {3, 4}
    // and {4, 5}.
    layer.BuildDecayChains({L"s", L"s01", L"s03", L"a", L"a01", L"a0101"});
    std::int32_t surface = 2; // s03 is in no chain
    EXPECT_FALSE(layer.GetDecayStageSurface(0.9f, surface));
    // The surface is both input and output, and a failed lookup leaves it as it was.
    EXPECT_EQ(surface, 2);
    // a01 belongs to both chains; the later one ([a01, a0101]) answers for it.
    surface = 4;
    ASSERT_TRUE(layer.GetDecayStageSurface(0.7f, surface));
    // 0.7 selects the second of two stages. In [a, a01] that would be surface 4, so the answer 5
    // shows which chain was used.
    EXPECT_EQ(surface, 5);
}

TEST(DecayChains, StageOfADecayValue)
{
    AppTerrain layer;
    layer.BuildDecayChains({L"s", L"s01", L"s02"});
    // Three stages split the decay into equal thirds: 0.34 * 3 = 1.02 gives stage 1 and 0.66 * 3 =
    // 1.98 still does, while 0.67 * 3 = 2.01 gives stage 2. Decay of 1 or more stays at the last
    // stage.
    const std::pair<float, std::int32_t> cases[] = {{0.0f, 0},  {0.3f, 0}, {0.34f, 1}, {0.66f, 1},
                                                    {0.67f, 2}, {1.0f, 2}, {5.0f, 2}};
    for (const auto& [decay, expected] : cases)
    {
        // The result depends on the decay alone and not on the stage the cell starts from, so a
        // low decay also leads back from stage 2 to stage 0.
        for (std::int32_t start : {0, 1, 2})
        {
            std::int32_t surface = start;
            ASSERT_TRUE(layer.GetDecayStageSurface(decay, surface));
            EXPECT_EQ(surface, expected) << decay;
        }
    }
}

TEST(SurfaceRanges, BoundsInSinglePrecision)
{
    auto wet = SurfaceRange::MakeHead(15, true);
    SurfaceRange::Add(11, *wet);
    // Two nodes cut the upper half into three parts of about 0.167. The wet nodes take the upper
    // two, from 0.667 to 0.833 and from 0.833 to 1; the part next to 0.5 belongs to no surface.
    const float step = 0.5f / 3.0f;
    EXPECT_EQ(wet->count, 2);
    // These comparisons are exact, so the expected values repeat the order of the arithmetic.
    // Adding step twice may round differently from adding 2 * step once.
    EXPECT_EQ(wet->low, 0.5f + step);
    EXPECT_EQ(wet->high, 0.5f + step + step);
    ASSERT_TRUE(wet->next);
    EXPECT_EQ(wet->next->low, 0.5f + 2.0f * step);
    EXPECT_EQ(wet->next->high, 1.0f);
    EXPECT_EQ(wet->next->count, 1);

    // The dry list mirrors the wet one: it runs downwards from 1 - step, so the head covers 0.667
    // to 0.833, the next node 0.5 to 0.667, and the uncovered part lies at the top.
    auto dry = SurfaceRange::MakeHead(15, false);
    SurfaceRange::Add(5, *dry);
    EXPECT_EQ(dry->high, 1.0f - step);
    EXPECT_EQ(dry->low, 1.0f - step - step);
    EXPECT_EQ(dry->next->high, 1.0f - 2.0f * step);
    EXPECT_EQ(dry->next->low, 0.5f);

    // 255 is the answer for a value in no range. 0.6 lies below the first wet bound of 0.667, and
    // 1.1 lies above the last one.
    const std::pair<float, std::uint8_t> wetCases[] = {{0.9f, 11}, {1.0f, 11}, {0.7f, 15}, {0.6f, 255}, {1.1f, 255}};
    for (const auto& [value, surface] : wetCases)
    {
        EXPECT_EQ(SurfaceRange::Find(*wet, value), surface) << value;
    }
    // The lower end of 0.5 still belongs to the last dry node, whereas 0.9 falls into the
    // uncovered part above 0.833.
    const std::pair<float, std::uint8_t> dryCases[] = {{0.8f, 15}, {0.6f, 5}, {0.5f, 5}, {0.45f, 255}, {0.9f, 255}};
    for (const auto& [value, surface] : dryCases)
    {
        EXPECT_EQ(SurfaceRange::Find(*dry, value), surface) << value;
    }

    // A third node re-spaces the list into quarters of the upper half.
    SurfaceRange::Add(7, *wet);
    // The step is now 0.5 / 4 = 0.125, which a float holds exactly, so plain literals can be
    // compared.
    EXPECT_EQ(wet->count, 3);
    EXPECT_EQ(wet->low, 0.625f);
    EXPECT_EQ(wet->next->low, 0.75f);
    EXPECT_EQ(wet->next->next->low, 0.875f);
    EXPECT_EQ(wet->next->next->high, 1.0f);
}

TEST_F(LocationFixture, CellLayerSharesOneObjectPerSurface)
{
    const std::int32_t n = 10;
    Cell(0).baseSurface = 6;
    Cell(1).baseSurface = 6;
    Cell(2).baseSurface = 11;
    Cell(n * n - 1).baseSurface = 6; // last row: no cell, so no default irrigation
    Cell(3).baseSurface = 40;        // outside the table: no object
    AppTerrain* layer = SetUpCells();

    // Every grid point has a slot, including the last row and cells whose surface has no object.
    // The cell index can thus be used directly, but the pointer in the slot may be null.
    ASSERT_EQ(layer->CellObjects().size(), static_cast<std::size_t>(n * n));
    ASSERT_EQ(layer->SurfaceRecords().size(), 16u);
    const SurfaceRecord& grass = layer->SurfaceRecords()[6];
    ASSERT_TRUE(grass.object);
    EXPECT_EQ(grass.leakage, 0.25f);
    EXPECT_TRUE(grass.soluble);
    EXPECT_EQ(grass.defaultIrrigation, 0.4f);
    EXPECT_FALSE(layer->SurfaceRecords()[7].soluble);
    // The pointers are compared, not the contents: cells 0 and 1 must refer to the very same
    // object that the surface record holds.
    EXPECT_EQ(layer->CellObjects()[0].Get(), grass.object.Get());
    EXPECT_EQ(layer->CellObjects()[1].Get(), grass.object.Get());
    EXPECT_EQ(layer->CellObjects()[2].Get(), layer->SurfaceRecords()[11].object.Get());
    EXPECT_FALSE(layer->CellObjects()[3]);
    EXPECT_EQ(Cell(0).irrigation, 0.4f);
    EXPECT_EQ(Cell(2).irrigation, 0.9f);
    EXPECT_EQ(Cell(n * n - 1).irrigation, 0.0f);
    EXPECT_EQ(Cell(4).irrigation, 0.2f); // the table's default surface 5

    // The shared object carries the values of the cell asked last.
    Cell(0).irrigation = 0.1f;
    Cell(1).irrigation = 0.6f;
    Cell(1).decay = 0.3f;
    // Asking for a cell copies its values into the shared object. The second call overwrites what
    // the first one filled in, so a caller has to read the values before asking for another cell
    // of the same surface.
    GameObjectPtr first = layer->GetCellGameObject(0);
    GameObjectPtr second = layer->GetCellGameObject(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(*first->FloatAt(IRRIGATION), 0.6f);
    EXPECT_EQ(*first->FloatAt(DECAY), 0.3f);
    EXPECT_EQ(*first->IntAt(CELL), 1);

    // The hardness is the surface's, read without the cell's values being filled in.
    if (!first->HasLong(HARDNESS))
    {
        // The value is written through the pointer from LongAt below, so the key has to exist
        // first.
        first->AddLong("hardness", 0);
    }
    *first->LongAt(HARDNESS) = 35;
    std::int32_t hardness = -1;
    EXPECT_TRUE(layer->GetCellHardness(0, hardness));
    EXPECT_EQ(hardness, 35);
    // Cell 0 was asked for its hardness, yet the object still carries the number and the
    // irrigation of cell 1.
    EXPECT_EQ(*first->IntAt(CELL), 1);
    EXPECT_EQ(*first->FloatAt(IRRIGATION), 0.6f);

    // Just below the grid, the first index past its 100 points, and one further out.
    for (std::int32_t outside : {-1, n * n, n * n + 7})
    {
        EXPECT_FALSE(layer->GetCellGameObject(outside)) << outside;
        EXPECT_FALSE(layer->GetCellHardness(outside, hardness)) << outside;
    }
    // Cell 3 is inside the grid but has no object, and fails the same way as an index outside.
    EXPECT_FALSE(layer->GetCellGameObject(3));
    EXPECT_FALSE(layer->GetCellHardness(3, hardness));
    // None of the failed calls touched the output; it still holds the value read from cell 0.
    EXPECT_EQ(hardness, 35);

    // A load keeps the stored irrigation.
    Cell(0).irrigation = 0.05f;
    // Passing false keeps 0.05 from being replaced by the default of 0.4 for surface 6.
    ASSERT_TRUE(layer->InitializeCells(false));
    EXPECT_EQ(Cell(0).irrigation, 0.05f);
}

TEST_F(LocationFixture, EmptySurfaceTableLeavesTheLayerDown)
{
    // Without surfaces InitializeCells has to fail, and the traversal below must then leave
    // irrigation and decay alone.
    GROUNDSURFACEMANAGER()->ReleaseSurfaces();
    AppTerrain* layer = APPTERRAIN();
    Cell(0).irrigation = 0.5f;
    EXPECT_FALSE(layer->InitializeCells(true));
    EXPECT_FALSE(layer->CellsInitialised());
    for (int call = 0; call < 20; ++call)
    {
        layer->TraverseOnce();
    }
    EXPECT_EQ(Cell(0).irrigation, 0.5f);
    EXPECT_EQ(Cell(0).decay, 0.0f);
}

TEST_F(LocationFixture, AllCellsFollowTheTerrainSize)
{
    TerrainHooks hooks;
    hooks.invalidateSurfaces = &RememberInvalidated;
    TerrainHooks::Install(hooks);
    AppTerrain* layer = SetUpCells();
    layer->NotifyAllCellsChanged(0);
    EXPECT_EQ(g_invalidated.size(), 100u);
    // A smaller and then a larger grid. The layer is initialised again after each new terrain, and
    // the notified set must match the current size: 6 * 6 = 36 points with 35 as the highest
    // index, then 12 * 12 = 144. A count kept from the 10 x 10 grid would miss both.
    ASSERT_TRUE(MakeTerrain(6));
    ASSERT_TRUE(layer->InitializeCells(true));
    layer->NotifyAllCellsChanged(0);
    EXPECT_EQ(g_invalidated.size(), 36u);
    EXPECT_EQ(*g_invalidated.rbegin(), 35);
    ASSERT_TRUE(MakeTerrain(12));
    ASSERT_TRUE(layer->InitializeCells(true));
    layer->NotifyAllCellsChanged(0);
    EXPECT_EQ(g_invalidated.size(), 144u);
    // No notification reached for an index outside the grid it was sent for.
    EXPECT_EQ(CountDebug(L"Access to invalid cell"), 0);
    TerrainHooks::Reset();
    g_invalidated.clear();
}

TEST_F(LocationFixture, RaisedGroundReseatsObstaclesButNotFences)
{
    SetUpCells();
    CELLPARTITIONSYSTEM()->Initialize({});
    struct Placed
    {
        const char* name;
        KeyId flag;
        bool reseated;
    };
    const Placed placed[] = {{"bench", OBSTACLE, true}, {"fence", FENCE, false}, {"tile", WAYTILEOBJECT, false}};
    std::vector<GameObjectPtr> objects;
    std::uint32_t id = 100;
    for (const Placed& item : placed)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, std::wstring(item.name, item.name + std::strlen(item.name)), L"test",
                                          id++);
        // The fence is an obstacle as well, so its fence flag has to win over the obstacle flag
        // for it to stay where it is.
        object->AddBool("obstacle", item.flag != WAYTILEOBJECT);
        if (item.flag != OBSTACLE)
        {
            object->AddBool(item.flag == FENCE ? "fence" : "waytileobject", true);
        }
        // All three share one position, so a single cell covers them. The height of 500 is far
        // from the ground, which makes any re-seating show.
        object->AddVec3("translation", Vec3f(250.0f, 250.0f, 500.0f));
        object->AddFloat("entranceheight", 7.0f);
        object->AddVec3("dimension", Vec3f(50.0f, 50.0f, 3.0f));
        object->AddInt("cell", -1);
        ASSERT_TRUE(CELLPARTITIONSYSTEM()->AddObject(object));
        objects.push_back(object);
    }
    // The partition has replaced the -1 by the cell it filed the object under.
    const std::int32_t cell = *objects[0]->IntAt(CELL);
    AppTerrain::CellSet cells{cell};
    APPTERRAIN()->NotifyCellsChanged(cells, 1);
    // The ground is flat at 0: the bench stands on it, raised by its entrance height.
    EXPECT_FLOAT_EQ(objects[0]->Vec3At(TRANSLATION)->z, 7.0f);
    EXPECT_FLOAT_EQ(objects[1]->Vec3At(TRANSLATION)->z, 500.0f);
    // Its bounding sphere moved down with it: the top of its DIMENSION over its new base.
    EXPECT_FLOAT_EQ(objects[0]->boundingCentre.z, 10.0f);
    // The way tile was laid again on its cell's flat ground and shows.
    EXPECT_FLOAT_EQ(objects[2]->Vec3At(TRANSLATION)->z, 0.0f);
    EXPECT_FALSE(objects[2]->TestBool(INVISIBLE));
}

TEST_F(LocationFixture, WaterLevelReachesClientsOnlyInLocationServiceMode)
{
    AppTerrain* layer = APPTERRAIN();
    LocationServiceLocationManager* manager = LOCATIONSERVICELOCATIONMANAGER();
    manager->SetConnectionId(42);
    NetConnection client;
    // Static because the handler captures nothing and still has to write them. They outlive the
    // test body, so they are set again below for a repeated run.
    static float received = 0.0f;
    static std::int32_t receivedId = 0;
    received = 0.0f;
    client.SetHandler(MID_CLIENT_UPDATELOCATIONWATER, NewCallback<FunctionCallback1Param<void, NetMessage*>>(
                                                          [](NetMessage* message)
                                                          {
                                                              auto* water =
                                                                  dynamic_cast<ClientUpdateLocationWater*>(message);
                                                              ASSERT_NE(water, nullptr);
                                                              received = water->waterHeight;
                                                              receivedId = water->locationId;
                                                          }));
    manager->AddClient(&client);
    CellLayerApplication application;
    SetBaseApplication(&application);
    // The level is set on the terrain in any case. Clients hear of it only if the second argument
    // is true and the application runs in location service mode; the calls below add one condition
    // at a time.
    layer->SetWaterLevel(-35.5f, true);
    EXPECT_EQ(TERRAIN()->m_WaterLevel, -35.5f);
    EXPECT_EQ(received, 0.0f); // local play tells nobody
    application.SetAppModeFlags(kAppModeLocationService);
    layer->SetWaterLevel(-20.0f, false);
    EXPECT_EQ(received, 0.0f);
    layer->SetWaterLevel(-12.25f, true);
    EXPECT_EQ(received, -12.25f);
    // The location id in the message is the connection id given to the manager above.
    EXPECT_EQ(receivedId, 42);
    // The application and the client are locals, so both are taken back before they go out of
    // scope.
    SetBaseApplication(nullptr);
    manager->RemoveClient(&client);
}

TEST_F(LocationFixture, GrassRendererHearsOfEveryCellChange)
{
    AppTerrain* layer = SetUpCells();
    PlantSystem* plants = PLANTSYSTEM();
    const AppTerrain::CellSet cells{12, 13};
    for (const std::int32_t kind : {0, 1, 4, 5})
    {
        // Starting over in each round drops the pending cells. Otherwise the cells left from the
        // previous kind would satisfy the check.
        plants->Initialize();
        ASSERT_TRUE(plants->HasRenderer());
        layer->NotifyCellsChanged(cells, kind);
        EXPECT_EQ(plants->GetPendingCells(), cells) << "kind " << kind;
        EXPECT_EQ(plants->GetLastUpdateKind(), kind);
    }
    plants->Initialize();
    layer->SetBorderSurface(5);
    // Point 0 is a corner of the grid and so part of the border.
    EXPECT_EQ(plants->GetPendingCells().count(0), 1u);
    EXPECT_EQ(plants->GetLastUpdateKind(), 0);
}

TEST_F(LocationFixture, AWornCellShowsTheStageOfItsSurfaceThatItsWearSelects)
{
    const std::int32_t worn = 21;
    const std::int32_t fresh = 22;
    Cell(worn).baseSurface = 6;
    Cell(fresh).baseSurface = 6;
    AppTerrain* layer = SetUpCells();
    // Surfaces 6, 7 and 8 are the fresh, the trodden and the bare stage of one ground.
    std::vector<std::wstring> names;
    for (int surface = 0; surface < 16; ++surface)
    {
        // The trailing x keeps the fillers out of the chains, since none of them is another name
        // followed by a stage number. They are needed because a name's position is its surface
        // number.
        names.push_back(L"other" + std::to_wstring(surface) + L"x");
    }
    names[6] = L"g";
    names[7] = L"g01";
    names[8] = L"g02";
    layer->BuildDecayChains(names);

    // With three stages, 0.5 * 3 = 1.5 selects stage 1, surface 7, while 0.2 * 3 = 0.6 stays at
    // stage 0, surface 6.
    Cell(worn).decay = 0.5f;
    Cell(fresh).decay = 0.2f;
    layer->ApplyCellWear(worn);
    layer->ApplyCellWear(fresh);
    EXPECT_EQ(Cell(worn).baseSurface, 7);
    // The cell's object has to change together with its surface number, or the two would describe
    // different grounds.
    EXPECT_EQ(layer->CellObjects()[worn].Get(), layer->SurfaceRecords()[7].object.Get());
    EXPECT_EQ(Cell(fresh).baseSurface, 6);
    // Cells off the grid are passed over.
    layer->ApplyCellWear(-1);
    layer->ApplyCellWear(100000);
}
