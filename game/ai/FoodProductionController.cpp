#include "game/ai/FoodProductionController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <algorithm>
#include <cmath>

namespace
{
// Seconds of game time in one AI tick.
constexpr float kFoodProductionTickSeconds = 0.02f;

// The first food need for which the object names an offer ("offer" + word), 0 when none.
NeedCode FirstOfferedFood(const GameObjectPtr& object)
{
    for (NeedCode code = 0; code <= kLastNeedCode; ++code)
    {
        const KeyId key = IsConsumptionNeed(code) ? NeedCodes::GetKey(NeedKey::Offer, code) : 0;
        if (key != 0 && object->HasFloat(key))
        {
            return code;
        }
    }
    return 0;
}
} // namespace

void UpdateFeederIndication(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const float* decay = FindValue<VariableMap::Float>(*object, DECAY);
    const NeedCode food = decay && *decay >= 1.0f ? FirstOfferedFood(object) : 0;
    const std::wstring name = food != 0 ? ToWide(NeedCodes::GetName(food)) : std::wstring();
    AppGameObject::UpdateIndication(name, object, 0.0f, NiPoint3(0.0f, 0.0f, 0.0f));
}

void FoodProductionController::UpdateObject(const GameObjectPtr& object)
{
    if (!object || !object->TestBool(OPEN))
    {
        return;
    }
    // The object the player is still placing produces nothing yet.
    const std::uint32_t placing = BuildObjectId();
    if (placing != 0 && placing == object->GetId())
    {
        return;
    }
    float* decay = FindValue<VariableMap::Float>(*object, DECAY);
    const float* speed = FindValue<VariableMap::Float>(*object, REGENERATIONSPEED);
    if (!decay || !speed)
    {
        return;
    }
    const float next = *decay - static_cast<float>(GetUpdateInterval()) * *speed * kFoodProductionTickSeconds;
    if (!std::isfinite(next))
    {
        // A damaged value from a save: the stock is taken as empty rather than carried along.
        LogDebugFormat(LOGSOURCE(), L"food production #: DECAY or REGENERATIONSPEED not a number, stock emptied",
                       object->GetId());
        *decay = 1.0f;
    }
    else
    {
        *decay = std::clamp(next, 0.0f, 1.0f);
    }
    object->SetChanged<VariableMap::Float>(DECAY);
    UpdateFeederIndication(object);
}
