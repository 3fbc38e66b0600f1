#include "game/location/AppTerrainObjectLayerHooks.h"

#include "game/location/AppTerrain.h"
#include "game/objects/AppGameObjectHooks.h"

void AddAppTerrainObjectLayerHooks(AppGameObjectHooks& hooks)
{
    // The heated and cooled cells are rebuilt from the open heaters and coolers, without the
    // object when it withdraws.
    hooks.updateClimateInfluence = [](const GameObjectPtr& object, bool removing)
    { APPTERRAIN()->UpdateInfluenceOverlay(object, removing); };
}
