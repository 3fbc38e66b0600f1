#pragma once
// Starting and stopping an object's own animation and effects through its STARTED flag, as the
// synchronised, rail-trigger and performer controllers do, and removing an object that has done
// its part. A start or stop that changes nothing runs no hook and tells no one.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>

namespace started_objects
{
// STARTED not yet set: it is set, the object's particles, morph animation and sound start (with its
// children's), and the location service tells its clients. Nothing when it is already started.
void MarkObjectStarted(const GameObjectPtr& object);
// STARTED set: the effects stop, STARTED is cleared, and the location service tells its clients.
void MarkObjectStopped(const GameObjectPtr& object);
// The same on the object of that id; nothing when there is none.
void StartObjectById(std::uint32_t id);
void StopObjectById(std::uint32_t id);
// Destroyed with its linked objects, except on a network client (where only this machine's local
// ids may go: the location service removes the others) and while a recording replays.
void DestroyObjectUnlessClient(const GameObjectPtr& object);
} // namespace started_objects
