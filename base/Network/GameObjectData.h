#pragma once
// The values of chosen variables of one game object inside a message or a recording: the value
// block. For each change-list entry in order, the variable's value in the form of its code,
// written only when the object has that variable in the code's map; absent variables and codes
// from 32 on add nothing. The block carries no count and no tags: the reader walks its own copy
// of the change list against its own copy of the object, so both sides must hold the variables
// in the same maps (a receiver whose set differs reads later values from the wrong places, and
// nothing can tell).
//
// The path (code 31): a 16-bit length n and n plain bytes, as the collision system's ground mesh
// writes the object's current path; 0 means no path. A path of more than 65,535 bytes does not
// fit the length and goes as 0, with a console line. Without a ground mesh a sender writes
// nothing for an object that has a path, and a receiver reads nothing.
#include "base/Network/GameObjectDataType.h"

#include <cstdint>
#include <iosfwd>

class GameObject;
class NetStream;

// Writes the value block of the object of that id; nothing when the manager has no such object.
void WriteGameObjectData(NetStream& stream, std::uint32_t objectId, const GameObjectDataChanges& changes);
// Reads a value block into the object of that id: each value read is stored and its variable's
// changed flag set; a path read replaces the object's path and sets its path-changed flag.
// False, with a console line, for an unknown id or a value that cannot be read; values read
// before the failure stay applied. Path bytes the mesh refuses leave the object without a path,
// with a console line, and the reading goes on.
bool ReadGameObjectData(std::uint32_t objectId, const GameObjectDataChanges& changes, NetStream& stream);
// Clears the changed flags of the listed variables (and the path-changed flag for code 31).
void ClearGameObjectDataChanged(std::uint32_t objectId, const GameObjectDataChanges& changes);
// The changed flag of the variable an entry of code 0 to 30 names, on the object itself, and its
// clearing; false (nothing) for a variable the object lacks and for the other codes, whose flags
// the caller keeps.
bool IsVariableDataChanged(const GameObject& object, const GameObjectDataChange& change);
void ClearVariableDataChanged(GameObject& object, const GameObjectDataChange& change);
// The listed variables as text for the message logs, one "key = value" item per entry.
void DumpGameObjectData(std::uint32_t objectId, const GameObjectDataChanges& changes, std::ostream& out);
