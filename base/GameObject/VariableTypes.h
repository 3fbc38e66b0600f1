/*
 * Keeps one list that pairs each variable map with its C++ value type, and turns that list into
 * the map numbers. The list is a macro taking another macro X, so an including file can expand it
 * with its own X and get code or tables in the same order. Here it yields the enum VariableMap,
 * whose closing Count gives kVariableMapCount, the size of tables indexed by map. A map's place in
 * the list is thus its number, and tables written by hand, such as the type names, must follow it
 * entry by entry.
 */
#pragma once
// The value types of game-object variables, one per variable map, in map order: the engine's
// math types and the path-finding layer's mesh position.
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "platform/pathfinding/PathPosition.h"

#include <cstdint>
#include <string>
#include <vector>

using Vec3f = NiPoint3;
using Color3f = NiColor;
using Color4f = NiColorA;
using Matrix3f = Matrix3x3;
// Cell -1 means not on the mesh.
using PathPosition = cPosition;

// Codes of the AI's animation and need tables.
using AnimCode = std::int32_t;
using NeedCode = std::int32_t;

// X(word, value type) for the 36 maps in map order: 20 single values, then 16 lists. The word
// names the accessors (LongAt, GetULong, AddFloatList, ...).
#define MENAGERIE_VARIABLE_MAPS(X)                                                                                     \
    X(Long, std::int32_t)                                                                                              \
    X(Short, std::int16_t)                                                                                             \
    X(Char, std::int8_t)                                                                                               \
    X(ULong, std::uint32_t)                                                                                            \
    X(UShort, std::uint16_t)                                                                                           \
    X(UChar, std::uint8_t)                                                                                             \
    X(Float, float)                                                                                                    \
    X(Double, double)                                                                                                  \
    X(String, std::string)                                                                                             \
    X(WString, std::wstring)                                                                                           \
    X(Bool, bool)                                                                                                      \
    X(Int64, std::int64_t)                                                                                             \
    X(Vec3, Vec3f)                                                                                                     \
    X(Int, std::int32_t)                                                                                               \
    X(AnimCode, AnimCode)                                                                                              \
    X(NeedCode, NeedCode)                                                                                              \
    X(Color3, Color3f)                                                                                                 \
    X(Color4, Color4f)                                                                                                 \
    X(Matrix, Matrix3f)                                                                                                \
    X(Position, PathPosition)                                                                                          \
    X(LongList, std::vector<std::int32_t>)                                                                             \
    X(ShortList, std::vector<std::int16_t>)                                                                            \
    X(CharList, std::vector<std::int8_t>)                                                                              \
    X(ULongList, std::vector<std::uint32_t>)                                                                           \
    X(UShortList, std::vector<std::uint16_t>)                                                                          \
    X(UCharList, std::vector<std::uint8_t>)                                                                            \
    X(FloatList, std::vector<float>)                                                                                   \
    X(DoubleList, std::vector<double>)                                                                                 \
    X(StringList, std::vector<std::string>)                                                                            \
    X(WStringList, std::vector<std::wstring>)                                                                          \
    X(BoolList, std::vector<bool>)                                                                                     \
    X(Int64List, std::vector<std::int64_t>)                                                                            \
    X(IntList, std::vector<std::int32_t>)                                                                              \
    X(AnimCodeList, std::vector<AnimCode>)                                                                             \
    X(NeedCodeList, std::vector<NeedCode>)                                                                             \
    X(PositionList, std::vector<PathPosition>)

// Enumerators number from 0 in list order: Long is 0, Position 19, LongList 20 and PositionList
// 35, which leaves 36 for Count. Code must carry the map and not only the value type, because
// Long, Int, AnimCode and NeedCode all store std::int32_t, and their lists share one vector type;
// the type alone cannot tell them apart. The enum is scoped, so VariableMap::AnimCode and the
// alias AnimCode do not clash.
enum class VariableMap : int
{
// Keeps the word and drops the value type; the comma it adds after every word is what lets Count
// follow as the last enumerator.
#define MENAGERIE_VARIABLE_ENUM(word, type) word,
    MENAGERIE_VARIABLE_MAPS(MENAGERIE_VARIABLE_ENUM)
#undef MENAGERIE_VARIABLE_ENUM
        Count
};

// Count itself is no map: valid numbers run from 0 to kVariableMapCount - 1, and a number from
// outside needs that check before it indexes a table.
constexpr int kVariableMapCount = static_cast<int>(VariableMap::Count);
// Stops the build when the list grows or shrinks, the moment to bring tables in map order along.
// It sees only the number: two swapped entries still make 36, and a name table with too few
// strings would compile with null pointers at its end.
static_assert(kVariableMapCount == 36);
