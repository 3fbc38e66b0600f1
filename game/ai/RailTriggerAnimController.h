#pragma once
// A one-shot action set off by something else through STARTED ("railtriggeranim"), typically a
// rail-side object a passing train triggers. An ANIMATED object plays "operate" (410) for its
// TIMEOPERATE (5 s when absent); any other object asks the door animation of itself and of its
// building for that time. Over, or closed meanwhile: STARTED is cleared again.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class RailTriggerAnimController : public AIController
{
public:
    static constexpr float kDefaultOperateTime = 5.0f;

    void UpdateObject(const GameObjectPtr& object) override;

private:
    void UpdateAnimated(const GameObjectPtr& object);
    void UpdateDoors(const GameObjectPtr& object);
};
