/*
 * Stores a requested AI state on the object and reports it; the change itself is left to others.
 */
#include "base/ai/StateMachine.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIHooks.h"

void StateMachine::SetAIStateTarget(const GameObjectPtr& object, std::int32_t state)
{
    if (!object)
    {
        return;
    }
    std::int32_t* target = object->LongAt(AISTATETARGET);
    if (*target == state)
    {
        return;
    }
    *target = state;
    *object->BoolAt(AISTATECHANGE) = true;
    // Told last, so a listener already finds the new target and the change flag on the object.
    TellAIStateChange(object, state);
}

std::int32_t StateMachine::GetAIStateTarget(const GameObjectPtr& object)
{
    return object ? *object->LongAt(AISTATETARGET) : 0;
}
