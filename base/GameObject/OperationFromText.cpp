/*
 * Reads an operand from text and passes it to the object's own operator. The map given as template
 * argument decides at compile time both how the text is read and which of the two operators gets
 * it.
 */
#include "base/GameObject/OperationFromText.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/ValueText.h"

template <VariableMap M>
requires(AcceptsOperation(M)) bool ApplyOperationFromText(KeyId key, const std::string& text, std::uint8_t code,
                                                          GameObjectPtr object)
{
    if (!object)
    {
        return false;
    }
    if constexpr (IsListMap(M))
    {
        // A list operator takes one element, so the text is read as the element's type: for
        // LongList, "12" becomes a single Long value.
        return object->ApplyListOperator(key, FromText<ElementMap(M)>(text), code);
    }
    else
    {
        return object->ApplyOperator(key, FromText<M>(text), code);
    }
}

// The template's body is in this source file, so callers elsewhere link only against the maps
// instantiated here.
#define MENAGERIE_OPERATION_FROM_TEXT(map)                                                                             \
    template bool ApplyOperationFromText<VariableMap::map>(KeyId, const std::string&, std::uint8_t, GameObjectPtr);
MENAGERIE_OPERATION_FROM_TEXT(Float)
MENAGERIE_OPERATION_FROM_TEXT(ULong)
MENAGERIE_OPERATION_FROM_TEXT(Long)
MENAGERIE_OPERATION_FROM_TEXT(UShort)
MENAGERIE_OPERATION_FROM_TEXT(Short)
MENAGERIE_OPERATION_FROM_TEXT(Double)
MENAGERIE_OPERATION_FROM_TEXT(Char)
MENAGERIE_OPERATION_FROM_TEXT(UChar)
MENAGERIE_OPERATION_FROM_TEXT(Int64)
MENAGERIE_OPERATION_FROM_TEXT(FloatList)
MENAGERIE_OPERATION_FROM_TEXT(ULongList)
MENAGERIE_OPERATION_FROM_TEXT(LongList)
MENAGERIE_OPERATION_FROM_TEXT(UShortList)
MENAGERIE_OPERATION_FROM_TEXT(ShortList)
MENAGERIE_OPERATION_FROM_TEXT(DoubleList)
MENAGERIE_OPERATION_FROM_TEXT(CharList)
MENAGERIE_OPERATION_FROM_TEXT(UCharList)
MENAGERIE_OPERATION_FROM_TEXT(Int64List)
MENAGERIE_OPERATION_FROM_TEXT(StringList)
MENAGERIE_OPERATION_FROM_TEXT(WStringList)
#undef MENAGERIE_OPERATION_FROM_TEXT
