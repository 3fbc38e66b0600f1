/*
 * Routes loading, saving, checking and resetting of the terrain from the game's services to the
 * terrain layer.
 */
#include "game/location/LocationHooks.h"

#include "base/terrain/TerrainImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/TerrainBlock.h"
#include "game/services/ServicesHooks.h"

void AddAppTerrainServicesHooks(ServicesHooks& hooks)
{
    hooks.loadTerrain = [](XMLDocument& document) { return APPTERRAIN()->Load(document); };
    hooks.saveTerrain = [](XMLDocument& document) { return APPTERRAIN()->Save(document); };
    hooks.checkTerrain = [](XMLDocument& document)
    {
        // The block is local and dropped on return, so only the verdict of the check reaches the
        // caller.
        TerrainBlock block;
        return ReadTerrainBlock(document, TERRAIN()->GetNumGridPoints(), block);
    };
    hooks.resetGameSystems = [] { APPTERRAIN()->ResetGameSystems(); };
}
