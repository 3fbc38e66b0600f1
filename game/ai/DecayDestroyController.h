#pragma once
// The "decaydestroy" controller: perishable objects (droppings, waste) age by their DECAYSPEED a
// game day and are destroyed once their DECAY reaches 1. Droppings (SHIT) age a hundred times
// faster while it rains; a SOLUBLE object dissolves at once in water deeper than its
// MAXWATERDEPTH. Only the program that decides the game state does this work.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class DecayDestroyController : public AIController
{
public:
    // Names, in the debug log, an object that lacks DECAY (it is never aged or destroyed here)
    // and a DECAYSPEED that is not a number (it ages at 0); stays attached either way.
    bool AttachObject(const GameObjectPtr& object) override;
    void UpdateObject(const GameObjectPtr& object) override;
};
