#pragma once
// "needposition": remembers for each actor one place per need that cells serve (POS + the need's
// word): the cell it last stood on that served the need. A remembered place the actor can no
// longer use or reach is given up (its cell becomes -1). The decisions walk there when the actor's
// own cell does not serve the need. It runs in every application mode.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/CandidateLists.h"

class NeedPositionController : public ListRangeController
{
public:
    // Every need of NEEDLIST that no object serves, in order.
    void UpdateObject(const GameObjectPtr& object) override;
    static void UpdateNeedPosition(const GameObjectPtr& object, NeedCode need);

private:
    // Whether the actor stands stuck, tested at most once per update: 1 yes, 0 no, -1 not yet.
    static void UpdateNeedPosition(const GameObjectPtr& object, NeedCode need, int& stuck);
};
