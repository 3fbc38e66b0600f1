#pragma once
// An object's decay shown as its animation position ("decayanim"): TIME = DECAY, for example a
// wilting or rotting stage; set at attach too, so the object never shows a stale stage.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class DecayAnimController : public AIController
{
public:
    // The update at once; true.
    bool AttachObject(const GameObjectPtr& object) override;
    // Both read through the accessors, which name a missing variable in the log.
    void UpdateObject(const GameObjectPtr& object) override;
};
