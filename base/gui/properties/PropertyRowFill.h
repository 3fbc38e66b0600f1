#pragma once
// The fillers: one row per variable of a game object's typed maps, named by the variable's key
// name and holding its value's text form. A later filler that meets a name an earlier one used
// takes the row over whole, so the row shows the variable of the later map.
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/properties/PropertyRow.h"

namespace gui
{
// Each member takes its own reference to the object. A null object fills nothing.
template <PropertyValueType T> void FillRowsFromVariables(PropertyRowOwner& owner, GameObjectPtr object);
// Members for the 16 types that have a list map.
template <PropertyValueType E> void FillRowsFromListVariables(PropertyRowOwner& owner, GameObjectPtr object);

// Empties the table and calls the 35 members in their fixed order: the single values of maps
// 0 to 17 and 19, then the lists of maps 20 to 35. The matrix map has no rows.
void FillPropertyRows(PropertyRowOwner& owner, const GameObjectPtr& object);
} // namespace gui
