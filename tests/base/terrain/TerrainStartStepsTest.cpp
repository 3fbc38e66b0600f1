// The terrain's steps of the application start: "Init Terrain" enters the tile layout keys and
// takes the water switch from the configuration; "Init CellpartitionSystem" files by the two
// influence groups; the shutdown step drops them.
#include "MinimalApplication.h"
#include "TerrainFixture.h"

#include "base/Application/Application.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainStartSteps.h"

namespace
{
using TerrainStepsApplication = MinimalApplication;
} // namespace

TEST_F(TerrainFixture, StartStepsInitialiseTheTerrainThenTheCellPartition)
{
    TerrainStepsApplication application;
    application.GetConfig().pixelShaderVersion = 1.4f;
    EXPECT_TRUE(StartTerrain(application));
    EXPECT_TRUE(TERRAIN()->m_WaterSimulationFailed) << "no water below pixel shaders 2.0";
    EXPECT_FALSE(TERRAIN()->m_WaterEnabled);
    application.GetConfig().pixelShaderVersion = 2.0f;
    EXPECT_TRUE(StartTerrain(application));
    EXPECT_FALSE(TERRAIN()->m_WaterSimulationFailed);
    EXPECT_TRUE(TERRAIN()->m_WaterEnabled);
    EXPECT_EQ(CountConsole(L"Init Terrain"), 2);
    EXPECT_EQ(CountConsole(L"TERRAIN initialized"), 2);
    DataObjectRef settings(L"terrain", L".");
    EXPECT_EQ(Config::GetLong("cellsize", settings, nullptr, -1), 200) << "entered with its default";
    EXPECT_EQ(Config::GetLong("numcellspertileside", settings, nullptr, -1), 32);

    EXPECT_TRUE(StartCellPartition(application));
    EXPECT_EQ(CountConsole(L"Init CellpartitionSystem"), 1);
    EXPECT_EQ(CountConsole(L"CELLPARTTIONSYSTEM initialized"), 1);
    EXPECT_EQ(CELLPARTITIONSYSTEM()->GetGroupKeys(), (std::vector<KeyId>{HEATRADIATOR, COOLINGUNIT}));
    ShutdownCellPartition(application);
    EXPECT_TRUE(CELLPARTITIONSYSTEM()->GetGroupKeys().empty());
}
