#pragma once
// The staff homes ("staffhome"): attached so that they count as AI objects; they have no work of
// their own.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class StaffHomeController : public AIController
{
public:
    void UpdateObject(const GameObjectPtr&) override {}
};
