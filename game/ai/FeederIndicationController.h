#pragma once
// A feeder ("feederindication") shows the word of its first food need while it is empty (DECAY at
// 1 or more) and nothing otherwise; a feeder whose first food value is 0 or below keeps whatever
// it shows.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class FeederIndicationController : public AIController
{
public:
    void UpdateObject(const GameObjectPtr& object) override;
};
