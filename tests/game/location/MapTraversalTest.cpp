/*
 * Checks the layer's walk over the terrain cells and what a visit does to them. The first tests
 * cover the schedule: BuildRandomCellIndexVector orders the cell indices by the AI count, and
 * TraverseOnce takes cellsPerCall of them from traversalPosition, wrapping at the end. The table
 * test runs Irrigate, UpdateSnow and UpdateDecay on one cell against worked values. The last two
 * follow changes outward, to the exterior snow level and the plant renderer. Weather, water and
 * time sit in singletons, so a value set for one table row lasts until another row replaces it.
 */
#include "LocationFixture.h"

#include "base/Application/EventSystem.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "game/location/AppTerrain.h"

#include <algorithm>
#include <numeric>

TEST_F(LocationFixture, VisitingOrderIsAPermutationForEverySize)
{
    AppTerrain* layer = APPTERRAIN();
    for (std::int32_t n = 2; n <= 300; ++n)
    {
        ASSERT_TRUE(MakeTerrain(n)) << n;
        AITIME()->m_Count = n * 7919;
        ASSERT_TRUE(layer->BuildRandomCellIndexVector()) << n;
        // Sorting a copy and comparing it with 0 to n x n - 1 catches both a skipped cell and one
        // listed twice.
        std::vector<std::uint32_t> sorted = layer->RandomCellIndices();
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::uint32_t> all(static_cast<std::size_t>(n * n));
        std::iota(all.begin(), all.end(), 0u);
        ASSERT_EQ(sorted, all) << n;
    }
}

TEST_F(LocationFixture, VisitingOrderDependsOnTheAICount)
{
    // 257 x 257 = 66049 cells, more than 16 bits can number.
    ASSERT_TRUE(MakeTerrain(257));
    AppTerrain* layer = APPTERRAIN();
    AITIME()->m_Count = 0;
    ASSERT_TRUE(layer->BuildRandomCellIndexVector());
    const std::vector<std::uint32_t> fresh = layer->RandomCellIndices();
    AITIME()->m_Count = 123457;
    ASSERT_TRUE(layer->BuildRandomCellIndexVector());
    EXPECT_NE(layer->RandomCellIndices(), fresh);
    // Going back to the first count must bring back the first order: the number of earlier builds,
    // for one, may not influence it.
    AITIME()->m_Count = 0;
    ASSERT_TRUE(layer->BuildRandomCellIndexVector());
    EXPECT_EQ(layer->RandomCellIndices(), fresh);
}

TEST_F(LocationFixture, ScheduleWrapsAndTakesAtMostOnePass)
{
    ASSERT_TRUE(MakeTerrain(257));
    AppTerrain* layer = APPTERRAIN();
    layer->secondsPerFullMapTraversal = 60.0f;
    layer->traversalInterval = 1;
    EVENTSYSTEM()->SetTickInterval(0.02f);
    ASSERT_TRUE(layer->InitializeCells(true));
    // 66049 cells x 0.02 s / 60 s = 22.02, rounded up to 23, so that a full pass takes no longer
    // than the 60 seconds set.
    EXPECT_EQ(layer->cellsPerCall, 23u);

    const std::uint32_t n = 257 * 257;
    AITIME()->m_Speed = 0; // paused: no cell changes, the position moves on
    layer->TraverseOnce();
    EXPECT_EQ(layer->traversalPosition, 23u);
    layer->traversalPosition = n - 5;
    layer->TraverseOnce();
    // The 23 cells are the last 5 and then the first 18.
    EXPECT_EQ(layer->traversalPosition, 18u);

    // A share beyond the whole map takes one pass and ends where it began.
    layer->cellsPerCall = 3 * n;
    layer->traversalPosition = 100;
    // A pass that starts at position 100 reaches entry 99 last, so this cell shows both that the
    // pass was complete and that it did not go round again: a second visit would leave 0.498.
    const std::int32_t visited = static_cast<std::int32_t>(layer->RandomCellIndices()[99]);
    Cell(visited).irrigation = 0.5f;
    AITIME()->m_Speed = 1;
    GLOBALDATE()->m_TicksPerDay = 500;
    AIWEATHERSYSTEM()->m_Temperature = 10.0f;
    AIWEATHERSYSTEM()->m_Rain = 0.0f;
    layer->TraverseOnce();
    EXPECT_EQ(layer->traversalPosition, 100u);
    // Plain ground leaks 0.5 x 1/500 per visit: visited once.
    EXPECT_NEAR(Cell(visited).irrigation, 0.499f, 1e-6f);
}

