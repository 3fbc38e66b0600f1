/*
 * Ages perishable objects step by step and destroys those whose DECAY reaches 1. Attaching only
 * reports odd variables; the update does the work in a fixed order: rain scales the speed, deep
 * water sets the decay to 1, then the time step is added and the limit is tested.
 */
#include "game/ai/DecayDestroyController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/CDateImpl.h"
#include "base/utils/LogFormat.h"
#include "game/ai/GameStateAuthority.h"
#include "game/objects/AppGameObject.h"

#include <cmath>

namespace
{
// Rain washes droppings away this much faster.
constexpr float kRainDecayFactor = 100.0f;

// DECAYSPEED, 0 when absent or not a number.
float DecaySpeed(GameObject& object)
{
    const float* speed = FindValue<VariableMap::Float>(object, DECAYSPEED);
    // An infinite speed counts as 0 too; one step with it would destroy the object at once.
    return speed && std::isfinite(*speed) ? *speed : 0.0f;
}
} // namespace

bool DecayDestroyController::AttachObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return true;
    }
    if (!object->HasFloat(DECAY))
    {
        LogDebugFormat(LOGSOURCE(), L"decaydestroy: # (#) has no DECAY and is never destroyed by decay",
                       object->GetName(), object->GetId());
    }
    const float* speed = FindValue<VariableMap::Float>(*object, DECAYSPEED);
    if (speed && !std::isfinite(*speed))
    {
        LogDebugFormat(LOGSOURCE(), L"decaydestroy: DECAYSPEED of # (#) is not a number; taken as 0", object->GetName(),
                       object->GetId());
    }
    return true;
}

void DecayDestroyController::UpdateObject(const GameObjectPtr& object)
{
    if (!object || !IsGameStateAuthority())
    {
        return;
    }
    GameObject& thing = *object;
    // Only an object that carries its decay is aged: a shared default would build up across
    // objects and destroy ones that never decay.
    float* decay = FindValue<VariableMap::Float>(thing, DECAY);
    if (!decay)
    {
        return;
    }
    float speed = DecaySpeed(thing);
    if (thing.TestBool(SHIT) && AIWEATHERSYSTEM()->m_Rain > 0.0f)
    {
        // With a DECAYSPEED of 0.01, rain raises the speed to 1.0, so a new dropping lasts one
        // game day instead of a hundred.
        speed *= kRainDecayFactor;
    }
    if (thing.TestBool(SOLUBLE))
    {
        const Vec3f* at = FindValue<VariableMap::Vec3>(thing, TRANSLATION);
        const float* tolerated = FindValue<VariableMap::Float>(thing, MAXWATERDEPTH);
        const float depth = at ? TERRAIN()->GetWaterDepthAt(at->x, at->y) : 0.0f;
        // Without MAXWATERDEPTH, any depth above 0 dissolves the object; without TRANSLATION the
        // depth counts as 0.
        if ((tolerated ? *tolerated : 0.0f) < depth)
        {
            *decay = 1.0f;
        }
    }
    // A decay that is not a number would fail the test against 1 forever, so ageing starts over at
    // 0.
    if (std::isnan(*decay))
    {
        *decay = 0.0f;
    }
    const double days = static_cast<double>(GetUpdateInterval()) / static_cast<double>(GLOBALDATE()->TicksPerDay());
    *decay = static_cast<float>(*decay + speed * days);
    thing.SetChanged<VariableMap::Float>(DECAY);
    if (*decay >= 1.0f)
    {
        *decay = 1.0f;
        // Destruction comes last, after the final access to the object's variables.
        AppGameObject::DestroyObject(thing.GetId(), false, false, false);
    }
}
