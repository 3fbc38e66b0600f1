#pragma once
// Questions about an actor's needs that several controllers ask (the decisions, the animals, the
// diseases): whether it is short of food or of water, which needs are looked at first.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"

// Every food need of NEEDLIST (water and minerals are not food; a suckling animal's only food is
// milk) is at or below the threshold; need is the last of them. False (need 0) without NEEDLIST or
// any food need with a satisfaction.
bool AreFoodNeedsBelow(const GameObjectPtr& object, NeedCode& need, float threshold);
// The satisfaction of water is at or below the threshold; false without it.
bool IsWaterNeedBelow(const GameObjectPtr& object, float threshold);
// The needs the decisions look at before all others (the animal's contentment weighs only these).
bool IsFirstPassNeed(NeedCode need);
