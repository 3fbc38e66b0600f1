/*
 * Rates a visitor's surroundings and stores the results in the visitor's own variables.
 * ReadSettings fills the weights and ranges in m_settings; until then the defaults apply. Update
 * first works out which survey figures the visitor needs, gathers them with as few surveys as the
 * ranges allow, and hands them to one method per rating. Most of these compare a weighted figure
 * with the visitor's own minimum through RangeSatisfaction, while the diversity ratings compare
 * counts with the progress of the visit. Temperature stands apart: it starts from the weather and
 * is then eased by ground, water and carried items.
 */
#include "game/ai/VisitorEnvironmentController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/EnvironmentSurvey.h"
#include "game/ai/RangeSatisfaction.h"
#include "game/ai/TemperatureSources.h"
#include "game/ai/VisitorAIController.h"
#include "game/economy/Inventory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace
{
// Upper end of the band of decoration, plants, animal world and cleanness: no park has too much.
constexpr float kVisitorBandTop = 1000.0f;
// The cleanness rating passes this fixed width to RangeSatisfaction, where the other ratings pass
// twice their minimum.
constexpr float kVisitorCleannessRamp = 0.2f;

// The survey figures a visitor's ratings need, in the order the ratings take them: each from the
// square of half-side its range around the visitor. Figures of one range come from one survey,
// which fills every requested figure in the same pass over the cells.
enum VisitorSurveyFigureIndex
{
    // These values index the arrays in VisitorSurveyFigures and both member pointer tables below.
    // A new figure belongs before kVisitorFigureCount and needs an entry at the same position in
    // each table; a forgotten one would leave a null member pointer there.
    kVisitorAnimals,
    kVisitorDecorations,
    kVisitorDirt,
    kVisitorPlants,
    kVisitorFigureCount
};

// Filled in two halves: Update sets wanted and range, then SurveyVisitorFigures sets surveyed and
// value.
struct VisitorSurveyFigures
{
    bool wanted[kVisitorFigureCount] = {};
    float range[kVisitorFigureCount] = {};
    // False when the terrain layer had nothing to survey there.
    bool surveyed[kVisitorFigureCount] = {};
    // Stays 0 without a survey, so surveyed has to be checked to tell "nothing found" from "not
    // surveyed".
    float value[kVisitorFigureCount] = {};
};

// Pointers to members let the survey loop pick the request flag and the matching sum by index.
constexpr bool EnvironmentSurvey::*kVisitorFigureWants[kVisitorFigureCount] = {
    &EnvironmentSurvey::wantAnimals, &EnvironmentSurvey::wantDecorations, &EnvironmentSurvey::wantDirt,
    &EnvironmentSurvey::wantPlants};
constexpr float EnvironmentSurvey::*kVisitorFigureSums[kVisitorFigureCount] = {
    &EnvironmentSurvey::animals, &EnvironmentSurvey::decorations, &EnvironmentSurvey::dirt, &EnvironmentSurvey::plants};

// Takes the first figure still open, gathers the others of equal range and runs one survey for the
// group. With ranges 20, 30, 20, 30 the animals share a survey with the dirt, and the decorations
// with the plants: two surveys instead of four.
void SurveyVisitorFigures(const GameObjectPtr& visitor, VisitorSurveyFigures& figures)
{
    bool done[kVisitorFigureCount] = {};
    for (int first = 0; first < kVisitorFigureCount; ++first)
    {
        if (!figures.wanted[first] || done[first])
        {
            continue;
        }
        EnvironmentSurvey survey;
        bool together[kVisitorFigureCount] = {};
        // Starting at first is enough, because the wanted figures before it are already done.
        for (int other = first; other < kVisitorFigureCount; ++other)
        {
            // Ranges compare exactly: a figure of another range has a survey of its own.
            if (figures.wanted[other] && !done[other] && figures.range[other] == figures.range[first])
            {
                together[other] = true;
                survey.*kVisitorFigureWants[other] = true;
            }
        }
        // One result holds for the whole group: if the survey fails, each of its figures is marked
        // unsurveyed with the value 0.
        const bool surveyed = SurveyEnvironment(visitor, figures.range[first], survey);
        for (int other = first; other < kVisitorFigureCount; ++other)
        {
            if (together[other])
            {
                done[other] = true;
                figures.surveyed[other] = surveyed;
                figures.value[other] = surveyed ? survey.*kVisitorFigureSums[other] : 0.0f;
            }
        }
    }
}

// Decoration and plants: the weighted sum, at most the band's top, against the visitor's minimum
// with shoulders as wide as the minimum itself on either side.
void RateVisitorAttraction(GameObject& visitor, KeyId rating, KeyId minimum, float weight,
                           const VisitorSurveyFigures& figures, VisitorSurveyFigureIndex figure)
{
    float* value = FindValue<VariableMap::Float>(visitor, rating);
    if (!value)
    {
        return;
    }
    *value = 1.0f;
    // A visitor with the rating but no minimum asks for nothing and keeps the full 1.
    const float* low = FindValue<VariableMap::Float>(visitor, minimum);
    if (!low)
    {
        return;
    }
    float v = 0.0f;
    if (figures.surveyed[figure])
    {
        // With a weight of 0.5, a sum of 40 and a minimum of 10, v is 20 and the call below gets
        // 20, 20, 10 and 1000. Without a survey v stays 0, as if there were nothing around.
        v = std::min(weight * figures.value[figure], kVisitorBandTop);
    }
    *value = RangeSatisfaction(v, 2.0f * *low, *low, kVisitorBandTop);
}

// On entry value holds the setting as it stands. A missing setting leaves it unchanged, whereas
// one that is NaN is replaced by the fallback.
void ReadVisitorEnvironmentSetting(const char* name, float& value, float fallback, bool expected,
                                   const GameObjectPtr& settings)
{
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    KeyId key = 0;
    // The look-up registers no key: a name in no data has none.
    const float* stored =
        settings && KEYREGISTRY()->FindKeyId(name, key) ? FindValue<VariableMap::Float>(*settings, key) : nullptr;
    if (stored)
    {
        value = *stored;
    }
    else if (expected)
    {
        LogConsoleFormat(LOGSOURCE(), L"visitorenvironment: setting # is missing; it counts as #", wideName, value);
    }
    // A NaN range would equal no range, not even itself, and SurveyVisitorFigures would leave its
    // figure unsurveyed.
    if (std::isnan(value))
    {
        LogConsoleFormat(LOGSOURCE(), L"visitorenvironment: setting # is no number; it counts as #", wideName,
                         fallback);
        value = fallback;
    }
}
} // namespace

