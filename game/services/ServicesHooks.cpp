#include "game/services/ServicesHooks.h"

#include "base/GameObject/GameObjectManager.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"

namespace
{
ServicesHooks& InstalledServicesHooks()
{
    static ServicesHooks hooks;
    return hooks;
}
} // namespace

void InstallServicesHooks(const ServicesHooks& hooks)
{
    InstalledServicesHooks() = hooks;
}

const ServicesHooks& GetServicesHooks()
{
    return InstalledServicesHooks();
}

bool LoadTerrainBlock(XMLDocument& document)
{
    const auto hook = GetServicesHooks().loadTerrain;
    return !hook || hook(document);
}

bool SaveTerrainBlock(XMLDocument& document)
{
    const auto hook = GetServicesHooks().saveTerrain;
    return !hook || hook(document);
}

bool CheckTerrainBlock(XMLDocument& document)
{
    const auto hook = GetServicesHooks().checkTerrain;
    return !hook || hook(document);
}

void ResetGameSystemsForLevel()
{
    if (const auto hook = GetServicesHooks().resetGameSystems)
    {
        hook();
        return;
    }
    MESSAGESYSTEM()->Clear();
    GAMEOBJECTMANAGER()->Clear();
    LEVELSETTINGS()->Reset();
}

void EnsureMarketObject()
{
    if (const auto hook = GetServicesHooks().ensureMarketObject)
    {
        hook();
    }
}

void ResetAIAfterLoad()
{
    if (const auto hook = GetServicesHooks().resetAIAfterLoad)
    {
        hook();
    }
}
