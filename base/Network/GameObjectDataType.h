#pragma once
// The one-byte kind codes of game-object variables in messages and recordings, and the change
// list that names variables by code and key. Codes 0 to 30 name a variable map of the object,
// 31 the object's path-finding path; codes from 32 on name nothing and are passed over.
//
// The change list on the wire: the entry count in the 16-bit form, then per entry in a plain
// stream the code as a byte and the key in the 32-bit form; in a packed stream one packed 64-bit
// unit, the code in its lowest byte (the three bytes above it are zero and ignored when read)
// and the key in its high 32 bits.
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"

#include <cstdint>
#include <vector>

class NetStream;

enum GameObjectDataType : std::uint8_t
{
    kDataBool = 0,
    kDataChar = 1,
    kDataUChar = 2,
    kDataShort = 3,
    kDataUShort = 4,
    kDataLong = 5,
    kDataULong = 6,
    kDataInt64 = 7,
    kDataFloat = 8,
    kDataDouble = 9,
    kDataAnimCode = 10,
    kDataNeedCode = 11,
    kDataVec3 = 12,
    kDataPosition = 13,
    kDataString = 14,
    kDataWString = 15,
    kDataBoolList = 16,
    kDataCharList = 17,
    kDataUCharList = 18,
    kDataShortList = 19,
    kDataUShortList = 20,
    kDataLongList = 21,
    kDataULongList = 22,
    kDataInt64List = 23,
    kDataFloatList = 24,
    kDataDoubleList = 25,
    kDataAnimCodeList = 26,
    kDataNeedCodeList = 27,
    kDataPositionList = 28,
    kDataStringList = 29,
    kDataWStringList = 30,
    kDataPath = 31,
};

// Codes below this name something.
constexpr std::uint8_t kGameObjectDataTypeCount = 32;

// The variable map of codes 0 to 30, in code order. The maps int, colour, matrix and int list
// have no code: such variables cannot be sent.
inline constexpr VariableMap kDataTypeMaps[kDataPath] = {
    VariableMap::Bool,         VariableMap::Char,       VariableMap::UChar,        VariableMap::Short,
    VariableMap::UShort,       VariableMap::Long,       VariableMap::ULong,        VariableMap::Int64,
    VariableMap::Float,        VariableMap::Double,     VariableMap::AnimCode,     VariableMap::NeedCode,
    VariableMap::Vec3,         VariableMap::Position,   VariableMap::String,       VariableMap::WString,
    VariableMap::BoolList,     VariableMap::CharList,   VariableMap::UCharList,    VariableMap::ShortList,
    VariableMap::UShortList,   VariableMap::LongList,   VariableMap::ULongList,    VariableMap::Int64List,
    VariableMap::FloatList,    VariableMap::DoubleList, VariableMap::AnimCodeList, VariableMap::NeedCodeList,
    VariableMap::PositionList, VariableMap::StringList, VariableMap::WStringList};

struct GameObjectDataChange
{
    std::uint8_t type = 0;
    KeyId key = 0;

    friend bool operator==(const GameObjectDataChange&, const GameObjectDataChange&) = default;
};

// In the sender's order of appending; a key may appear more than once and then travels as often.
using GameObjectDataChanges = std::vector<GameObjectDataChange>;

// At most NetStream::kMaxListCount entries are written (the count cannot hold more).
void WriteGameObjectDataChanges(NetStream& stream, const GameObjectDataChanges& changes);
// A count of 0, or one that cannot be read, empties the list and succeeds; a count beyond what
// the bits left can hold, or a missing entry, fails (the list is then empty).
bool ReadGameObjectDataChanges(NetStream& stream, GameObjectDataChanges& changes);
