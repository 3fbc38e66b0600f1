#pragma once
// Game-object variables in the framework's XML documents, inside the element the caller entered
// for the object. Every variable is named by its key name:
//   scalars               a typed leaf (int, animation and need codes as long leaves);
//   vector, position,     an element of float leaves x, y, z / long leaves x, y, cell /
//   matrix, colour        float leaves 0x0 ... 2x2 / float leaves r, g, b;
//   colour with alpha     one unsigned long 0xAARRGGBB (channel * 255, read back as byte / 255);
//   number and bool lists an element with the long leaf "size" and the vector leaf "btag";
//   string lists          an element with "size" and one leaf per element named 0, 1, ...;
//   position lists        an element with "size" and "btag" of longs x, y, cell per position.
// The object-level savers skip data-store parameters (their values come from the ini data) and
// leave the three-float colour and position-list maps out of files, as saved games have them.
#include "base/GameObject/VariableMaps.h"

#include <cstdint>
#include <string_view>

class GameObject;
class XMLDocument;

// One value under a name in the current element. Reading keeps the value when the form is
// missing or incomplete (missing leaves are logged by the document); false then.
template <VariableMap M>
bool WriteVariableValue(XMLDocument& document, std::string_view name, const VariableValue<M>& value);
template <VariableMap M> bool ReadVariableValue(XMLDocument& document, std::string_view name, VariableValue<M>& value);

// All variables of one map. Saving stops at the first failed write (false). Loading reads only
// variables the object already has; it is false when a list element lacks a usable "size", and
// the rest of that map then keeps its values.
bool SaveVariablesOfType(VariableMap map, const GameObject& object, XMLDocument& document);
bool LoadVariablesOfType(VariableMap map, GameObject& object, XMLDocument& document);

// Whether a map's variables appear in saved files at all.
bool IsSavedVariableMap(VariableMap map);

// Lists longer than this in a file are refused as damaged rather than allocated.
constexpr std::int32_t kMaxLoadedListSize = 1 << 24;
