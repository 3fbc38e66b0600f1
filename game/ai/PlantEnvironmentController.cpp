/*
 * Rates how well a plant's ground, temperature, irrigation and water depth suit it and folds those
 * ratings into one satisfaction value. An update gathers pointers to the plant's variables into a
 * PlantVariables and hands that to the rating functions, which read and write the plant through
 * the pointers. The four factor ratings run before the satisfaction, because it reads what they
 * just wrote. Ratings start from 1, so a missing cell or reading leaves the plant content. The
 * public single-step methods gather afresh and run one rating alone.
 */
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

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Without their own bounds plants bear everything the park makes.
constexpr std::int32_t kPlantNoLowHardness = -1000;
constexpr std::int32_t kPlantNoHighHardness = 1000;
constexpr std::int32_t kPlantHardnessMargin = 10;
constexpr std::int32_t kPlantSoftMargin = 5;
constexpr float kPlantNoLowDepth = -100000.0f;
constexpr float kPlantNoHighDepth = 100000.0f;

// Every variable the five steps read or write, each looked up once per update: one walk over
// each of the plant's variable tables instead of a search per read (a park holds thousands of
// plants). Null where the plant lacks the variable.
struct PlantVariables
{
    // These pointers aim into the plant's own tables, so a write through them changes the plant.
    // They are meant for one update and must not be kept once the tables may have changed.
    float* satGround = nullptr;
    float* satTemperature = nullptr;
    float* satIrrigation = nullptr;
    float* satWaterDepth = nullptr;
    float* satisfaction = nullptr;
    const float* minTemperature = nullptr;
    const float* maxTemperature = nullptr;
    const float* minWaterDepth = nullptr;
    const float* maxWaterDepth = nullptr;
    const float* dehydration = nullptr;
    bool* softGround = nullptr;
    bool* lowTemperature = nullptr;
    bool* lowWaterDepth = nullptr;
    const std::int32_t* minHardness = nullptr;
    const std::int32_t* maxHardness = nullptr;
    const std::int32_t* cell = nullptr;
    AnimCode* animation = nullptr;
    const Vec3f* translation = nullptr;
    const std::string* disease = nullptr;
};

// Which gathered slot each vocabulary key fills, per value table (0: none). A table walk then
// costs a load and a test per variable instead of a search through the keys of interest.
using PlantKeySlots = std::array<std::uint8_t, kKeyVocabularySize>;

// The empty slot has to stay 0, because the zero-filled key tables below send every unlisted key
// to it. The last enumerator is the array size, so a new slot goes before it.
enum PlantFloatSlot : std::uint8_t
{
    kPlantFloatNone,
    kPlantSatGround,
    kPlantSatTemperature,
    kPlantSatIrrigation,
    kPlantSatWaterDepth,
    kPlantSatisfaction,
    kPlantMinTemperature,
    kPlantMaxTemperature,
    kPlantMinWaterDepth,
    kPlantMaxWaterDepth,
    kPlantDehydration,
    kPlantFloatSlots
};
enum PlantBoolSlot : std::uint8_t
{
    kPlantBoolNone,
    kPlantSoftGround,
    kPlantLowTemperature,
    kPlantLowWaterDepth,
    kPlantBoolSlots
};
enum PlantLongSlot : std::uint8_t
{
    kPlantLongNone,
    kPlantMinHardness,
    kPlantMaxHardness,
    kPlantLongSlots
};

// Another float needs an enumerator above, an entry here and a copy in GatherPlantVariables;
// without the entry its pointer stays null and the plant seems to lack the variable.
constexpr PlantKeySlots kPlantFloatKeys = []
{
    PlantKeySlots slots{};
    slots[SATGROUND] = kPlantSatGround;
    slots[SATTEMPERATURE] = kPlantSatTemperature;
    slots[SATIRRIGATION] = kPlantSatIrrigation;
    slots[SATWATERDEPTH] = kPlantSatWaterDepth;
    slots[SATISFACTION] = kPlantSatisfaction;
    slots[MINTEMPERATURE] = kPlantMinTemperature;
    slots[MAXTEMPERATURE] = kPlantMaxTemperature;
    slots[MINWATERDEPTH] = kPlantMinWaterDepth;
    slots[MAXWATERDEPTH] = kPlantMaxWaterDepth;
    slots[DEHYDRATION] = kPlantDehydration;
    return slots;
}();
constexpr PlantKeySlots kPlantBoolKeys = []
{
    PlantKeySlots slots{};
    slots[SOFTGROUND] = kPlantSoftGround;
    slots[LOWTEMPERATURE] = kPlantLowTemperature;
    slots[LOWWATERDEPTH] = kPlantLowWaterDepth;
    return slots;
}();
constexpr PlantKeySlots kPlantLongKeys = []
{
    PlantKeySlots slots{};
    slots[MINGROUNDHARDNESS] = kPlantMinHardness;
    slots[MAXGROUNDHARDNESS] = kPlantMaxHardness;
    return slots;
}();

