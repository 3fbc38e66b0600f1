#pragma once
// Quest data names a game-object variable by its key name, its data-type name and a value text.
// These helpers turn the data-type name into the variable map (the names VariableTypeName gives,
// compared exactly) and assign, operate on or compare the variable of that map with the value
// text read by the map's own reader (FromText: a text without a number reads as the type's zero).
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class GameObject;

// The single-value maps a value can be assigned to: float, ulong, bool, long, ushort, short,
// double, char, uchar, __int64, string, wstring. Any other name (another letter case too): none.
std::optional<VariableMap> AssignableMapOf(const std::string& dataType);
// The maps an operator accepts: the nine numeric single values and the eleven lists of numbers
// and texts ("class STDvector<__int64>" for the 64-bit list).
std::optional<VariableMap> OperableMapOf(const std::string& dataType);
// The maps a comparison reads: the assignable ones without "wstring".
std::optional<VariableMap> ComparableMapOf(const std::string& dataType);

// Stores the value text, read as the map's type, in the object's variable of the key; nothing
// when the object has no such variable (none is created, nothing is logged) or the map is not
// assignable. The handle is the call's own reference.
template <VariableMap M> void SetObjectVariableFromText(KeyId key, const std::string& text, GameObjectPtr object);
void SetObjectVariableFromText(VariableMap map, KeyId key, const std::string& text, GameObjectPtr object);
// The same for many objects: the text is read once, here; an empty function for a map that is not
// assignable.
using VariableAssignment = std::function<void(GameObject& object, KeyId key)>;
VariableAssignment MakeVariableAssignment(VariableMap map, const std::string& text);

// ApplyOperationFromText for a map chosen at run time; false for a map no operator accepts.
bool ApplyOperationFromText(VariableMap map, KeyId key, const std::string& text, std::uint8_t code,
                            GameObjectPtr object);

// A test of whether an object's variable of a key, on the left, compares with the value text as
// the comparison code asks (1 <, 2 <=, 3 ==, 4 >=, 5 >): false without the variable and for any
// other code. Floating values compare as IEEE numbers (NaN passes nothing), texts byte for byte.
// The text is read once, here; an empty function for a map that is not comparable.
using VariableComparison = std::function<bool(GameObject& object, KeyId key)>;
VariableComparison MakeVariableComparison(VariableMap map, const std::string& text, std::int32_t code);
