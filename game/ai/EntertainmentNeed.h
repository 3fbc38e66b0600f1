#pragma once
// The needs of entertainment (climbing, playing, rides, watching, stroking, shopping, information
// and entertainment itself), which the object information lists on a page of their own.
#include "base/GameObject/VariableTypes.h"

bool IsEntertainmentNeed(NeedCode need);
