#pragma once
// The editor's command to an actor (Ctrl + click): what the actor would do with the clicked
// object, and sending it to a ground point. The actor's own controller answers; without one
// (empty or unknown controller name, or no game actor controller) nothing happens and the answer
// is 0 or false. Starting an interaction is StartActorAction (game/services/ObjectAction.h).
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>

class NiPoint3;

// The interaction code the actor would start with the target; 0 when none (value is then 0).
std::int32_t GetActorInteraction(const GameObjectPtr& actor, const GameObjectPtr& target, float& value);
// The actor walks to the ground point and ends with the action code, facing value (-1: any).
bool MoveActorToPoint(const GameObjectPtr& actor, const NiPoint3& point, std::int32_t action, float value);
