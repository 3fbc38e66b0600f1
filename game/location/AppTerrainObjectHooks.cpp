#include "game/location/AppTerrainObjectHooks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/location/AppTerrain.h"
#include "game/location/TerraformSystem.h"
#include "game/objects/AppGameObjectHooks.h"

namespace
{
void RegisterTerraformer(const GameObjectPtr& object)
{
    TerraformSystem* terraform = TERRAFORMSYSTEM();
    terraform->FlattenUnderObject(object);
    terraform->LockGroundUnderObject(object);
}

void ReleaseGroundLock(const GameObjectPtr& object)
{
    TERRAFORMSYSTEM()->UnlockGroundUnderObject(object);
}

// The heated and cooled cells come anew from the open objects of the kind.
void ApplyClimateInfluence(const GameObjectPtr& object)
{
    APPTERRAIN()->UpdateInfluenceOverlay(object, false);
}
} // namespace

void AddAppTerrainObjectHooks(AppGameObjectHooks& hooks)
{
    hooks.registerTerraformer = &RegisterTerraformer;
    hooks.releaseGroundLock = &ReleaseGroundLock;
    hooks.applyClimateInfluence = &ApplyClimateInfluence;
}