namespace
{
// The defaults describe dry grass at 5 degrees without rain or snow. Expected values are absolute,
// not differences: a row that leaves out irrigationAfter expects 0, and one that starts on another
// surface must name surfaceAfter. Designated initializers have to follow the order of the members.
struct StepCase
{
    const char* name;
    // cell set-up
    std::int32_t surface = 6;
    float irrigation = 0.0f;
    float snow = 0.0f;
    float decay = 0.0f;
    bool wetShown = false;
    bool underWater = false;
    bool heated = false;
    // weather
    float temperature = 5.0f;
    float rain = 0.0f;
    bool precipitation = false;
    // Held by the weather system, apart from the AI's temperature above. Snow cover follows this
    // one, irrigation the other: "snow irrigates" has 10 here and -2 there, so the cell gets
    // wetter but gathers no snow.
    float rendererTemperature = 10.0f;
    // expected
    float irrigationAfter = 0.0f;
    float snowAfter = 0.0f;
    float decayAfter = 0.0f;
    std::int32_t surfaceAfter = 6;
    bool wetShownAfter = false;
};
} // namespace

TEST_F(LocationFixture, IrrigationSnowAndDecaySteps)
{
    AppTerrain* layer = SetUpCells(false);
    layer->waterLeakage = 1.0f;
    layer->waterCellIrrigation = 0.0f;
    layer->rainIrrigation = 1.0f;
    layer->snowIrrigation = 0.5f;
    layer->meldSpeed = 0.04f;
    layer->meldTemperature = 4.0f;
    layer->decaySpeed = 0.01f;
    layer->regenerationSpeed = 0.05f;
    const float a = 0.5f; // traversal fraction
    const float day = 1.0f / 500.0f;
    // 0.04 / 0.5 = 0.08 per visit. Snow falling on a path goes from 0.45 to 0.53 and is capped at
    // 0.5; warm air melts 0.1 to 0.02; a heated cell loses only 0.33 of the rate, from 0.3 to
    // 0.2736.
    const float rate = 0.04f / a; // snow change per visit
    const float unchangedDecay = 0.0f;

    const StepCase cases[] = {
        // grass leaks 0.25 x waterleakage 1 x 1/500 per visit
        {.name = "dries",
         .irrigation = 0.3f,
         .decay = 0.2f,
         .irrigationAfter = 0.3f - 0.25f * day,
         .decayAfter = 0.2f - (a * 0.05f) * ((0.3f - 0.25f * day) * 2.0f)},
        {.name = "frost keeps",
         .irrigation = 0.3f,
         .temperature = -1.0f,
         .rendererTemperature = 10.0f,
         .irrigationAfter = 0.3f},
        // earth (5) is soluble: flooded to 0.9 it shows mud (11)
        {.name = "floods",
         .surface = 5,
         .irrigation = 0.9f,
         .underWater = true,
         .irrigationAfter = 0.9f,
         .surfaceAfter = 11,
         .wetShownAfter = true},
        {.name = "dries to wet",
         .surface = 11,
         .irrigation = 0.8f,
         .wetShown = true,
         .irrigationAfter = 0.8f - 0.5f * day,
         .decayAfter = unchangedDecay,
         .surfaceAfter = 15,
         .wetShownAfter = true},
        {.name = "dries to earth",
         .surface = 15,
         .irrigation = 0.6f,
         .wetShown = true,
         .irrigationAfter = 0.6f - 0.5f * day,
         .surfaceAfter = 5,
         .wetShownAfter = true},
        {.name = "stays earth",
         .surface = 5,
         .irrigation = 0.45f,
         .wetShown = true,
         .irrigationAfter = 0.45f - 0.5f * day,
         .surfaceAfter = 5,
         .wetShownAfter = true},
        {.name = "dry clears wet",
         .surface = 5,
         .irrigation = 0.0005f,
         .wetShown = true,
         .irrigationAfter = 0.0f,
         .decayAfter = 0.01f * a,
         .surfaceAfter = 5,
         .wetShownAfter = false},
        {.name = "snow irrigates",
         .irrigation = 0.1f,
         .temperature = -2.0f,
         .rain = 1.0f,
         .precipitation = true,
         .rendererTemperature = 10.0f,
         .irrigationAfter = 0.1f + 0.5f * day},
        {.name = "rain irrigates", .irrigation = 0.1f, .rain = 1.0f, .irrigationAfter = 0.1f + day},
        {.name = "way snow capped",
         .surface = 9,
         .snow = 0.45f,
         .temperature = -1.0f,
         .precipitation = true,
         .rendererTemperature = 0.0f,
         .snowAfter = 0.5f,
         .decayAfter = 0.01f * a,
         .surfaceAfter = 9},
        {.name = "heated thaws",
         .snow = 0.3f,
         .heated = true,
         .temperature = -1.0f,
         .precipitation = true,
         .rendererTemperature = 0.0f,
         .snowAfter = 0.3f - 0.33f * rate,
         .surfaceAfter = 6},
        {.name = "warm melts",
         .snow = 0.1f,
         .temperature = 8.0f,
         .rendererTemperature = 8.0f,
         .irrigationAfter = day,
         .snowAfter = 0.1f - rate,
         .decayAfter = 0.0f},
        {.name = "water takes snow",
         .surface = 12,
         .snow = 0.6f,
         .underWater = true,
         .temperature = -1.0f,
         .irrigationAfter = 0.0f,
         .snowAfter = 0.0f,
         .decayAfter = 0.0f,
         .surfaceAfter = 12},
        {.name = "recovers at half rate",
         .irrigation = 0.25f,
         .decay = 0.3f,
         .temperature = 0.0f,
         .irrigationAfter = 0.25f,
         .decayAfter = 0.3f - (a * 0.05f) * 0.5f},
        {.name = "decays to stage",
         .irrigation = 0.0f,
         .decay = 0.7f,
         .temperature = 5.0f,
         .decayAfter = 0.7f + 0.01f * a,
         .surfaceAfter = 8},
        // a stored surface beyond the table is left alone
        {.name = "unknown surface",
         .surface = 40,
         .irrigation = 0.3f,
         .decay = 0.2f,
         .irrigationAfter = 0.3f,
         .decayAfter = 0.2f - (a * 0.05f) * 0.6f,
         .surfaceAfter = 40},
    };
    const std::int32_t cell = 22;
    for (const StepCase& test : cases)
    {
        SurfaceData& d = Cell(cell);
        // The reference leads to the stored cell, so this wipes what the previous row left there.
        d = SurfaceData{};
        d.baseSurface = test.surface;
        d.currentSurface = test.surface;
        d.irrigation = test.irrigation;
        d.snow = test.snow;
        d.decay = test.decay;
        d.flags = test.wetShown ? SurfaceData::wetShown : 0u;
        // The layer keeps an object for each cell, which has to be renewed after the surface was
        // written directly; the last check of the loop compares it.
        layer->RefreshCellObjects({cell});
        TERRAIN()->m_WaterEnabled = true;
        // The ground lies at the default height 0, so 1000 floods the cell and -10000 leaves it
        // dry.
        TERRAIN()->m_WaterLevel = test.underWater ? 1000.0f : -10000.0f;
        layer->heatedCells.clear();
        if (test.heated)
        {
            layer->heatedCells.insert(cell);
        }
        AIWEATHERSYSTEM()->m_Temperature = test.temperature;
        AIWEATHERSYSTEM()->m_Rain = test.rain;
        WEATHERSYSTEM()->m_precipitationOn = test.precipitation;
        WEATHERSYSTEM()->m_Temperature = test.rendererTemperature;

        const std::vector<std::int32_t> cells{cell};
        // The order matters, as decay reads the irrigation just changed. In "dries" irrigation
        // falls by 0.25 / 500 to 0.2995, so decay drops by 0.025 x 0.599 to 0.185025; reckoned
        // from the old 0.3 it would be 0.185, outside the tolerance.
        layer->Irrigate(cells, day);
        layer->UpdateSnow(cells, a);
        layer->UpdateDecay(cells, a);
        EXPECT_NEAR(d.irrigation, test.irrigationAfter, 1e-6f) << test.name;
        EXPECT_NEAR(d.snow, test.snowAfter, 1e-6f) << test.name;
        EXPECT_NEAR(d.decay, test.decayAfter, 1e-6f) << test.name;
        // Soluble ground changes with its water: flooded earth at 0.9 turns to mud, mud at 0.799
        // to wet ground, wet ground at 0.599 to earth. Grass worn to 0.705 moves from 6 to 8.
        EXPECT_EQ(d.baseSurface, test.surfaceAfter) << test.name;
        EXPECT_EQ((d.flags & SurfaceData::wetShown) != 0, test.wetShownAfter) << test.name;
        // Surface 40 has no record among the 16, so looking it up would read past the end.
        if (test.surfaceAfter >= 0 && test.surfaceAfter < 16)
        {
            EXPECT_EQ(layer->CellObjects()[cell].Get(), layer->SurfaceRecords()[test.surfaceAfter].object.Get())
                << test.name;
        }
    }
}

