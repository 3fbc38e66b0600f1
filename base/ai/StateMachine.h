#pragma once
// The per-object AI state of actors: an object's AISTATE is its current state (0 is the global
// state, whose handler sees every update), AISTATETARGET the requested one and AISTATECHANGE
// tells that a change is pending. The actor controller performs the change at its next message.
#include "base/ai/MessageController.h"

#include <cstdint>

// The states every actor controller knows; the actor kinds number their own states beside these.
enum class ActorState : std::int32_t
{
    Global = 0,
    Start = 1,
    Decide = 2,
    SeekInteractor = 3,
    Hold = 4,
    Walk = 5,
    Interact = 16,
    Dead = 18,
    Inactive = 22,
};

class StateMachine : public MessageController
{
public:
    // Requests the state: nothing for a null object or when it is already the target; otherwise
    // the target is written, the change flagged and the game told (AIHooks::aiStateChange).
    static void SetAIStateTarget(const GameObjectPtr& object, std::int32_t state);
    static std::int32_t GetAIStateTarget(const GameObjectPtr& object);
};
