/*
 * Rates how well an animal's surroundings suit it and stores the results in the animal's own
 * variables. UpdateObject runs the ratings in turn. Those worked out here skip an animal that
 * lacks the variable for the result; otherwise they first write 1, full satisfaction, and lower it
 * when a bound, survey or search says so. Some ratings come with a flag telling which side the
 * trouble lies on. The heat step runs last because it reads the temperature rating and flag
 * written just before, and it drifts over many updates. Between calls the code keeps its settings
 * and a count of animals by kind.
 */
#include "game/ai/AnimalEnvironmentController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/EnvironmentSurvey.h"
#include "game/ai/RangeSatisfaction.h"
#include "game/ai/StaffEnvironmentController.h"
#include "game/ai/TemperatureSources.h"
#include "game/economy/Inventory.h"
#include "game/services/MessageSystem.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// No enclosure has too many plants, too much hilliness or too big a herd without bounds of the
// animal's own; nor is any temperature too hot or cold.
constexpr float kAnimalNoHighPlants = 1000.0f;
// Margin used by RateAnimalAmount when the animal has an upper bound of its own.
constexpr float kAnimalNarrowMargin = 0.2f;
constexpr std::int32_t kAnimalNoHighHardness = 1000;
constexpr std::int32_t kAnimalHardnessMargin = 10;
constexpr std::int32_t kAnimalSoftMargin = 5;
constexpr std::int32_t kAnimalNoLowHerd = -1000;
constexpr std::int32_t kAnimalNoHighHerd = 1000;
constexpr std::int32_t kAnimalHerdMargin = 2;
constexpr float kAnimalCrowdedRating = 0.95f;
constexpr float kAnimalNoLowHillyness = -1000.0f;
// Must not drop below kAnimalNoHighPlants: RateAnimalAmount tests plants and hilliness alike
// against that one constant to recognise a missing upper bound.
constexpr float kAnimalNoHighHillyness = 1000.0f;
// Search distance for a MINFREESPACE of 1; smaller minimums scale it down, so 0.25 asks for 250.
constexpr float kAnimalFreeSpaceReach = 1000.0f;
// The heat drifts by the temperature's shortfall below one half, a hundredth of it per update.
constexpr float kAnimalHeatDrift = 0.01f;
// UpdateHeat posts a warning when the drift carries heat past this mark, above or below zero.
constexpr float kAnimalHeatRisk = 0.5f;
// Taken off per update in water as deep as the animal is tall, and in proportion otherwise: depth
// 1 at height 2 takes off 0.15.
constexpr float kAnimalWaterCooling = 0.3f;
// Taken off per roof and update. At a temperature rating of 0 the drift adds only 0.005, so a
// single roof more than undoes it.
constexpr float kAnimalRoofCooling = 0.01f;