TEST_F(LocationFixture, ExteriorSnowFollowsCellZeroOnceTheLayerExists)
{
    AppTerrain* layer = APPTERRAIN();
    TERRAIN()->Reset();
    EXTERIORAREA()->m_snowLevel = 0.25f;
    // The cell list is empty in both calls, so only the step that carries cell 0's snow to the
    // exterior area is at work. With no terrain it must neither read cell 0, which would log an
    // invalid access, nor touch the level.
    layer->UpdateSnow({}, 1.0f);
    EXPECT_EQ(CountDebug(L"Access to invalid cell"), 0);
    EXPECT_EQ(EXTERIORAREA()->m_snowLevel, 0.25f);

    ASSERT_TRUE(MakeTerrain(10));
    SetUpCells();
    Cell(0).snow = 0.75f;
    layer->UpdateSnow({}, 1.0f);
    EXPECT_EQ(EXTERIORAREA()->m_snowLevel, 0.75f);
}

TEST_F(LocationFixture, GrassRendererHearsOfTraversalChanges)
{
    AppTerrain* layer = SetUpCells(false);
    TERRAIN()->m_WaterEnabled = true;
    WEATHERSYSTEM()->m_snowEnabled = true;
    PlantSystem* plants = PLANTSYSTEM();
    const std::int32_t cell = 22;
    const std::vector<std::int32_t> cells{cell};
    struct Row
    {
        const char* name;
        // Lambdas without captures convert to these plain pointers, so a row reaches only its
        // arguments and the singletons.
        void (*prepare)(SurfaceData&);
        void (*step)(AppTerrain&, const std::vector<std::int32_t>&);
        std::int32_t lastKind;
    };
    const Row rows[] = {
        {"flooded earth shows mud",
         [](SurfaceData& d)
         {
             d.baseSurface = d.currentSurface = 5;
             d.irrigation = 0.9f;
             TERRAIN()->m_WaterLevel = 1000.0f;
         },
         [](AppTerrain& l, const std::vector<std::int32_t>& c) { l.Irrigate(c, 1.0f / 500.0f); }, 0},
        {"snow falls",
         [](SurfaceData&)
         {
             // Undoes the flood of the row before, since a cell under water loses its snow.
             TERRAIN()->m_WaterLevel = -10000.0f;
             WEATHERSYSTEM()->m_Temperature = -5.0f;
             WEATHERSYSTEM()->m_precipitationOn = true;
         },
         [](AppTerrain& l, const std::vector<std::int32_t>& c) { l.UpdateSnow(c, 0.5f); }, 5},
        {"grass wears to its next stage",
         [](SurfaceData& d)
         {
             d.decay = 0.7f;
             AIWEATHERSYSTEM()->m_Temperature = 5.0f;
         },
         [](AppTerrain& l, const std::vector<std::int32_t>& c) { l.UpdateDecay(c, 0.5f); }, 0},
    };
    for (const Row& row : rows)
    {
        SurfaceData& d = Cell(cell);
        d = SurfaceData{};
        // Each row starts from grass; prepare runs afterwards and may replace it, as the first row
        // does with earth.
        d.baseSurface = d.currentSurface = 6;
        row.prepare(d);
        layer->RefreshCellObjects({cell});
        // Started after the cell is prepared and right before the step, so that the pending cell
        // and the update kind checked below come from the step.
        plants->Initialize();
        ASSERT_TRUE(plants->HasRenderer());
        row.step(*layer, cells);
        EXPECT_EQ(plants->GetPendingCells().count(cell), 1u) << row.name;
        EXPECT_EQ(plants->GetLastUpdateKind(), row.lastKind) << row.name;
    }
}