bool VisitorEnvironmentController::ReadSettings()
{
    const GameObjectPtr& settings = Settings().GetObject();
    // Ties each name in the data to its field. The fallbacks repeat the initial values in
    // SurveySettings, so a change to one needs the same change to the other.
    const struct
    {
        const char* name;
        float SurveySettings::*value;
        float fallback;
        bool expected;
    } entries[] = {
        {"weightanimalworld", &SurveySettings::weightAnimalWorld, 0.0f, true},
        {"weightdecoration", &SurveySettings::weightDecoration, 0.0f, true},
        {"weightplants", &SurveySettings::weightPlants, 0.0f, true},
        {"weightcleanness", &SurveySettings::weightCleanness, 1.0f, false},
        {"rangeanimalworld", &SurveySettings::rangeAnimalWorld, 0.0f, true},
        {"rangedecoration", &SurveySettings::rangeDecoration, 0.0f, true},
        {"rangeplants", &SurveySettings::rangePlants, 0.0f, true},
        {"rangecleanness", &SurveySettings::rangeCleanness, 0.0f, true},
    };
    for (const auto& entry : entries)
    {
        ReadVisitorEnvironmentSetting(entry.name, m_settings.*entry.value, entry.fallback, entry.expected, settings);
    }
    // Missing settings do not count as a failure, nor does a missing settings object.
    return true;
}

void VisitorEnvironmentController::UpdateObject(const GameObjectPtr& object)
{
    Update(object);
}

