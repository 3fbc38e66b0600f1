/*
 * Reads the text of flagged property rows as typed values and files them in the data store.
 * SavePropertyRows walks the owner's rows and offers each flagged one to a fixed series of typed
 * functions; the row's type tag and list flag pick the one that acts, if there is one, while the
 * others return false before touching the store. The object supplies only its name and folder, as
 * the address of the entry. The template bodies are here, so the explicit instantiations at the
 * end give other source files symbols to link against.
 */
#include "base/gui/properties/PropertyRowSave.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/ValueText.h"
#include "base/data/DataImpl.h"
#include "base/gui/properties/PropertyListText.h"

namespace gui
{
template <PropertyValueType T>
requires(T != PropertyValueType::Int64 && T != PropertyValueType::Color4) bool SaveScalarRow(GameObjectPtr object,
                                                                                             const PropertyRow& row)
{
    // The parser and the store call both take kMap as a template argument, so the text is read as
    // the very type it is stored as.
    constexpr VariableMap kMap = ScalarMapOf(T);
    // Null is tested first because the object's name and folder are read below. A Float row with
    // isList false passes only for T = Float; SaveScalarRow<Long> stops at the type test.
    if (!object || row.valueType != T || row.isList)
    {
        return false;
    }
    const std::string& name = KEYREGISTRY()->GetKeyName(row.key);
    return DATA()->SetParameter<kMap>(FromWString<kMap>(row.text), name, object->GetName(), object->GetFolder());
}

// The list twin: E is the element type and ListMapOf turns it into the map for whole lists, so one
// call hands over the complete list.
template <PropertyValueType E>
requires(E != PropertyValueType::Int64) bool SaveListRow(GameObjectPtr object, const PropertyRow& row)
{
    constexpr VariableMap kList = ListMapOf(E);
    if (!object || row.valueType != E || !row.isList)
    {
        return false;
    }
    const std::string& name = KEYREGISTRY()->GetKeyName(row.key);
    return DATA()->SetParameter<kList>(ReadListText<kList>(row.text), name, object->GetName(), object->GetFolder());
}

void SavePropertyRows(PropertyRowOwner& owner, const GameObjectPtr& object)
{
    using T = PropertyValueType;
    if (!object)
    {
        return;
    }
    // The parameter name comes from row.key through the registry, not from the table's own key.
    for (const auto& [name, row] : owner.PropertyRows())
    {
        if (!row.isDataStoreParameter)
        {
            continue;
        }
        if (row.isList)
        {
            // For a Bool list fourteen of these calls return false and SaveListRow<Bool> stores. A
            // list row of a type not named here, such as Int64, matches none and is passed over
            // silently.
            SaveListRow<T::Long>(object, row);
            SaveListRow<T::Short>(object, row);
            SaveListRow<T::Char>(object, row);
            SaveListRow<T::ULong>(object, row);
            SaveListRow<T::UShort>(object, row);
            SaveListRow<T::UChar>(object, row);
            SaveListRow<T::Float>(object, row);
            SaveListRow<T::Double>(object, row);
            SaveListRow<T::String>(object, row);
            SaveListRow<T::WString>(object, row);
            SaveListRow<T::Bool>(object, row);
            SaveListRow<T::Int>(object, row);
            SaveListRow<T::AnimCode>(object, row);
            SaveListRow<T::NeedCode>(object, row);
            SaveListRow<T::Position>(object, row);
            continue;
        }
        // An Int64 or Color4 row finds no match here and the walk goes on without storing it.
        SaveScalarRow<T::Long>(object, row);
        SaveScalarRow<T::Short>(object, row);
        SaveScalarRow<T::Char>(object, row);
        SaveScalarRow<T::ULong>(object, row);
        SaveScalarRow<T::UShort>(object, row);
        SaveScalarRow<T::UChar>(object, row);
        SaveScalarRow<T::Float>(object, row);
        SaveScalarRow<T::Double>(object, row);
        SaveScalarRow<T::String>(object, row);
        SaveScalarRow<T::WString>(object, row);
        SaveScalarRow<T::Bool>(object, row);
        SaveScalarRow<T::Vec3Float>(object, row);
        SaveScalarRow<T::Int>(object, row);
        SaveScalarRow<T::AnimCode>(object, row);
        SaveScalarRow<T::NeedCode>(object, row);
        SaveScalarRow<T::Position>(object, row);
        SaveScalarRow<T::Color3>(object, row);
    }
}

#define MENAGERIE_SAVE_SCALAR(type)                                                                                    \
    template bool SaveScalarRow<PropertyValueType::type>(GameObjectPtr, const PropertyRow&);
#define MENAGERIE_SAVE_LIST(type) template bool SaveListRow<PropertyValueType::type>(GameObjectPtr, const PropertyRow&);
MENAGERIE_SAVE_SCALAR(Long)
MENAGERIE_SAVE_SCALAR(Short)
MENAGERIE_SAVE_SCALAR(Char)
MENAGERIE_SAVE_SCALAR(ULong)
MENAGERIE_SAVE_SCALAR(UShort)
MENAGERIE_SAVE_SCALAR(UChar)
MENAGERIE_SAVE_SCALAR(Float)
MENAGERIE_SAVE_SCALAR(Double)
MENAGERIE_SAVE_SCALAR(String)
MENAGERIE_SAVE_SCALAR(WString)
MENAGERIE_SAVE_SCALAR(Bool)
MENAGERIE_SAVE_SCALAR(Vec3Float)
MENAGERIE_SAVE_SCALAR(Int)
MENAGERIE_SAVE_SCALAR(AnimCode)
MENAGERIE_SAVE_SCALAR(NeedCode)
MENAGERIE_SAVE_SCALAR(Position)
MENAGERIE_SAVE_SCALAR(Color3)
MENAGERIE_SAVE_LIST(Long)
MENAGERIE_SAVE_LIST(Short)
MENAGERIE_SAVE_LIST(Char)
MENAGERIE_SAVE_LIST(ULong)
MENAGERIE_SAVE_LIST(UShort)
MENAGERIE_SAVE_LIST(UChar)
MENAGERIE_SAVE_LIST(Float)
MENAGERIE_SAVE_LIST(Double)
MENAGERIE_SAVE_LIST(String)
MENAGERIE_SAVE_LIST(WString)
MENAGERIE_SAVE_LIST(Bool)
MENAGERIE_SAVE_LIST(Int)
MENAGERIE_SAVE_LIST(AnimCode)
MENAGERIE_SAVE_LIST(NeedCode)
MENAGERIE_SAVE_LIST(Position)
#undef MENAGERIE_SAVE_SCALAR
#undef MENAGERIE_SAVE_LIST
} // namespace gui
