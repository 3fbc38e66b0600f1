#pragma once
// A performer that is open or closed ("mountedentertainer"). While open it alternates between
// standing (110) for its TIMESTAND and operating (410) for its TIMEOPERATE; STARTED follows OPEN,
// each change passed on. Closing brings it back to standing with its clock at 0, once.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class MountedEntertainerController : public AIController
{
public:
    void UpdateObject(const GameObjectPtr& object) override;
};
