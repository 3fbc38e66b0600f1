#pragma once
// An object's look follows its wear ("decaymorphstate"): the GRAPHICARRAY variant nearest its
// DECAY in percent becomes MORPHSTATE (fully worn: the highest), and a changed pick reloads its
// graphic. Runs in every mode: the pick is derived from synchronised values.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class DecayMorphStateController : public AIController
{
public:
    // Picks at once, so that a newly attached object shows its variant; false for a null handle.
    bool AttachObject(const GameObjectPtr& object) override;
    void UpdateObject(const GameObjectPtr& object) override;
};
