#pragma once
// A plant's texture colour follows its dehydration ("dehydrationcolor"): from DEHYDRATION 0.5 to 1
// the triples of DIFFUSECOLORVECTORDEHYDRATED in turn, below that its healthy colour (the triple
// DIFFUSECOLORINDEX of DIFFUSECOLORVECTOR, else white). Runs in every mode: the colour is derived
// from synchronised values.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

class DehydrationColorController : public AIController
{
public:
    void UpdateObject(const GameObjectPtr& object) override;
};
