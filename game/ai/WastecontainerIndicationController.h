#pragma once
// A waste container ("wastecontainerindication") shows "dump" while it is full (DECAY, its room
// left, at 0 or below) and nothing otherwise.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class WastecontainerIndicationController : public AIController
{
public:
    void UpdateObject(const GameObjectPtr& object) override;
};
