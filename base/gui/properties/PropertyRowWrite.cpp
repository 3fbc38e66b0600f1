/*
 * Parses the text of the owner's current row and assigns the result to the matching variable
 * inside a live object. WriteCurrentPropertyRow uses the row only to choose between the
 * single-value and the list series; each typed function then asks the owner for the current row
 * again and checks it for itself, so it can also be called alone. Within a series the type tag
 * lets at most one function write.
 */
#include "base/gui/properties/PropertyRowWrite.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/ValueText.h"
#include "base/gui/properties/PropertyListText.h"

namespace gui
{
template <PropertyValueType T> bool WriteScalarRow(GameObjectPtr object, PropertyRowOwner& owner)
{
    constexpr VariableMap kMap = ScalarMapOf(T);
    const PropertyRow* row = owner.CurrentPropertyRow();
    if (!object || !row || row->valueType != T || row->isList)
    {
        return false;
    }
    // Starts false and is set through GetVariable. It is tested before the pointer is followed, so
    // an object without the variable is left as it was.
    bool found = false;
    // The pointer leads into the object's own storage, so the assignment below changes the live
    // variable directly.
    VariableValue<kMap>* value = object->GetVariable<kMap>(row->key, &found);
    if (!found)
    {
        return false;
    }
    *value = FromWString<kMap>(row->text);
    return true;
}

template <PropertyValueType E> bool WriteListRow(GameObjectPtr object, PropertyRowOwner& owner)
{
    constexpr VariableMap kList = ListMapOf(E);
    // VariableMap::Count is the mark for a type without a list form. Instantiating the template
    // for such a type stops the build here instead of asking the object for a map that does not
    // exist.
    static_assert(kList != VariableMap::Count, "the type has no list map");
    const PropertyRow* row = owner.CurrentPropertyRow();
    // The kind test is the reverse of the one in WriteScalarRow: a Float row with isList true is
    // refused there and accepted here for E = Float.
    if (!object || !row || row->valueType != E || !row->isList)
    {
        return false;
    }
    bool found = false;
    VariableValue<kList>* list = object->GetVariable<kList>(row->key, &found);
    if (!found)
    {
        return false;
    }
    *list = ReadListText<kList>(row->text);
    return true;
}

#define MENAGERIE_WRITE_SCALAR(type)                                                                                   \
    template bool WriteScalarRow<PropertyValueType::type>(GameObjectPtr, PropertyRowOwner&);
#define MENAGERIE_WRITE_LIST(type)                                                                                     \
    template bool WriteListRow<PropertyValueType::type>(GameObjectPtr, PropertyRowOwner&);
// These lists drive only the instantiations. The calls in WriteCurrentPropertyRow are written out
// by hand, so a type added to a list also needs its call there before the row editor can write it.
MENAGERIE_PROPERTY_SCALAR_TYPES(MENAGERIE_WRITE_SCALAR)
MENAGERIE_PROPERTY_LIST_TYPES(MENAGERIE_WRITE_LIST)
#undef MENAGERIE_WRITE_SCALAR
#undef MENAGERIE_WRITE_LIST

void WriteCurrentPropertyRow(PropertyRowOwner& owner, const GameObjectPtr& object)
{
    using T = PropertyValueType;
    const PropertyRow* row = owner.CurrentPropertyRow();
    if (!object || !row)
    {
        return;
    }
    if (!row->isList)
    {
        WriteScalarRow<T::Long>(object, owner);
        WriteScalarRow<T::Short>(object, owner);
        WriteScalarRow<T::Char>(object, owner);
        WriteScalarRow<T::ULong>(object, owner);
        WriteScalarRow<T::UShort>(object, owner);
        WriteScalarRow<T::UChar>(object, owner);
        WriteScalarRow<T::Float>(object, owner);
        WriteScalarRow<T::Double>(object, owner);
        WriteScalarRow<T::String>(object, owner);
        WriteScalarRow<T::WString>(object, owner);
        WriteScalarRow<T::Bool>(object, owner);
        WriteScalarRow<T::Int64>(object, owner);
        WriteScalarRow<T::Vec3Float>(object, owner);
        WriteScalarRow<T::Int>(object, owner);
        WriteScalarRow<T::AnimCode>(object, owner);
        WriteScalarRow<T::NeedCode>(object, owner);
        WriteScalarRow<T::Position>(object, owner);
        WriteScalarRow<T::Color3>(object, owner);
        WriteScalarRow<T::Color4>(object, owner);
        return;
    }
    // There are no calls for lists of Vec3Float, Color3 or Color4; a row tagged that way is
    // refused by all sixteen and the object stays unchanged.
    WriteListRow<T::Long>(object, owner);
    WriteListRow<T::Short>(object, owner);
    WriteListRow<T::Char>(object, owner);
    WriteListRow<T::ULong>(object, owner);
    WriteListRow<T::UShort>(object, owner);
    WriteListRow<T::UChar>(object, owner);
    WriteListRow<T::Float>(object, owner);
    WriteListRow<T::Double>(object, owner);
    WriteListRow<T::String>(object, owner);
    WriteListRow<T::WString>(object, owner);
    WriteListRow<T::Bool>(object, owner);
    WriteListRow<T::Int64>(object, owner);
    WriteListRow<T::Int>(object, owner);
    WriteListRow<T::AnimCode>(object, owner);
    WriteListRow<T::NeedCode>(object, owner);
    WriteListRow<T::Position>(object, owner);
}
} // namespace gui
