#pragma once
// The per-object AI state of actors: an object's AISTATE is its current state (0 is the global
// state, whose handler sees every update), AISTATETARGET the requested one and AISTATECHANGE
// tells that a change is pending. The actor controller performs the change at its next message.
#include "base/ai/MessageController.h"

#include <cstdint>

class StateMachine : public MessageController
{
public:
    // Requests the state: nothing for a null object or when it is already the target; otherwise
    // the target is written, the change flagged and the game told (AIHooks::aiStateChange).
    static void SetAIStateTarget(const GameObjectPtr& object, std::int32_t state);
    static std::int32_t GetAIStateTarget(const GameObjectPtr& object);
};