// The first variable of each key of interest in one walk over the table (slot 0 collects the
// rest and is never read).
template <class T, std::size_t N>
void GatherPlantTable(VariableTable<T>& table, const PlantKeySlots& keys, std::array<T*, N>& found)
{
    table.ForEach(
        [&](KeyId key, Variable<T>& variable)
        {
            // A key at or past the vocabulary size has no entry in the slot table and would read
            // beyond its end.
            if (key < kKeyVocabularySize)
            {
                T*& slot = found[keys[key]];
                // A key that occurs twice keeps its first value, as later ones find the slot
                // filled.
                if (!slot)
                {
                    slot = &variable.value;
                }
            }
        });
}

PlantVariables GatherPlantVariables(GameObject& plant)
{
    GameObjectVariableMaps& maps = plant.Maps();
    std::array<float*, kPlantFloatSlots> floats{};
    std::array<bool*, kPlantBoolSlots> bools{};
    std::array<std::int32_t*, kPlantLongSlots> longs{};
    GatherPlantTable(maps.FloatMap, kPlantFloatKeys, floats);
    GatherPlantTable(maps.BoolMap, kPlantBoolKeys, bools);
    GatherPlantTable(maps.LongMap, kPlantLongKeys, longs);
    PlantVariables v;
    v.satGround = floats[kPlantSatGround];
    v.satTemperature = floats[kPlantSatTemperature];
    v.satIrrigation = floats[kPlantSatIrrigation];
    v.satWaterDepth = floats[kPlantSatWaterDepth];
    v.satisfaction = floats[kPlantSatisfaction];
    v.minTemperature = floats[kPlantMinTemperature];
    v.maxTemperature = floats[kPlantMaxTemperature];
    v.minWaterDepth = floats[kPlantMinWaterDepth];
    v.maxWaterDepth = floats[kPlantMaxWaterDepth];
    v.dehydration = floats[kPlantDehydration];
    v.softGround = bools[kPlantSoftGround];
    v.lowTemperature = bools[kPlantLowTemperature];
    v.lowWaterDepth = bools[kPlantLowWaterDepth];
    v.minHardness = longs[kPlantMinHardness];
    v.maxHardness = longs[kPlantMaxHardness];
    v.cell = FindValue<VariableMap::Int>(plant, CELL);
    v.animation = FindValue<VariableMap::AnimCode>(plant, ANIMATION);
    v.translation = FindValue<VariableMap::Vec3>(plant, TRANSLATION);
    v.disease = FindValue<VariableMap::String>(plant, DISEASE);
    return v;
}

std::int32_t PlantCell(const PlantVariables& v)
{
    return v.cell ? *v.cell : -1;
}

// Compares the hardness of the plant's cell with its bounds. The outputs are reset first, so an
// early return leaves a rating of 1 and a cleared flag, not the last update's values.
void RatePlantGround(const PlantVariables& v)
{
    float* rating = v.satGround;
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    bool* soft = v.softGround;
    if (soft)
    {
        *soft = false;
    }
    const std::int32_t cell = PlantCell(v);
    if (cell == -1)
    {
        return;
    }
    std::int32_t hardness = 0;
    if (!GetTerrainCellHardness(cell, hardness))
    {
        return;
    }
    const std::int32_t low = v.minHardness ? *v.minHardness : kPlantNoLowHardness;
    const std::int32_t high = v.maxHardness ? *v.maxHardness : kPlantNoHighHardness;
    *rating = RangeSatisfactionInt(kPlantHardnessMargin, low, hardness, high);
    // Soft means at most five above the lower bound: with a minimum of 20, a hardness of 25 is
    // soft and 26 is not. The 64-bit sum keeps an extreme minimum from overflowing.
    if (soft)
    {
        *soft = std::int64_t{hardness} <= std::int64_t{low} + kPlantSoftMargin;
    }
}