// The eight neighbours of a ground cell, in the order better ground pulls the rating up.
constexpr std::int32_t kAnimalNeighbourSteps[8][2] = {{1, 0}, {0, 1},  {-1, 0},  {0, -1},
                                                      {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// For optional variables: the fallback stands in for an absent one, such as -1 for CELL or an
// out-of-reach bound for a missing maximum.
template <VariableMap M> VariableValue<M> AnimalValueOr(GameObject& animal, KeyId key, VariableValue<M> fallback)
{
    const VariableValue<M>* value = FindValue<M>(animal, key);
    return value ? *value : fallback;
}

// The water depth at the animal's TRANSLATION; 0 without one.
float AnimalWaterDepth(GameObject& animal)
{
    const Vec3f* at = FindValue<VariableMap::Vec3>(animal, TRANSLATION);
    return at ? TERRAIN()->GetWaterDepthAt(at->x, at->y) : 0.0f;
}

// The animal's height from its DIMENSION, read through the logging accessor (a missing one is a
// data fault and reads 0).
float AnimalHeight(GameObject& animal)
{
    return animal.Vec3At(DIMENSION)->z;
}

// With a minimum of 50, hardness 55 is still soft and 56 is not. The sum is done in 64 bits
// because a minimum near the top of the 32-bit range would overflow.
bool IsSoftGround(std::int32_t hardness, std::int32_t low)
{
    return std::int64_t{hardness} <= std::int64_t{low} + kAnimalSoftMargin;
}

// The surveyed figure within range, or nothing when there is nothing to survey there.
bool SurveyAnimalFigure(const GameObjectPtr& animal, float range, bool EnvironmentSurvey::*want,
                        float EnvironmentSurvey::*figure, float& value)
{
    EnvironmentSurvey survey;
    // Both member pointers must name the same figure, as wantPlants goes with plants: only the
    // figure asked for here is requested from the survey.
    survey.*want = true;
    // On failure value stays untouched, so the caller's starting value survives.
    if (!SurveyEnvironment(animal, range, survey))
    {
        return false;
    }
    value = survey.*figure;
    return true;
}

// The rating of plants and hilliness: without an upper bound the lower shoulder spans twice the
// minimum, so the minimum itself is half satisfied and twice it fully.
float RateAnimalAmount(float value, float low, float high)
{
    const float margin = high >= kAnimalNoHighPlants ? 2.0f * low : kAnimalNarrowMargin;
    return RangeSatisfaction(value, margin, low, high);
}
} // namespace

// Returns true whatever the single reads find. The plant and hilliness weights multiply the
// surveyed figure before it is compared with the animal's bounds; the ranges set how far the
// survey looks.
bool AnimalEnvironmentController::ReadSettings()
{
    ReadSetting<VariableMap::Float>("weightcleanness", m_settings.weightCleanness);
    ReadSetting<VariableMap::Float>("weightplants", m_settings.weightPlants);
    ReadSetting<VariableMap::Float>("weighthillyness", m_settings.weightHillyness);
    ReadSetting<VariableMap::Float>("rangecleanness", m_settings.rangeCleanness);
    ReadSetting<VariableMap::Float>("rangeplants", m_settings.rangePlants);
    ReadSetting<VariableMap::Float>("rangehillyness", m_settings.rangeHillyness);
    return true;
}

// Temperature has to stay ahead of heat, which reads SATTEMPERATURE and LOWTEMPERATURE; swapped,
// heat would drift by the previous update's values.
void AnimalEnvironmentController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    UpdateCleanness(object);
    UpdatePlants(object);
    UpdateGround(object);
    UpdateHerdSize(object);
    UpdateTemperature(object);
    UpdateHillyness(object);
    UpdateFreeSpace(object);
    UpdateHeat(object);
}

// Shares the staff's cleanness code and differs only in the weight and range it passes.
void AnimalEnvironmentController::UpdateCleanness(const GameObjectPtr& animal) const
{
    StaffEnvironmentController::UpdateCleanness(animal, m_settings.weightCleanness, m_settings.rangeCleanness);
}

// MINPLANTS switches this rating on: without it the animal stays at 1 and MAXPLANTS is not even
// read.
void AnimalEnvironmentController::UpdatePlants(const GameObjectPtr& object) const
{
    if (!object)
    {
        return;
    }
    GameObject& animal = *object;
    float* rating = FindValue<VariableMap::Float>(animal, SATPLANTS);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    const float* low = FindValue<VariableMap::Float>(animal, MINPLANTS);
    if (!low)
    {
        return;
    }
    float area = 0.0f;
    // A failed survey counts as no plants at all and is still rated against the minimum, unlike
    // hilliness, where it leaves the rating at 1.
    const float value = SurveyAnimalFigure(object, m_settings.rangePlants, &EnvironmentSurvey::wantPlants,
                                           &EnvironmentSurvey::plants, area)
                            ? m_settings.weightPlants * area
                            : 0.0f;
    const float high = AnimalValueOr<VariableMap::Float>(animal, MAXPLANTS, kAnimalNoHighPlants);
    *rating = RateAnimalAmount(value, *low, high);
}

