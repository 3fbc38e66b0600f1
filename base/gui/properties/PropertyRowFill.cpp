/*
 * Rebuilds the property editor's rows from a game object's variables. FillPropertyRows empties the
 * owner's table, then runs one filler per value type, single values before lists. Each filler
 * walks one typed map, gets its row from RowOfKey and writes the value's text and type into it.
 * The fillers share nothing but that table, which is keyed by name, so their order decides what a
 * name used in two maps shows.
 */
#include "base/gui/properties/PropertyRowFill.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/ValueText.h"
#include "base/data/DataImpl.h"
#include "base/utils/StringConvert.h"

namespace gui
{
namespace property_row_fill
{
// Steps every filler shares: the row of the key's name, its key and data-store flag.
PropertyRow& RowOfKey(PropertyRowTable& rows, KeyId key)
{
    const std::string& name = KEYREGISTRY()->GetKeyName(key);
    // Indexing inserts a default row for a new name but returns the existing one for a name
    // already met, so the row may hold another filler's values. That is why the fillers set every
    // remaining field themselves, even those that equal the defaults.
    PropertyRow& row = rows[ToWide(name)];
    row.key = key;
    row.isDataStoreParameter = DATA()->HasParameterType(name);
    return row;
}
} // namespace property_row_fill

template <PropertyValueType T> void FillRowsFromVariables(PropertyRowOwner& owner, GameObjectPtr object)
{
    if (!object)
    {
        return;
    }
    // Chosen at compile time. For most types the enum's number is the map's number, Short being 1
    // in both; Position is 18 in the enum but has map 19, which ScalarMapOf handles.
    constexpr VariableMap kMap = ScalarMapOf(T);
    PropertyRowTable& rows = owner.PropertyRows();
    (object->Maps().*VariableTraits<kMap>::table)
        .ForEach(
            [&rows](KeyId key, const Variable<VariableValue<kMap>>& variable)
            {
                PropertyRow& row = property_row_fill::RowOfKey(rows, key);
                row.text = ToWString<kMap>(variable.value);
                row.isList = false;
                row.valueType = T;
                row.edited = false;
            });
}

template <PropertyValueType E> void FillRowsFromListVariables(PropertyRowOwner& owner, GameObjectPtr object)
{
    if (!object)
    {
        return;
    }
    constexpr VariableMap kList = ListMapOf(E);
    constexpr VariableMap kElement = ScalarMapOf(E);
    // Vec3Float, Color3 and Color4 get Count from ListMapOf, so asking for their list filler stops
    // the build here.
    static_assert(kList != VariableMap::Count, "the type has no list map");
    PropertyRowTable& rows = owner.PropertyRows();
    (object->Maps().*VariableTraits<kList>::table)
        .ForEach(
            [&rows](KeyId key, const Variable<VariableValue<kList>>& variable)
            {
                PropertyRow& row = property_row_fill::RowOfKey(rows, key);
                row.isList = true;
                row.valueType = E;
                row.edited = false;
                // The loop below only appends. If a single value "5" had already filled this row,
                // a list of 1 and 2 would otherwise read "51,2".
                row.text.clear();
                bool first = true;
                for (const auto& element : variable.value)
                {
                    // The comma goes before each element but the first, so 1, 2, 3 gives "1,2,3"
                    // with none at the end, and an empty list leaves the text empty. ReadListText
                    // cuts at the same comma.
                    if (!first)
                    {
                        row.text += L',';
                    }
                    first = false;
                    row.text += ToWString<kElement>(element);
                }
            });
}

// The filler bodies exist only in this source file, so each member other files may call has to be
// instantiated here. The type lists come from PropertyRow.h; a type added there gets its member
// here, but FillPropertyRows below needs its call added by hand.
#define MENAGERIE_FILL_SCALAR(type)                                                                                    \
    template void FillRowsFromVariables<PropertyValueType::type>(PropertyRowOwner&, GameObjectPtr);
#define MENAGERIE_FILL_LIST(type)                                                                                      \
    template void FillRowsFromListVariables<PropertyValueType::type>(PropertyRowOwner&, GameObjectPtr);
MENAGERIE_PROPERTY_SCALAR_TYPES(MENAGERIE_FILL_SCALAR)
MENAGERIE_PROPERTY_LIST_TYPES(MENAGERIE_FILL_LIST)
#undef MENAGERIE_FILL_SCALAR
#undef MENAGERIE_FILL_LIST

void FillPropertyRows(PropertyRowOwner& owner, const GameObjectPtr& object)
{
    using T = PropertyValueType;
    // Destroys all rows, so a PropertyRow pointer or reference taken before this call must not be
    // used after it. With a null object the table simply stays empty.
    owner.PropertyRows().clear();
    // The order of these calls is part of the result: a name held by both the Long and the String
    // map ends up as a String row.
    FillRowsFromVariables<T::Long>(owner, object);
    FillRowsFromVariables<T::Short>(owner, object);
    FillRowsFromVariables<T::Char>(owner, object);
    FillRowsFromVariables<T::ULong>(owner, object);
    FillRowsFromVariables<T::UShort>(owner, object);
    FillRowsFromVariables<T::UChar>(owner, object);
    FillRowsFromVariables<T::Float>(owner, object);
    FillRowsFromVariables<T::Double>(owner, object);
    FillRowsFromVariables<T::String>(owner, object);
    FillRowsFromVariables<T::WString>(owner, object);
    FillRowsFromVariables<T::Bool>(owner, object);
    FillRowsFromVariables<T::Int64>(owner, object);
    FillRowsFromVariables<T::Vec3Float>(owner, object);
    FillRowsFromVariables<T::Int>(owner, object);
    FillRowsFromVariables<T::AnimCode>(owner, object);
    FillRowsFromVariables<T::NeedCode>(owner, object);
    FillRowsFromVariables<T::Color3>(owner, object);
    FillRowsFromVariables<T::Color4>(owner, object);
    FillRowsFromVariables<T::Position>(owner, object);
    // Lists come after all single values, so a list takes the row from a single value of the same
    // name.
    FillRowsFromListVariables<T::Long>(owner, object);
    FillRowsFromListVariables<T::Short>(owner, object);
    FillRowsFromListVariables<T::Char>(owner, object);
    FillRowsFromListVariables<T::ULong>(owner, object);
    FillRowsFromListVariables<T::UShort>(owner, object);
    FillRowsFromListVariables<T::UChar>(owner, object);
    FillRowsFromListVariables<T::Float>(owner, object);
    FillRowsFromListVariables<T::Double>(owner, object);
    FillRowsFromListVariables<T::String>(owner, object);
    FillRowsFromListVariables<T::WString>(owner, object);
    FillRowsFromListVariables<T::Bool>(owner, object);
    FillRowsFromListVariables<T::Int64>(owner, object);
    FillRowsFromListVariables<T::Int>(owner, object);
    FillRowsFromListVariables<T::AnimCode>(owner, object);
    FillRowsFromListVariables<T::NeedCode>(owner, object);
    FillRowsFromListVariables<T::Position>(owner, object);
}
} // namespace gui
