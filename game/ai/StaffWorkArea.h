#pragma once
// The building side's handling of a staff member's work-area object (its linked object 0): created
// when the member is placed, moved with it, removed with it. The graphic side of the object is only
// queued here (the AI tick runs while the render thread draws).
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>

// Creates the object's emitter target (the first EMITTERTARGET entry, of the first EMITTERFOLDER
// entry or the object's own folder) at its place and links both ways; nothing for an object that
// is already linked or names no target.
void CreateEmitterTargetObject(const GameObjectPtr& object);
// Moves the object's linked object 0 to the object's mesh position and onto the ground.
void PlaceLinkedObject(const GameObjectPtr& object);
// Removes the work-area object of the staff member with that id (nothing for other objects).
void DestroyStaffWorkArea(std::uint32_t staffId);
