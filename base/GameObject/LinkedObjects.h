#pragma once
// Relations between game objects are ids in variables, never pointers; 0 means no object.
// LINKEDOBJECTS holds the ids of an object's linked objects.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"

#include <cstdint>

// The id at that index of the object's linked objects; 0 when out of range or without the list.
std::uint32_t GetLinkedObjectId(const GameObjectPtr& object, std::uint32_t index);
// The id of the n-th linked object (in list order, among those in the game-object manager) whose
// bool variable of the flag is true; 0 when there is none.
std::uint32_t FindLinkedObjectWithFlag(const GameObjectPtr& object, KeyId flag, std::uint32_t n);

// The text the relation code stores in a string variable for a multiple selection.
inline constexpr const wchar_t* MultiSelectionValue = L"multiselection";
