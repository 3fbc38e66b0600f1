#pragma once
// The navigation layer of the actor controllers, between the state machine and the actor
// controller: the walking, turning and animation operations of actors belong here as they land.
#include "base/ai/StateMachine.h"

class NavigatorController : public StateMachine
{
};
