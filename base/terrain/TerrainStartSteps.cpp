#include "base/terrain/TerrainStartSteps.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

bool StartTerrain(Application& application)
{
    LogConsoleFormat(LOGSOURCE(), L"Init Terrain");
    // Asked (and entered with their defaults when missing) so that the settings object carries
    // them; each location brings its own layout.
    DataObjectRef settings(L"terrain", L".");
    Config::GetLong("cellsize", settings, nullptr, 200);
    Config::GetLong("numcellspertileside", settings, nullptr, 32);
    // The configuration's water switch: a device that can draw water (pixel shaders 2.0 and up)
    // lets the terrain keep a water level.
    TerrainImpl* terrain = TERRAIN();
    if (application.GetConfig().pixelShaderVersion >= 2.0f)
    {
        terrain->m_WaterEnabled = true;
        terrain->m_WaterSimulationFailed = false;
    }
    LogConsoleFormat(LOGSOURCE(), L"TERRAIN initialized");
    return true;
}

bool StartCellPartition(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init CellpartitionSystem");
    if (!CELLPARTITIONSYSTEM()->Initialize({HEATRADIATOR, COOLINGUNIT}))
    {
        LogErrorFormat(LOGSOURCE(), false, L"CELLPARTITIONSYSTEM().Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"CELLPARTTIONSYSTEM initialized");
    return true;
}

void ShutdownCellPartition(Application&)
{
    if (SingletonExists<CCellPartitionSystemImpl>())
    {
        CELLPARTITIONSYSTEM()->Shutdown();
    }
}
