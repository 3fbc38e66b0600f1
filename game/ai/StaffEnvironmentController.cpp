/*
 * Turns the dirt around an object into its SATCLEANNESS rating. ReadSettings fills the weight and
 * range members, and UpdateObject passes them to the static UpdateCleanness, which keeps no state
 * and so serves callers with settings of their own. An object without SATCLEANNESS is skipped
 * before the survey is made.
 */
#include "game/ai/StaffEnvironmentController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/EnvironmentSurvey.h"
#include "game/ai/RangeSatisfaction.h"

#include <algorithm>

namespace
{
constexpr float kCleannessMargin = 0.2f;
// No place is too clean.
constexpr float kCleannessTop = 1000.0f;
} // namespace

bool StaffEnvironmentController::ReadSettings()
{
    ReadSetting<VariableMap::Float>("weightcleanness", m_weightCleanness);
    ReadSetting<VariableMap::Float>("rangecleanness", m_rangeCleanness);
    return true;
}

void StaffEnvironmentController::UpdateObject(const GameObjectPtr& object)
{
    UpdateCleanness(object, m_weightCleanness, m_rangeCleanness);
}

void StaffEnvironmentController::UpdateCleanness(const GameObjectPtr& object, float weight, float range)
{
    if (!object)
    {
        return;
    }
    float* rating = FindValue<VariableMap::Float>(*object, SATCLEANNESS);
    if (!rating)
    {
        return;
    }
    *rating = 1.0f;
    const float* minimum = FindValue<VariableMap::Float>(*object, MINCLEANNESS);
    if (!minimum)
    {
        return;
    }
    EnvironmentSurvey survey;
    survey.wantDirt = true;
    float cleanness = 0.0f;
    if (SurveyEnvironment(object, range, survey))
    {
        // With weight 0.5, dirt 0.6 gives 1 - 0.3 = 0.7, while dirt 3.0 gives -0.5, which is
        // raised to 0.
        cleanness = std::max(1.0f - weight * survey.dirt, 0.0f);
    }
    *rating = RangeSatisfaction(cleanness, kCleannessMargin, *minimum, kCleannessTop);
}
