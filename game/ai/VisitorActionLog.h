#pragma once
// What visitors do, as lines of the event system's action log (the "EventLog" start option): a
// trace of a whole run that a developer or a whole-program test reads. Nothing is built or
// written while no event log is open.
#include "base/GameObject/GameObjectPtr.h"

#include <string>

namespace visitor_log
{
// Whether the lines are written at all.
bool On();
// "visitor <id>: <what>".
void Line(const GameObjectPtr& visitor, const std::string& what);
// "<kind> <id>: <what>": the keepers and animals the visitors come to see, in the same trace.
void ActorLine(const char* kind, const GameObjectPtr& actor, const std::string& what);
// "<folder>\<name> <id>" of an object; "none" for a null one.
std::string Named(const GameObjectPtr& object);
} // namespace visitor_log