void VisitorEnvironmentController::Update(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return;
    }
    GameObject& rated = *visitor;
    const float progress = VisitorAIController::VisitProgressMax(visitor);
    UpdateRideDiversity(rated, progress);

    VisitorSurveyFigures figures;
    const auto want = [&](VisitorSurveyFigureIndex figure, bool wanted, float range)
    {
        figures.wanted[figure] = wanted;
        figures.range[figure] = range;
    };
    // The animal world needs just its rating, as UpdateAnimalWorld has a fallback for a missing
    // minimum. The other three are rated 1 without their minimum, whatever the figure, so their
    // survey can be skipped.
    want(kVisitorAnimals, rated.HasFloat(ANIMALWORLD), m_settings.rangeAnimalWorld);
    want(kVisitorDecorations, rated.HasFloat(SATDECORATION) && rated.HasFloat(MINDECORATION),
         m_settings.rangeDecoration);
    want(kVisitorDirt, rated.HasFloat(SATCLEANNESS) && rated.HasFloat(MINCLEANNESS), m_settings.rangeCleanness);
    want(kVisitorPlants, rated.HasFloat(SATPLANTS) && rated.HasFloat(MINPLANTS), m_settings.rangePlants);
    // The animal survey also notes the species in sight, which the diversity counts next.
    SurveyVisitorFigures(visitor, figures);

    UpdateAnimalWorld(rated, figures.surveyed[kVisitorAnimals], figures.value[kVisitorAnimals]);
    UpdateAnimalDiversity(rated, progress);
    RateVisitorAttraction(rated, SATDECORATION, MINDECORATION, m_settings.weightDecoration, figures,
                          kVisitorDecorations);
    UpdateCleanness(rated, figures.surveyed[kVisitorDirt], figures.value[kVisitorDirt]);
    RateVisitorAttraction(rated, SATPLANTS, MINPLANTS, m_settings.weightPlants, figures, kVisitorPlants);
    UpdateTemperature(rated);
}

void VisitorEnvironmentController::UpdateRideDiversity(GameObject& visitor, float progress) const
{
    float* rating = FindValue<VariableMap::Float>(visitor, SATDIVERSITYRIDE);
    if (!rating)
    {
        return;
    }
    float value = 1.0f;
    const std::uint32_t* wanted = FindValue<VariableMap::ULong>(visitor, MINNUMUSEDRIDES);
    // Zero wanted rides would divide by zero; such a visitor is content with the full 1.
    if (wanted && *wanted != 0)
    {
        const std::vector<std::string>* used = FindValue<VariableMap::StringList>(visitor, USEDRIDELIST);
        const float count = used ? static_cast<float>(used->size()) : 0.0f;
        // The visitor grows more demanding as the stay goes on. Halfway through, with 4 rides
        // wanted, one used ride gives 0.5 + 0.25 = 0.75 and two give the full 1.
        value = std::min(1.0f - progress + count / static_cast<float>(*wanted), 1.0f);
    }
    *rating = value;
}

void VisitorEnvironmentController::UpdateAnimalWorld(GameObject& visitor, bool surveyed, float sum) const
{
    float* rating = FindValue<VariableMap::Float>(visitor, ANIMALWORLD);
    if (!rating)
    {
        return;
    }
    // Without a survey the visitor keeps the value every rating starts from.
    const float value = surveyed ? std::min(m_settings.weightAnimalWorld * sum, 1.0f) : 1.0f;
    const float* minimum = FindValue<VariableMap::Float>(visitor, MINANIMALWORLD);
    // A missing minimum counts as 1, which is also the highest value the weighted sum can reach.
    // With a weight of 0.1, a sum of 6 and a minimum of 0.3, the call below gets 0.6, 0.6, 0.3 and
    // 1000.
    const float low = minimum ? *minimum : 1.0f;
    *rating = RangeSatisfaction(value, 2.0f * low, low, kVisitorBandTop);
}

void VisitorEnvironmentController::UpdateAnimalDiversity(GameObject& visitor, float progress) const
{
    float* rating = FindValue<VariableMap::Float>(visitor, SATANIMALDIVERSITY);
    if (!rating)
    {
        return;
    }
    float value = 1.0f;
    const std::uint32_t* wanted = FindValue<VariableMap::ULong>(visitor, MINNUMWATCHEDSPECIES);
    if (wanted && *wanted > 0)
    {
        // The progress in whole percent, cut off at 100.
        const std::int64_t elapsed = std::min<std::int64_t>(static_cast<std::int64_t>(progress * 100.0f), 100);
        // One species is expected per share of the stay; from 100 species on the share is below one
        // percent, and every percent of the stay expects one more.
        const std::int64_t share = std::max<std::int64_t>(100 / (std::int64_t{*wanted} + 1), 1);
        // With 4 species wanted the share is 100 / 5 = 20 percent, so halfway through 50 / 20 = 2
        // species are expected, and one watched species rates 0.5. The sum above is taken in 64
        // bits because the largest 32-bit count plus one would wrap to 0 and become the divisor.
        const std::int64_t expected = elapsed / share;
        // During the first share nothing is expected yet: the rating stays 1 and the division by
        // zero is avoided.
        if (expected > 0)
        {
            const std::vector<std::string>* watched = FindValue<VariableMap::StringList>(visitor, WATCHEDSPECIESLIST);
            const float count = watched ? static_cast<float>(watched->size()) : 0.0f;
            value = count / static_cast<float>(expected);
        }
        // Species watched ahead of schedule earn no more than 1.
        value = std::min(value, 1.0f);
    }
    *rating = value;
}