// Rates the hardness of the animal's cell, then lets better neighbouring cells pull the result up.
// Each early return below leaves the rating at 1 and SOFTGROUND false.
void AnimalEnvironmentController::UpdateGround(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& animal = *object;
    float* rating = FindValue<VariableMap::Float>(animal, SATGROUND);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    bool* soft = FindValue<VariableMap::Bool>(animal, SOFTGROUND);
    if (soft)
    {
        *soft = false;
    }
    const std::int32_t* minimum = FindValue<VariableMap::Long>(animal, MINGROUNDHARDNESS);
    if (animal.TestBool(INDOOR) || !minimum)
    {
        return;
    }
    // Only ground the animal stands on dry counts: not a bridge above it, not a river bed.
    const Vec3f* at = FindValue<VariableMap::Vec3>(animal, TRANSLATION);
    if (!at)
    {
        return;
    }
    float pitch = 0.0f;
    float roll = 0.0f;
    // The comparison is negated so that a stand height that is no number also ends the rating
    // here.
    if (!(COLLISIONSYSTEM()->GetStandHeight(object, pitch, roll) >= at->z) ||
        TERRAIN()->GetWaterDepthAt(at->x, at->y) > 0.0f)
    {
        return;
    }
    const std::int32_t cell = AnimalValueOr<VariableMap::Int>(animal, CELL, -1);
    std::int32_t hardness = 0;
    if (!GetTerrainCellHardness(cell, hardness))
    {
        return;
    }
    const std::int32_t low = *minimum;
    const std::int32_t high = AnimalValueOr<VariableMap::Long>(animal, MAXGROUNDHARDNESS, kAnimalNoHighHardness);
    // The integer version takes the value between the two bounds, whereas RangeSatisfaction takes
    // it first.
    float value = RangeSatisfactionInt(kAnimalHardnessMargin, low, hardness, high);
    const bool isSoft = IsSoftGround(hardness, low);

    // No neighbour rates above 1: ground that suits fully needs no look around.
    const IAPGrid2D& map = TERRAIN()->GetIndexMap();
    if (value < 1.0f && map.m_Width > 0 && cell >= 0)
    {
        // Cells are numbered row by row: on a map 10 wide, cell 23 is x 3, y 2.
        const std::int32_t x = cell % map.m_Width;
        const std::int32_t y = cell / map.m_Width;
        for (const auto& step : kAnimalNeighbourSteps)
        {
            const std::int32_t nx = x + step[0];
            const std::int32_t ny = y + step[1];
            // Without the x test, a step off one side would land on a cell at the far end of a
            // neighbouring row.
            if (nx < 0 || ny < 0 || nx >= map.m_Width || ny >= map.m_Height)
            {
                continue;
            }
            std::int32_t k = 0;
            if (!GetTerrainCellHardness(ny * map.m_Width + nx, k))
            {
                continue;
            }
            const float m = RangeSatisfactionInt(kAnimalHardnessMargin, low, k, high);
            // Only neighbours on the same side of the soft limit count. Each better one closes
            // half the gap, so the order matters: from 0.4, neighbours of 0.6 then 0.8 give 0.5
            // and 0.65, while 0.8 then 0.6 give 0.6 and no more.
            if (m > value && IsSoftGround(k, low) == isSoft)
            {
                value = (value + m) * 0.5f;
            }
        }
    }
    *rating = value;
    // The flag follows the animal's own cell alone; the neighbours change only the rating.
    if (soft)
    {
        *soft = isSoft;
    }
}