// Takes the weather's rating, then lets snow and after it a heater or cooler improve it. The flag
// keeps the weather's verdict even when these make up for the temperature.
void RatePlantTemperature(const PlantVariables& v)
{
    float* rating = v.satTemperature;
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    bool* lowFlag = v.lowTemperature;
    if (lowFlag)
    {
        *lowFlag = false;
    }
    float value = 1.0f;
    bool cold = false;
    // Without a reading no plant is too cold or too warm.
    if (!RateWeatherTemperature(v.minTemperature, v.maxTemperature, value, cold))
    {
        return;
    }
    if (lowFlag)
    {
        *lowFlag = cold;
    }
    *rating = value;
    const std::int32_t cell = PlantCell(v);
    // Snow helps a plant that is too warm, not one that is too cold. A value of 0.4 with snow of
    // 0.3 gives 0.7, while 0.8 with 0.5 passes 1 and is cut to 1.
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

// Water on the cell satisfies the plant at once, however dried out it is. On a dry cell the rating
// falls as the dryness grows: 0.3 gives 0.7.
void RatePlantIrrigation(GameObject& plant, const PlantVariables& v)
{
    float* rating = v.satIrrigation;
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    const std::int32_t cell = PlantCell(v);
    // The grid test has to come first, because the cell then indexes the surfaces directly.
    if (!IsGroundCellOnGrid(cell) || TERRAIN()->GetGroundGrid().Surfaces()[cell].irrigation > 0.0f)
    {
        return;
    }
    // Read through the logging accessor when absent: a plant that dries out without DEHYDRATION
    // is a data fault.
    const float dryness = v.dehydration ? *v.dehydration : *plant.FloatAt(DEHYDRATION);
    // A dryness that is no number would spread into the satisfaction and the saved game.
    *rating = std::isnan(dryness) ? 1.0f : 1.0f - dryness;
}

// Rates the depth at the plant's exact position, not by its cell. Resetting the flag and the
// animation first lets the plant return to its normal stance when the water falls.
void RatePlantWaterDepth(const PlantVariables& v)
{
    float* rating = v.satWaterDepth;
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    bool* lowFlag = v.lowWaterDepth;
    if (lowFlag)
    {
        *lowFlag = false;
    }
    AnimCode* animation = v.animation;
    if (animation)
    {
        *animation = kAnimStand;
    }
    const Vec3f* at = v.translation;
    const float depth = at ? TERRAIN()->GetWaterDepthAt(at->x, at->y) : 0.0f;
    const float low = v.minWaterDepth ? *v.minWaterDepth : kPlantNoLowDepth;
    const float high = v.maxWaterDepth ? *v.maxWaterDepth : kPlantNoHighDepth;
    *rating = RangeSatisfaction(depth, 0.0f, low, high);
    // A depth equal to the minimum counts as low here and as deep enough for the animation below.
    if (depth <= low && lowFlag)
    {
        *lowFlag = true;
    }
    // With a minimum of 0 or less, or none at all, the plant keeps the normal stance even under
    // water.
    if (low > 0.0f && depth >= low && animation)
    {
        *animation = kAnimWaterStand;
    }
}

void RatePlantSatisfaction(const PlantVariables& v)
{
    float* rating = v.satisfaction;
    if (!rating)
    {
        return;
    }
    float s = 1.0f;
    for (const float* x : {v.satGround, v.satTemperature, v.satIrrigation, v.satWaterDepth})
    {
        // Doubling avoids a jump at the limit: a factor just under 0.5 multiplies by almost 1, and
        // a factor of 0 brings the whole to 0.
        if (x && *x < 0.5f)
        {
            s *= 2.0f * *x;
        }
    }
    if (v.disease && !v.disease->empty())
    {
        s = 0.0f;
    }
    *rating = s;
}
} // namespace

// Checks the data without changing it. The water step silently skips a rating or flag the plant
// lacks, so the log is where such a gap shows.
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
    const PlantVariables v = GatherPlantVariables(*object);
    RatePlantGround(v);
    RatePlantTemperature(v);
    RatePlantIrrigation(*object, v);
    RatePlantWaterDepth(v);
    RatePlantSatisfaction(v);
}

void PlantEnvironmentController::UpdateGround(const GameObjectPtr& object)
{
    if (object)
    {
        RatePlantGround(GatherPlantVariables(*object));
    }
}

void PlantEnvironmentController::UpdateTemperature(const GameObjectPtr& object)
{
    if (object)
    {
        RatePlantTemperature(GatherPlantVariables(*object));
    }
}

void PlantEnvironmentController::UpdateIrrigation(const GameObjectPtr& object)
{
    if (object)
    {
        RatePlantIrrigation(*object, GatherPlantVariables(*object));
    }
}

void PlantEnvironmentController::UpdateWaterDepth(const GameObjectPtr& object)
{
    if (object)
    {
        RatePlantWaterDepth(GatherPlantVariables(*object));
    }
}

// Folds the factor ratings as they stand, so a factor that has to be current must be updated
// before this call.
void PlantEnvironmentController::UpdateSatisfaction(const GameObjectPtr& object)
{
    if (object)
    {
        RatePlantSatisfaction(GatherPlantVariables(*object));
    }
}
