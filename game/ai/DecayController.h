#pragma once
// Facilities wear while they are open ("decay"): DECAY rises by DECAYSPEED per game day of use,
// capped at 1. Nothing on a network client or while a recording replays.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class DecayController : public AIController
{
public:
    // One decay step: the part of a game day between two updates of the object times DECAYSPEED.
    void UpdateObject(const GameObjectPtr& object) override;
};