// Counts all kinds in one pass on the first call of an AI time step and answers later calls from
// that table, so each animal's update need not walk the whole list. An animal activated later in
// the same step is not counted until the next.
std::uint32_t AnimalEnvironmentController::CountActiveOfKind(const std::string& kind)
{
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    const std::vector<GameObject*>& animals = objects->GetFlaggedObjectList(ANIMAL);
    const std::int64_t step = AITIME()->m_Count;
    if (!m_kindCountsValid || step != m_kindCountStep)
    {
        m_kindCounts.clear();
        for (GameObject* other : animals)
        {
            const std::string* otherKind = FindValue<VariableMap::String>(*other, KIND);
            if (otherKind && other->TestBool(ANIMAL) && other->TestBool(ACTIVE))
            {
                ++m_kindCounts[*otherKind];
            }
        }
        m_kindCountStep = step;
        m_kindCountsValid = true;
    }
    const auto found = m_kindCounts.find(kind);
    return found == m_kindCounts.end() ? 0u : found->second;
}

// Rates the herd against the animal's own bounds first, and only then looks at how many of its
// kind are active in the whole park.
void AnimalEnvironmentController::UpdateHerdSize(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& animal = *object;
    float* rating = FindValue<VariableMap::Float>(animal, SATHERDSIZE);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    bool* lowFlag = FindValue<VariableMap::Bool>(animal, LOWHERDSIZE);
    if (lowFlag)
    {
        *lowFlag = false;
    }
    // Herd members that no longer exist are no company.
    std::int64_t size = 1;
    // The count starts at 1 for the animal itself: four listed ids with one gone give a herd of 4.
    if (const std::vector<std::uint32_t>* herd = FindValue<VariableMap::ULongList>(animal, LISTHERD))
    {
        GameObjectManager* objects = GAMEOBJECTMANAGER();
        size += std::count_if(herd->begin(), herd->end(),
                              [objects](std::uint32_t id) { return objects->ObjectOrNull(id) != nullptr; });
    }
    const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX));
    const std::int32_t low = AnimalValueOr<VariableMap::Long>(animal, MINHERDSIZE, kAnimalNoLowHerd);
    const std::int32_t high = AnimalValueOr<VariableMap::Long>(animal, MAXHERDSIZE, kAnimalNoHighHerd);
    *rating = RangeSatisfactionInt(kAnimalHerdMargin, low, n, high);
    // Set up to one above the minimum: with a minimum of 4, a herd of 5 still raises the flag and
    // 6 does not. The fallback of -1000 can never raise it, as the herd is at least 1.
    const bool lonely = std::int64_t{n} <= std::int64_t{low} + 1;
    if (lowFlag)
    {
        *lowFlag = lonely;
    }
    const std::uint32_t* maxAmount = FindValue<VariableMap::ULong>(animal, MAXAMOUNT);
    const std::string* kind = FindValue<VariableMap::String>(animal, KIND);
    // Crowding applies only to a fully satisfied animal; otherwise its 0.95 could lift a worse
    // herd rating.
    if (*rating != 1.0f || !maxAmount || !kind)
    {
        return;
    }
    // A herd's own upper bound lifts the park's limit of the kind to at least one more.
    std::int64_t limit = *maxAmount;
    // With MAXAMOUNT 10 and MAXHERDSIZE 12 the limit becomes 13, so crowding starts at 14 active
    // animals.
    if (limit <= high)
    {
        limit = std::int64_t{high} + 1;
    }
    if (std::int64_t{CountActiveOfKind(*kind)} > limit)
    {
        *rating = kAnimalCrowdedRating;
        // The complaint is now too many animals, so the flag for too few must not stay set.
        if (lowFlag)
        {
            *lowFlag = false;
        }
    }
}

