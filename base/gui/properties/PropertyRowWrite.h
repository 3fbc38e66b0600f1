#pragma once
// The game-object writers: the text of the row the user just edited goes back into the live
// object's variable, read in the row type's form. They set no changed flag, send no event, leave
// the row's text as typed and never touch the data store. A member acts only on a current row of
// its own type and kind, and only when the object has the variable.
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/properties/PropertyRow.h"

namespace gui
{
// True when it wrote. Each member takes its own reference to the object.
template <PropertyValueType T> bool WriteScalarRow(GameObjectPtr object, PropertyRowOwner& owner);
// Empties the list and appends one element per piece of the text (PropertyListText.h).
template <PropertyValueType E> bool WriteListRow(GameObjectPtr object, PropertyRowOwner& owner);

// The write-back of the current row into the shown object (null: nothing): every member of the
// row's kind in the fixed order, results ignored. Finding the shown object by its id is the
// window's part.
void WriteCurrentPropertyRow(PropertyRowOwner& owner, const GameObjectPtr& object);
} // namespace gui
