#pragma once
// What the visitor's needs and actions share about the item in a visitor's hand and about what an
// object offers. Not for other files.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/StateMachine.h"
#include "game/objects/AppGameObject.h"

#include <string>

namespace visitor_hand
{
// The hand slot of visitors.
inline const std::string kSlot = "rightgrip";

// The item the visitor holds in its right hand; null when it holds none.
inline GameObjectPtr HeldItem(const GameObjectPtr& visitor)
{
    GameObjectPtr item;
    AppGameObject::FindHeldItem(item, visitor, kSlot, false);
    return item;
}

// The object has the need's "offer" variable.
inline bool Offers(GameObject& object, NeedCode need)
{
    return FindValue<VariableMap::Float>(object, NeedCodes::GetKey(NeedKey::Offer, need)) != nullptr;
}

// An item is used up (or a container emptied) once its DECAY reaches 1; false without DECAY.
inline bool IsUsedUp(GameObject& object)
{
    const float* decay = FindValue<VariableMap::Float>(object, DECAY);
    return decay && *decay >= 1.0f;
}

// A hand item that serves a need the visitor has already met is used up (DECAY 1) rather than
// consumed on; true when it was.
inline bool UseUpWhenSated(GameObject& visitor, GameObject& held, NeedCode need)
{
    const float* satisfaction =
        need != 0 ? FindValue<VariableMap::Float>(visitor, NeedCodes::GetKey(NeedKey::Sat, need)) : nullptr;
    if (!satisfaction || !(*satisfaction >= 1.0f) || !Offers(held, need))
    {
        return false;
    }
    if (float* decay = FindValue<VariableMap::Float>(held, DECAY))
    {
        *decay = 1.0f;
    }
    return true;
}

// The visitor decides anew, or, inside a building, goes back to its interactor.
inline void RequestNextDecision(const GameObjectPtr& visitor)
{
    StateMachine::SetAIStateTarget(visitor, visitor->TestBool(INDOOR) ? 3 : 2);
}
} // namespace visitor_hand
