/*
 * Collects the generated scenes into one vector by running the builders one after another. Build
 * functions return a single scene that is pushed here, while Add functions receive the vector and
 * append to it themselves. The order of the calls is therefore the order of the result, and a new
 * builder takes effect only once it is called from here or from one of the Add functions.
 */
#include "tools/scenegen/SceneSet.h"

#include "tools/scenegen/ControllerScenes.h"
#include "tools/scenegen/DetailScenes.h"
#include "tools/scenegen/FenceScenes.h"
#include "tools/scenegen/ParkEffects.h"
#include "tools/scenegen/ParkModels.h"
#include "tools/scenegen/SceneBuilders.h"

std::vector<GeneratedScene> BuildSceneSet()
{
    std::vector<GeneratedScene> scenes;
    scenes.push_back(BuildGroundTileScene());
    scenes.push_back(BuildKioskScene());
    AddWornKioskScenes(scenes);
    scenes.push_back(BuildPortalScene());
    scenes.push_back(BuildHayloftScene());
    scenes.push_back(BuildParkBenchScene());
    scenes.push_back(BuildOakScene());
    scenes.push_back(BuildOakBareScene());
    scenes.push_back(BuildLionScene());
    scenes.push_back(BuildLionCubScene());
    scenes.push_back(BuildSpecialDummyScene());
    scenes.push_back(BuildFocusArrowScene());
    scenes.push_back(BuildPathFollowScene());
    scenes.push_back(BuildFountainScene());
    AddControllerScenes(scenes);
    scenes.push_back(BuildFallingLeavesScene());
    scenes.push_back(BuildPebblesScene());
    scenes.push_back(BuildBoulderScene());
    scenes.push_back(BuildDungScene());
    AddDetailScenes(scenes);
    AddWayTileScenes(scenes);
    AddTestFenceScenes(scenes);
    AddWoodFenceScenes(scenes);
    AddParkFurnitureScenes(scenes);
    AddParkServiceScenes(scenes);
    AddStoneWallScenes(scenes);
    AddParkBuildingScenes(scenes);
    return scenes;
}