// Starts from the weather's rating and looks for relief: snow and water for a warm animal, then a
// tempered cell or a carried item for either case. Relief only ever raises the rating.
void AnimalEnvironmentController::UpdateTemperature(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& animal = *object;
    float* rating = FindValue<VariableMap::Float>(animal, SATTEMPERATURE);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    bool* lowFlag = FindValue<VariableMap::Bool>(animal, LOWTEMPERATURE);
    if (lowFlag)
    {
        *lowFlag = false;
    }
    float value = 1.0f;
    bool cold = false;
    // Without a reading no animal is too cold or too warm.
    if (!RateWeatherTemperature(animal, value, cold))
    {
        return;
    }
    if (lowFlag)
    {
        *lowFlag = cold;
    }
    *rating = value;
    if (value >= 1.0f)
    {
        return;
    }
    const std::int32_t cell = AnimalValueOr<VariableMap::Int>(animal, CELL, -1);
    if (!cold)
    {
        // CELL may be absent and read as -1, so the grid test has to come before the snow lookup.
        if (IsGroundCellOnGrid(cell))
        {
            value += GroundCellSnow(cell);
            if (value > 1.0f)
            {
                *rating = 1.0f;
                return;
            }
        }
        const float depth = AnimalWaterDepth(animal);
        if (depth > 0.0f)
        {
            const float height = AnimalHeight(animal);
            if (height > 0.0f)
            {
                // Water as deep as the animal is tall adds one half: a rating of 0.4 becomes 0.9.
                // The height test above keeps the division from a zero height.
                value += depth / (2.0f * height);
                if (value > 1.0f)
                {
                    *rating = 1.0f;
                    return;
                }
            }
        }
        *rating = value;
    }
    if (value < 1.0f && IsGroundCellTempered(cell, cold))
    {
        if (lowFlag)
        {
            *lowFlag = false;
        }
        *rating = 1.0f;
        return;
    }
    // The item must match the trouble: a warming one does nothing for an animal that is too hot.
    if (value < 1.0f && Inventory::FindItemWithFlag(animal.GetId(), cold ? WARMING : COOLING) != 0)
    {
        *rating = 1.0f;
    }
}

// Compares the weighted unevenness around the animal with its bounds; when the survey fails, the
// rating stays at 1.
void AnimalEnvironmentController::UpdateHillyness(const GameObjectPtr& object) const
{
    if (!object)
    {
        return;
    }
    GameObject& animal = *object;
    float* rating = FindValue<VariableMap::Float>(animal, SATHILLYNESS);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    bool* lowFlag = FindValue<VariableMap::Bool>(animal, LOWHILLYNESS);
    if (lowFlag)
    {
        *lowFlag = false;
    }
    float variation = 0.0f;
    if (!SurveyAnimalFigure(object, m_settings.rangeHillyness, &EnvironmentSurvey::wantUnevenness,
                            &EnvironmentSurvey::unevenness, variation))
    {
        return;
    }
    const float value = m_settings.weightHillyness * variation;
    const float low = AnimalValueOr<VariableMap::Float>(animal, MINHILLYNESS, kAnimalNoLowHillyness);
    const float high = AnimalValueOr<VariableMap::Float>(animal, MAXHILLYNESS, kAnimalNoHighHillyness);
    if (high >= kAnimalNoHighHillyness && lowFlag)
    {
        *lowFlag = true;
    }
    *rating = RateAnimalAmount(value, low, high);
}

// All or nothing: the rating is 1 if a path of the wanted reach leads away from the animal, else
// 0. An animal without MINFREESPACE keeps 1.
void AnimalEnvironmentController::UpdateFreeSpace(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& animal = *object;
    float* rating = FindValue<VariableMap::Float>(animal, SATFREESPACE);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    const float* minimum = FindValue<VariableMap::Float>(animal, MINFREESPACE);
    if (!minimum)
    {
        return;
    }
    *rating = 0.0f;
    // A minimum that is no number asks for no space: the animal finds none.
    const float reach = kAnimalFreeSpaceReach * std::clamp(std::isnan(*minimum) ? 0.0f : *minimum, 0.0f, 1.0f);
    // The check for NaN above matters here: std::clamp would hand NaN through, and this comparison
    // would then be false and let the search run.
    if (reach <= 0.0f)
    {
        return;
    }
    std::string shape = "wanimal";
    if (!animal.TestBool(WATERMODE))
    {
        const std::string* collisionType = FindValue<VariableMap::String>(animal, COLLISIONTYPE);
        shape = collisionType ? *collisionType : std::string();
    }
    const PathPosition from = AnimalValueOr<VariableMap::Position>(animal, POSITION, PathPosition{});
    // Only the existence of a path counts, so it is released at once.
    if (iMeshPath* path = COLLISIONSYSTEM()->FindPathAway(shape, object, from, reach, false))
    {
        path->release();
        *rating = 1.0f;
    }
}

