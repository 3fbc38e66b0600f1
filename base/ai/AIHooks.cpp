/*
 * Passes requested AI state changes on to the installed hook.
 */
#include "base/ai/AIHooks.h"

void TellAIStateChange(const GameObjectPtr& object, std::int32_t newTarget)
{
    AIHooks::Tell(&AIHooks::aiStateChange, object, newTarget);
}