void VisitorEnvironmentController::UpdateCleanness(GameObject& visitor, bool surveyed, float dirt) const
{
    float* rating = FindValue<VariableMap::Float>(visitor, SATCLEANNESS);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    const float* low = FindValue<VariableMap::Float>(visitor, MINCLEANNESS);
    if (!low)
    {
        return;
    }
    // Dirt is turned into cleanness: with a weight of 1, dirt of 0.25 gives 0.75, and dirt of 1 or
    // more gives 0. Ground that could not be surveyed counts as 0 too, unlike the animal world,
    // which then starts from 1.
    const float v = surveyed ? std::max(1.0f - m_settings.weightCleanness * dirt, 0.0f) : 0.0f;
    *rating = RangeSatisfaction(v, kVisitorCleannessRamp, *low, kVisitorBandTop);
}

void VisitorEnvironmentController::UpdateTemperature(GameObject& visitor)
{
    float* rating = FindValue<VariableMap::Float>(visitor, SATTEMPERATURE);
    if (!rating)
    {
        return;
    }
    // The rating and the flag are reset before the weather is read, so that the return without a
    // reading leaves the visitor comfortable and no old value behind.
    bool* lowTemperature = FindValue<VariableMap::Bool>(visitor, LOWTEMPERATURE);
    *rating = 1.0f;
    if (lowTemperature)
    {
        *lowTemperature = false;
    }
    float value = 1.0f;
    bool cold = false;
    if (!RateWeatherTemperature(visitor, value, cold))
    {
        // Without a reading nobody is too cold or too warm.
        if (!m_reportedTemperature)
        {
            LogConsoleFormat(LOGSOURCE(), L"visitorenvironment: the temperature is no number; visitors bear it");
            m_reportedTemperature = true;
        }
        return;
    }
    m_reportedTemperature = false;
    // Tells what the weather does to the visitor. The relief below can raise the rating to 1 but
    // leaves this flag as it is.
    if (lowTemperature)
    {
        *lowTemperature = cold;
    }
    *rating = value;
    // With nothing to ease, the terrain and inventory look-ups are skipped. The steps below
    // likewise run only while the value is under 1.
    if (value >= 1.0f)
    {
        return;
    }

    TerrainImpl* terrain = TERRAIN();
    const std::int32_t* cellValue = FindValue<VariableMap::Int>(visitor, CELL);
    const std::int32_t cell = cellValue ? *cellValue : -1;
    if (!cold)
    {
        // The snow on the ground cools a visitor that is too warm.
        value = std::min(value + GroundCellSnow(cell), 1.0f);
        // And so does wading: the deeper against its height, the more.
        const Vec3f* at = FindValue<VariableMap::Vec3>(visitor, TRANSLATION);
        const Vec3f* size = FindValue<VariableMap::Vec3>(visitor, DIMENSION);
        // The height is a divisor below, so a visitor without a positive one gets no relief from
        // water.
        if (value < 1.0f && at && size && size->z > 0.0f)
        {
            const float depth = terrain->GetWaterDepthAt(at->x, at->y);
            if (depth > 0.0f)
            {
                // Water twice as deep as the visitor is tall gives full relief. A value of 0.6
                // with a depth of 0.5 and a height of 1 becomes 0.6 + 0.25 = 0.85.
                value = std::min(value + depth / (2.0f * size->z), 1.0f);
            }
        }
    }
    // From here on relief is all or nothing, and it works against cold as well as heat.
    if (value < 1.0f && IsGroundCellTempered(cell, cold))
    {
        value = 1.0f;
    }
    // The kind of item has to match the complaint: a warming one against cold, a cooling one
    // against heat.
    if (value < 1.0f && Inventory::FindItemWithFlag(visitor.GetId(), cold ? WARMING : COOLING) != 0)
    {
        value = 1.0f;
    }
    *rating = value;
}
