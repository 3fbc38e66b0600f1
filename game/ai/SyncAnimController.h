#pragma once
// An object's animation played in game time ("syncanim"): TIME advances while the object is
// started, up to MAXTIME, where it loops or stops (and an AUTODESTROYER object goes). A stopped
// object is held at 0, a morph animation at its end. PLAY leaves the object to someone else; a
// TIME below 0 (or no number) means not playing.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class SyncAnimController : public AIController
{
public:
    void UpdateObject(const GameObjectPtr& object) override;
};
