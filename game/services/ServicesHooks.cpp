/*
 * Forwards the services' calls to whatever the hook table holds, and gives a fixed answer where an
 * entry is empty. Only the level reset does work of its own when its hook is missing.
 */
#include "game/services/ServicesHooks.h"

#include "base/GameObject/GameObjectManager.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"

bool LoadTerrainBlock(XMLDocument& document)
{
    // The second argument is the answer without a hook: true, so a missing terrain layer does not
    // fail the load.
    return ServicesHooks::Ask(&ServicesHooks::loadTerrain, true, document);
}

bool SaveTerrainBlock(XMLDocument& document)
{
    return ServicesHooks::Ask(&ServicesHooks::saveTerrain, true, document);
}

bool CheckTerrainBlock(XMLDocument& document)
{
    return ServicesHooks::Ask(&ServicesHooks::checkTerrain, true, document);
}

void ResetGameSystemsForLevel()
{
    // Tested by hand because Tell gives no sign of whether a hook ran. An installed hook replaces
    // the reset below entirely, so it has to cover the same systems itself.
    if (ServicesHooks::Get().resetGameSystems)
    {
        ServicesHooks::Tell(&ServicesHooks::resetGameSystems);
        return;
    }
    MESSAGESYSTEM()->Clear();
    GAMEOBJECTMANAGER()->Clear();
    LEVELSETTINGS()->Reset();
}

void EnsureMarketObject()
{
    ServicesHooks::Tell(&ServicesHooks::ensureMarketObject);
}

bool IsInMarket(std::uint32_t objectId)
{
    return ServicesHooks::Ask(&ServicesHooks::isInMarket, false, objectId);
}

void ResetAIAfterLoad()
{
    ServicesHooks::Tell(&ServicesHooks::resetAIAfterLoad);
}

void EmitForGlobalMinimums()
{
    ServicesHooks::Tell(&ServicesHooks::emitForGlobalMinimums);
}

void CheckAttachmentsAfterLoad()
{
    ServicesHooks::Tell(&ServicesHooks::checkAttachments);
}

bool RequestLocationState(const std::wstring& levelPath, const std::wstring& title, const std::string& stateName)
{
    // False tells the caller that no change of state was requested.
    return ServicesHooks::Ask(&ServicesHooks::requestLocationState, false, levelPath, title, stateName);
}
