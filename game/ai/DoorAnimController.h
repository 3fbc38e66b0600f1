#pragma once
// Moves the animations the door controller chose ("dooranim"): the door's own TIME, its
// building's, or both, towards MAXTIME (open) or 0 (closed) at the speed of real time, whatever
// the update interval, and plays the operate sound when a movement starts. A triggered door
// (DOORANIMISTRIGGERED) runs its open-and-close animation through once per trigger.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class DoorAnimController : public AIController
{
public:
    ~DoorAnimController() override = default;

    void UpdateObject(const GameObjectPtr& object) override;
};

// The object's operate sound (SOUNDOPERATE), not looping; nothing when it has none.
void PlayDoorSound(const GameObjectPtr& object);
