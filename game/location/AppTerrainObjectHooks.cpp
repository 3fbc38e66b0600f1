/*
 * Connects the object layer and the AI hub to the terrain by filling their hook tables with plain
 * functions and lambdas that capture nothing. The systems are looked up at the time of a call, so
 * the tables hold no pointer to them. Climate hooks all end in UpdateInfluenceOverlay, which
 * rebuilds the zone of the object's kind.
 */
#include "game/location/LocationHooks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/AppAIHooks.h"
#include "game/location/AppTerrain.h"
#include "game/location/TerraformSystem.h"
#include "game/objects/AppGameObjectHooks.h"

namespace
{
void FlattenAndLockGround(const GameObjectPtr& object)
{
    TerraformSystem* terraform = TERRAFORMSYSTEM();
    terraform->FlattenUnderObject(object);
    terraform->LockGroundUnderObject(object);
}

void UnlockGround(const GameObjectPtr& object)
{
    TERRAFORMSYSTEM()->UnlockGroundUnderObject(object);
}

// The heated and cooled cells come anew from the open objects of the kind.
void RecomputeClimateInfluence(const GameObjectPtr& object)
{
    // With false the object itself counts among the sources, provided it is open and filed in its
    // group.
    APPTERRAIN()->UpdateInfluenceOverlay(object, false);
}
} // namespace

void AddAppTerrainObjectHooks(AppGameObjectHooks& hooks)
{
    hooks.registerTerraformer = &FlattenAndLockGround;
    hooks.releaseGroundLock = &UnlockGround;
    hooks.applyClimateInfluence = &RecomputeClimateInfluence;
    // The heated and cooled cells are rebuilt from the open heaters and coolers, without the
    // object when it withdraws.
    hooks.updateClimateInfluence = [](const GameObjectPtr& object, bool removing)
    { APPTERRAIN()->UpdateInfluenceOverlay(object, removing); };
}

void AddAppTerrainAIHooks(AppAIHooks& hooks)
{
    hooks.terrainCellObject = [](std::int32_t cell) { return APPTERRAIN()->GetCellGameObject(cell); };
    hooks.terrainCellHardness = [](std::int32_t cell, std::int32_t& hardness)
    { return APPTERRAIN()->GetCellHardness(cell, hardness); };
    hooks.terrainCellWearChanged = [](std::int32_t cell) { APPTERRAIN()->ApplyCellWear(cell); };
    hooks.toiletIrrigation = [] { return APPTERRAIN()->toiletIrrigation; };
    // The survey is read and written in place: its want flags choose the figures, and a false
    // result means that the figures were left untouched.
    hooks.surveyEnvironment = [](const GameObjectPtr& subject, float radius, EnvironmentSurvey& survey)
    { return APPTERRAIN()->SurveyEnvironment(subject, radius, survey); };
}
