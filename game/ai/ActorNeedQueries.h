#pragma once
// Questions about an actor's needs that several controllers ask (the decisions, the animals, the
// diseases, the visitors' satisfaction): which needs come first, whether it is short of food or of
// water.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"

// The needs an actor looks at before all others (and the only ones a visitor's satisfaction
// counts).
bool IsFirstPassNeed(NeedCode need);
// Every food need of NEEDLIST (water and minerals are not food; a suckling animal's only food is
// milk) is at or below the threshold; need is the last of them. False (need 0) without NEEDLIST or
// any food need with a satisfaction.
bool AreFoodNeedsBelow(const GameObjectPtr& object, NeedCode& need, float threshold);
// The satisfaction of water is at or below the threshold; false without it.
bool IsWaterNeedBelow(const GameObjectPtr& object, float threshold);
