#pragma once
// A maintained facility ("maintenanceindication") shows why it is out of service, "closed",
// "locked" (its account is blocked) or "breakdown" (DECAY at 1 or more), and notes it in its guest
// book; once in service again those words and "repair" leave the book and the indication.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class MaintenanceIndicationController : public AIController
{
public:
    void UpdateObject(const GameObjectPtr& object) override;
};