// Heat is a running balance, negative for cold and positive for warmth. A poor temperature rating
// moves it a little per update; water and roofs bring positive heat back toward 0.
void AnimalEnvironmentController::UpdateHeat(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& animal = *object;
    float* heatValue = FindValue<VariableMap::Float>(animal, HEAT);
    if (!heatValue)
    {
        return;
    }
    // A heat that is no number counts as none, so it never reaches a saved game.
    float heat = std::isnan(*heatValue) ? 0.0f : *heatValue;
    if (const float* satisfaction = FindValue<VariableMap::Float>(animal, SATTEMPERATURE))
    {
        const float s = std::isnan(*satisfaction) ? 1.0f : *satisfaction;
        // A rating of one half or better wipes the balance at once instead of letting it fade.
        if (s >= 0.5f)
        {
            *heatValue = 0.0f;
            return;
        }
        // At a rating of 0 this is 0.005 per update, so about 100 updates lead from 0 to the
        // warning mark and 200 to the limit; at 0.3 it is 0.002.
        const float delta = (0.5f - s) * kAnimalHeatDrift;
        const std::wstring* name = FindValue<VariableMap::WString>(animal, OBJECTNAME);
        const std::wstring objectName = name ? *name : std::wstring();
        if (animal.TestBool(LOWTEMPERATURE))
        {
            const float before = heat;
            heat = std::max(heat - delta, -1.0f);
            // Comparing the values before and after the step posts the message on the crossing
            // only, not on each update spent beyond the mark.
            if (!(before < -kAnimalHeatRisk) && heat < -kAnimalHeatRisk)
            {
                MESSAGESYSTEM()->AddMessageWithParams(L"riskdieoffreeze", animal.GetId(), true, objectName);
            }
        }
        else
        {
            const float before = heat;
            heat = std::min(heat + delta, 1.0f);
            if (!(before > kAnimalHeatRisk) && heat > kAnimalHeatRisk)
            {
                MESSAGESYSTEM()->AddMessageWithParams(L"riskdieofsunstroke", animal.GetId(), true, objectName);
            }
        }
    }
    // Cold is left alone here: water and roofs take heat away, and each step stops at 0 so that
    // they cannot push the animal into the cold side.
    if (heat > 0.0f)
    {
        const float depth = AnimalWaterDepth(animal);
        if (depth > 0.0f)
        {
            // The same guard as the temperature's: an animal without a height gains nothing.
            const float height = AnimalHeight(animal);
            if (height > 0.0f)
            {
                heat = std::max(heat - depth * kAnimalWaterCooling / height, 0.0f);
            }
        }
        CollisionSystemImpl::IdSet ids;
        COLLISIONSYSTEM()->FindOverlappingObjects(object, ids, true, false);
        GameObjectManager* objects = GAMEOBJECTMANAGER();
        for (std::uint32_t id : ids)
        {
            GameObjectPtr other = objects->ObjectOrNull(id);
            if (other && other->TestBool(ROOFING))
            {
                // Overlapping roofs add up: two take off 0.02 per update.
                heat = std::max(heat - kAnimalRoofCooling, 0.0f);
            }
        }
    }
    *heatValue = heat;
}
