#include "base/GameObject/GameObjectManager.h"
#include "base/ai/CDateImpl.h"
#include "base/graphic/CameraSystemImpl.h"
#include "base/graphic/GraphicSystemImpl.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/location/AppTerrain.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"

void AppTerrain::ResetGameSystems()
{
    BUILDSYSTEM()->StopTool();
    ECOSIM()->Reset();
    GLOBALDATE()->SetStartDate(1, 1, 1);
    // The statistics take their reference date from the calendar: after the date.
    STATISTIC()->Reset();
    MESSAGESYSTEM()->Clear();
    USERMANAGER()->RemoveAllQuests();
    GAMEOBJECTMANAGER()->Clear();
    CAMERASYSTEM()->Clear();
    LEVELSETTINGS()->Reset();
    GRAPHICSYSTEM()->UpdateObjectLists();
}
