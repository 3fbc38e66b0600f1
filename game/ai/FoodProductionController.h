#pragma once
// A food production building ("foodproduction", the butchery): while it is open its stock grows
// back over time (its DECAY, how empty it is, falls by REGENERATIONSPEED per second), and its
// indication names the food it offers once it has run empty. The keepers charge its stock when
// they fill the feeders.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class FoodProductionController : public AIController
{
public:
    // One update: the refill over the update's seconds and the indication. Nothing while the
    // build system holds the object as the one being placed, or while it is closed.
    void UpdateObject(const GameObjectPtr& object) override;
};

// The indication of a feeder or producer: the word of the first food need the object offers while
// it is empty (DECAY at 1 or more); none otherwise, or when it offers no food.
void UpdateFeederIndication(const GameObjectPtr& object);
