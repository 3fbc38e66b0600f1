#include "game/ai/AppAIHooks.h"

#include "game/ai/AppAI.h"
#include "game/ai/StaffSkills.h"
#include "game/screens/ScreensHooks.h"

void AddAIItemScreensHooks(ScreensHooks& hooks)
{
    hooks.computeAttractiveness = [](const GameObjectPtr& object) { return APPAI()->ComputeAttractiveness(object); };
    hooks.computeMaintenance = [](const GameObjectPtr& object) { return APPAI()->ComputeMaintenance(object); };
    hooks.computeMaxAttractiveness = [](const GameObjectPtr& object)
    { return APPAI()->ComputeMaxAttractiveness(object); };
    hooks.countSkills = &CountSkills;
    hooks.countCompletedSkills = &CountCompletedSkills;
}
