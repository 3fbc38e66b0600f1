#pragma once
// The "shitemitter" controller: while an animal plays its dung animation (205), a pile of its
// EMITTERTARGET type is left on the ground behind it (EMITTEROFFSET, turned with its heading)
// when nothing lies within 10 of the spot; while the animation goes on, the piles there grow
// (their DECAY falls). How piles age and vanish is the decay controllers' business. Nothing on a
// network client or during a replay.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class ShitEmitterController : public AIController
{
public:
    // False on a network client, during a replay and for a null object.
    bool AttachObject(const GameObjectPtr& object) override;
    bool DetachObject(const GameObjectPtr& object) override;
    void UpdateObject(const GameObjectPtr& object) override;
};
