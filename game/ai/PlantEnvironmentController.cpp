#include "game/ai/PlantEnvironmentController.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/RangeSatisfaction.h"
#include "game/ai/TemperatureSources.h"

#include <cmath>
#include <cstdint>

namespace
{
// Without their own bounds plants bear everything the park makes.
constexpr std::int32_t kPlantNoLowHardness = -1000;
constexpr std::int32_t kPlantNoHighHardness = 1000;
constexpr std::int32_t kPlantHardnessMargin = 10;
constexpr std::int32_t kPlantSoftMargin = 5;
constexpr float kPlantNoLowDepth = -100000.0f;
constexpr float kPlantNoHighDepth = 100000.0f;

template <VariableMap M> VariableValue<M> PlantValueOr(GameObject& plant, KeyId key, VariableValue<M> fallback)
{
    const VariableValue<M>* value = FindValue<M>(plant, key);
    return value ? *value : fallback;
}

std::int32_t PlantCell(GameObject& plant)
{
    return PlantValueOr<VariableMap::Int>(plant, CELL, -1);
}
} // namespace

bool PlantEnvironmentController::AttachObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return true;
    }
    GameObject& plant = *object;
    const bool hasMinimum = plant.HasFloat(MINWATERDEPTH);
    if ((plant.HasFloat(MAXWATERDEPTH) || hasMinimum) && !plant.HasFloat(SATWATERDEPTH))
    {
        LogDebugFormat(LOGSOURCE(), L"missing hashkey 'SATWATERDEPTH'");
    }
    if (hasMinimum && !plant.HasBool(LOWWATERDEPTH))
    {
        LogDebugFormat(LOGSOURCE(), L"missing hashkey 'LOWWATERDEPTH'");
    }
    return true;
}

void PlantEnvironmentController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    UpdateGround(object);
    UpdateTemperature(object);
    UpdateIrrigation(object);
    UpdateWaterDepth(object);
    UpdateSatisfaction(object);
}

void PlantEnvironmentController::UpdateGround(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& plant = *object;
    float* rating = FindValue<VariableMap::Float>(plant, SATGROUND);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    bool* soft = FindValue<VariableMap::Bool>(plant, SOFTGROUND);
    if (soft)
    {
        *soft = false;
    }
    const std::int32_t cell = PlantCell(plant);
    if (cell == -1)
    {
        return;
    }
    GameObjectPtr ground = GetTerrainCellObject(cell);
    if (!ground)
    {
        return;
    }
    const std::int32_t hardness = PlantValueOr<VariableMap::Long>(*ground, HARDNESS, 0);
    const std::int32_t low = PlantValueOr<VariableMap::Long>(plant, MINGROUNDHARDNESS, kPlantNoLowHardness);
    const std::int32_t high = PlantValueOr<VariableMap::Long>(plant, MAXGROUNDHARDNESS, kPlantNoHighHardness);
    *rating = RangeSatisfactionInt(kPlantHardnessMargin, low, hardness, high);
    if (soft)
    {
        *soft = std::int64_t{hardness} <= std::int64_t{low} + kPlantSoftMargin;
    }
}

void PlantEnvironmentController::UpdateTemperature(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& plant = *object;
    float* rating = FindValue<VariableMap::Float>(plant, SATTEMPERATURE);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    bool* lowFlag = FindValue<VariableMap::Bool>(plant, LOWTEMPERATURE);
    if (lowFlag)
    {
        *lowFlag = false;
    }
    float value = 1.0f;
    bool cold = false;
    // Without a reading no plant is too cold or too warm.
    if (!RateWeatherTemperature(plant, value, cold))
    {
        return;
    }
    if (lowFlag)
    {
        *lowFlag = cold;
    }
    *rating = value;
    const std::int32_t cell = PlantCell(plant);
    if (value < 1.0f && !cold && IsGroundCellOnGrid(cell))
    {
        value += GroundCellSnow(cell);
        if (value > 1.0f)
        {
            *rating = 1.0f;
            return;
        }
        *rating = value;
    }
    if (value < 1.0f && IsGroundCellTempered(cell, cold))
    {
        *rating = 1.0f;
    }
}

void PlantEnvironmentController::UpdateIrrigation(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& plant = *object;
    float* rating = FindValue<VariableMap::Float>(plant, SATIRRIGATION);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    const std::int32_t cell = PlantCell(plant);
    if (!IsGroundCellOnGrid(cell) || TERRAIN()->GetGroundGrid().Surfaces()[cell].irrigation > 0.0f)
    {
        return;
    }
    // Read through the logging accessor: a plant that dries out without DEHYDRATION is a data fault.
    const float dryness = *plant.FloatAt(DEHYDRATION);
    // A dryness that is no number would spread into the satisfaction and the saved game.
    *rating = std::isnan(dryness) ? 1.0f : 1.0f - dryness;
}

void PlantEnvironmentController::UpdateWaterDepth(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& plant = *object;
    float* rating = FindValue<VariableMap::Float>(plant, SATWATERDEPTH);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    bool* lowFlag = FindValue<VariableMap::Bool>(plant, LOWWATERDEPTH);
    if (lowFlag)
    {
        *lowFlag = false;
    }
    AnimCode* animation = FindValue<VariableMap::AnimCode>(plant, ANIMATION);
    if (animation)
    {
        *animation = kAnimStand;
    }
    const Vec3f* at = FindValue<VariableMap::Vec3>(plant, TRANSLATION);
    const float depth = at ? TERRAIN()->GetWaterDepthAt(at->x, at->y) : 0.0f;
    const float low = PlantValueOr<VariableMap::Float>(plant, MINWATERDEPTH, kPlantNoLowDepth);
    const float high = PlantValueOr<VariableMap::Float>(plant, MAXWATERDEPTH, kPlantNoHighDepth);
    *rating = RangeSatisfaction(depth, 0.0f, low, high);
    if (depth <= low && lowFlag)
    {
        *lowFlag = true;
    }
    if (low > 0.0f && depth >= low && animation)
    {
        *animation = kAnimWaterStand;
    }
}

void PlantEnvironmentController::UpdateSatisfaction(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& plant = *object;
    float* rating = FindValue<VariableMap::Float>(plant, SATISFACTION);
    if (!rating)
    {
        return;
    }
    float s = 1.0f;
    for (const KeyId factor : {SATGROUND, SATTEMPERATURE, SATIRRIGATION, SATWATERDEPTH})
    {
        const float* x = FindValue<VariableMap::Float>(plant, factor);
        if (x && *x < 0.5f)
        {
            s *= 2.0f * *x;
        }
    }
    const std::string* disease = FindValue<VariableMap::String>(plant, DISEASE);
    if (disease && !disease->empty())
    {
        s = 0.0f;
    }
    *rating = s;
}
