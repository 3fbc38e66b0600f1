// The animal's contentment (SATISFACTION), its training level and the food and care means the
// information panels show.
#include "game/ai/AnimalAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/ActorNeedQueries.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr NeedCode kContentMilk = 54;
constexpr float kContentLow = 0.5f;

enum class ContentNeedGroup
{
    Vital,
    Ignored,
    Other,
};

ContentNeedGroup ContentGroupOf(NeedCode need)
{
    if (need == 9 || need == 34 || need == 38)
    {
        return ContentNeedGroup::Ignored;
    }
    if (need == 10 || need == 16 || (need >= 17 && need <= 23) || (need >= 25 && need <= 32) || need == 36 ||
        need == 37 || (need >= 54 && need <= 68))
    {
        return ContentNeedGroup::Vital;
    }
    return ContentNeedGroup::Other;
}

// The factor a low satisfaction of the environment (and of the needs that are not vital) weighs.
float ContentMildFactor(float value)
{
    return 0.5f * value + 0.75f;
}

const float* ContentSatOf(GameObject& animal, NeedCode need)
{
    return FindValue<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, need));
}

// The mean of the satisfactions the animal has among the needs; a value that is not a number is
// passed over as if absent. 0 when none counts.
template <std::size_t N> float ContentMeanOf(GameObject& animal, const std::array<NeedCode, N>& needs)
{
    float sum = 0.0f;
    int counted = 0;
    for (const NeedCode need : needs)
    {
        const float* value = ContentSatOf(animal, need);
        if (value && std::isfinite(*value))
        {
            sum += *value;
            ++counted;
        }
    }
    return counted > 0 ? sum / static_cast<float>(counted) : 0.0f;
}

constexpr std::array<NeedCode, 18> kTrainingNeeds = {250, 251, 252, 253, 254, 255, 256, 257, 258,
                                                     259, 260, 265, 266, 267, 271, 272, 273, 274};
constexpr std::array<NeedCode, 10> kFoodNeeds = {17, 18, 19, 20, 21, 22, 23, 25, 54, 30};
constexpr std::array<NeedCode, 3> kCareNeeds = {201, 200, 204};

} // namespace

bool AnimalAIController::IsStrandedOnLand(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    GameObject& animal = *object;
    if (!animal.TestBool(WATERNAVIGATOR) || animal.TestBool(INDOOR))
    {
        return false;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    float pitch = 0.0f;
    float roll = 0.0f;
    const float stand = collision->GetStandHeight(object, pitch, roll);
    const float swim = collision->GetSwimHeight(object, pitch, roll);
    return stand >= swim;
}

void AnimalAIController::UpdateSatisfaction(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& animal = *object;
    if (!FindValue<VariableMap::Float>(animal, SATISFACTION))
    {
        return;
    }
    // Comparisons with a value that is not a number are false throughout: such a satisfaction or
    // HEAT leaves S as it is, and S itself stays a number.
    float s = 1.0f;
    if (const std::vector<NeedCode>* needs = FindValue<VariableMap::NeedCodeList>(animal, NEEDLIST))
    {
        for (const NeedCode need : *needs)
        {
            if (need == 0 || !IsFirstPassNeed(need))
            {
                continue;
            }
            const float* value = ContentSatOf(animal, need);
            if (!value || !(*value < kContentLow))
            {
                continue;
            }
            switch (ContentGroupOf(need))
            {
            case ContentNeedGroup::Vital:
                s *= 2.0f * *value;
                break;
            case ContentNeedGroup::Other:
                s *= ContentMildFactor(*value);
                break;
            case ContentNeedGroup::Ignored:
                break;
            }
        }
    }
    if (IsStrandedOnLand(object))
    {
        s = 0.0f;
    }
    if (GetAIStateTarget(object) == 18)
    {
        s = 0.0f;
    }
    if (FindEscapeTarget(object) != 0)
    {
        s *= 0.5f;
    }
    for (const KeyId key : {SATHERDSIZE, SATCLEANNESS, SATPLANTS, SATGROUND})
    {
        const float* value = FindValue<VariableMap::Float>(animal, key);
        if (value && *value < kContentLow)
        {
            s *= ContentMildFactor(*value);
        }
    }
    if (const float* space = FindValue<VariableMap::Float>(animal, SATFREESPACE); space && *space < 1.0f)
    {
        s *= (*space + 1.0f) * 0.5f;
    }
    if (const float* temperature = FindValue<VariableMap::Float>(animal, SATTEMPERATURE);
        temperature && *temperature < kContentLow)
    {
        s *= ContentMildFactor(*temperature);
    }
    // An infinite HEAT would make 0 times it no number: only a finite heat weighs.
    if (const float* heat = FindValue<VariableMap::Float>(animal, HEAT); heat && std::isfinite(*heat))
    {
        if (*heat > 0.5f)
        {
            s *= *heat;
        }
        else if (*heat < -0.5f)
        {
            s *= -*heat;
        }
    }
    if (HasDisease(object))
    {
        s = 0.0f;
    }
    // FindEscapeTarget asks virtual questions that could in principle drop the variable.
    if (float* satisfaction = FindValue<VariableMap::Float>(animal, SATISFACTION))
    {
        *satisfaction = s;
    }
}

void AnimalAIController::UpdateTrainLevel(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& animal = *object;
    const float level = ContentMeanOf(animal, kTrainingNeeds);
    animal.EmplaceVariable<VariableMap::Float>(TRAINLEVEL).first->value = level;
}

float AnimalAIController::GetFoodSatisfaction(const GameObjectPtr& object)
{
    if (!object)
    {
        return 0.0f;
    }
    GameObject& animal = *object;
    if (IsSuckling(object))
    {
        const float* milk = ContentSatOf(animal, kContentMilk);
        return milk && std::isfinite(*milk) ? *milk : 0.0f;
    }
    return ContentMeanOf(animal, kFoodNeeds);
}

float AnimalAIController::GetCareSatisfaction(const GameObjectPtr& object)
{
    return object ? ContentMeanOf(*object, kCareNeeds) : 0.0f;
}
