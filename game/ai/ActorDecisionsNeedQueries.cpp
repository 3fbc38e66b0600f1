/*
 * Answers yes-or-no questions about an actor's needs from its NEEDLIST and satisfaction values,
 * without changing the actor. The food test stops at the first food need above the threshold.
 */
#include "game/ai/ActorNeedQueries.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/ai/AnimalAIController.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <vector>

namespace
{
// Water and mineral codes are left out on purpose, so thirst for water never makes an actor count
// as hungry.
bool IsFoodNeed(NeedCode need)
{
    return (need >= 17 && need <= 23) || (need >= 25 && need <= 32) || need == kNeedEat || need == kNeedDrink ||
           (need >= kNeedMilk && need <= 68);
}
} // namespace

bool AreFoodNeedsBelow(const GameObjectPtr& object, NeedCode& need, float threshold)
{
    need = 0;
    const std::vector<NeedCode>* needs = object ? FindValue<VariableMap::NeedCodeList>(*object, NEEDLIST) : nullptr;
    if (!needs)
    {
        return false;
    }
    const bool suckling = AnimalAIController::IsSuckling(object);
    bool counted = false;
    for (const NeedCode code : *needs)
    {
        // A suckling animal is judged by milk alone, and its other food needs are passed over.
        if (suckling ? code != kNeedMilk : !IsFoodNeed(code))
        {
            continue;
        }
        const float* satisfaction = FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Sat, code));
        if (!satisfaction)
        {
            continue;
        }
        // Remembers that at least one food need had a value; otherwise an actor with none would
        // pass as hungry.
        counted = true;
        // A damaged value that is not a number counts as fed.
        if (!(*satisfaction <= threshold))
        {
            // An earlier code may still be in need here: values of 0.2 and 0.8 against 0.5 return
            // false with the first code left in it. Read need only after true.
            return false;
        }
        need = code;
    }
    return counted;
}

bool IsWaterNeedBelow(const GameObjectPtr& object, float threshold)
{
    const float* satisfaction =
        object ? FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Sat, kNeedWater)) : nullptr;
    // A missing value and one that is not a number both give false.
    return satisfaction && *satisfaction <= threshold;
}

bool IsFirstPassNeed(NeedCode need)
{
    return need == 2 || (need >= 4 && need <= 6) || (need >= 8 && need <= 10) || need == 12 || need == 14 ||
           (need >= 16 && need <= 32) || (need >= 35 && need <= 38) || need == 40 || (need >= 43 && need <= 68) ||
           need == 400 || need == 405;
}
