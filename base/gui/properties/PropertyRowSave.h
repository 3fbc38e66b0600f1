#pragma once
// The data-store writers: a row's text, read in its type's form, goes into the shown object's
// data-store entry under the row's key name (DataImpl::SetParameter). The live object is not
// changed, and no check is made that it has the variable. 17 single-value members (no int64,
// no color4) and 15 list members (no int64).
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/properties/PropertyRow.h"

namespace gui
{
// True when the value was stored; false for a row of another type or kind, and for a parameter
// the store types otherwise. Each member takes its own reference to the object.
template <PropertyValueType T>
requires(T != PropertyValueType::Int64 && T != PropertyValueType::Color4) bool SaveScalarRow(GameObjectPtr object,
                                                                                             const PropertyRow& row);
template <PropertyValueType E>
requires(E != PropertyValueType::Int64) bool SaveListRow(GameObjectPtr object, const PropertyRow& row);

// The walk of the save command: every row flagged as a data-store parameter, in table order,
// through every member of its kind, results ignored. Finding the shown object by its id before
// and saving its data file after are the window's part.
void SavePropertyRows(PropertyRowOwner& owner, const GameObjectPtr& object);
} // namespace gui
