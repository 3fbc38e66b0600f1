/*
 * Moves the values of listed game-object variables, and the object's path, between objects and a
 * network stream, and also clears their changed flags and prints them. An entry of a change list
 * holds a type code and a key: a code below kDataPath picks a row of kHandlers, whose functions
 * are template instances for one variable map, while kDataPath itself goes to the path functions.
 * No codes or keys are written here between the values, so reader and writer must walk the same
 * list in the same order, on objects holding the same variables, or later values are read from the
 * wrong bits.
 */
#include "base/Network/GameObjectData.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/Network/NetStream.h"
#include "base/Network/NetValueText.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/collision/PathEngineStringOutputStream.h"
#include "base/utils/BitStream.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <algorithm>
#include <array>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>
#include <utility>

namespace gameobjectdata
{
// The longest path a 16-bit length can announce.
constexpr std::size_t kMaxPathBytes = std::numeric_limits<std::uint16_t>::max();

// The traits name the table as a pointer to member, so the map is chosen at compile time and only
// the key is looked up at run time. Callers must test for null, which stands for a variable the
// object lacks.
template <VariableMap M> auto* FindVariable(GameObject& object, KeyId key)
{
    return (object.Maps().*VariableTraits<M>::table).Find(key);
}

// A missing variable writes nothing, not even a placeholder; ReadValue matches this by consuming
// nothing when its object lacks the variable.
template <VariableMap M> void WriteValue(GameObject& object, KeyId key, NetStream& stream)
{
    if (const auto* variable = FindVariable<M>(object, key))
    {
        stream.Write(variable->value);
    }
}

// False only when the value is there and cannot be read; the variable keeps its value then.
template <VariableMap M> bool ReadValue(GameObject& object, KeyId key, NetStream& stream)
{
    auto* variable = FindVariable<M>(object, key);
    if (!variable)
    {
        return true;
    }
    // Reading goes into a temporary so that a read failing halfway cannot leave a partly filled
    // value in the object.
    VariableValue<M> value{};
    if (!stream.Read(value))
    {
        return false;
    }
    variable->value = std::move(value);
    // Set even when the value read equals the old one; a caller that must not see it as a change
    // has to clear the flag afterwards.
    variable->changed = true;
    return true;
}

// Touches the flag only; the value stays.
template <VariableMap M> void ClearValue(GameObject& object, KeyId key)
{
    if (auto* variable = FindVariable<M>(object, key))
    {
        variable->changed = false;
    }
}

template <VariableMap M> bool IsValueChanged(const GameObject& object, KeyId key)
{
    return object.IsChanged<M>(key);
}

// Floating values as a text stream shows them by default: six significant digits.
template <class T> std::string DefaultFloatText(T value)
{
    std::ostringstream text;
    // Fixes the decimal point whatever the global locale is. With the default precision 0.1234567f
    // gives 0.123457 and 1234567.0 gives 1.23457e+06, so the text is for reading and not for
    // restoring the value.
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

// Chars show as the character itself, numbers in decimal, lists and vectors as their texts.
inline std::string DumpText(bool value)
{
    return BoolToString(value);
}
inline std::string DumpText(std::int8_t value)
{
    // A value of 65 prints as A, and 0 still gives a string of length one, holding a zero
    // character.
    return std::string(1, static_cast<char>(value));
}
inline std::string DumpText(std::uint8_t value)
{
    return std::string(1, static_cast<char>(value));
}
inline std::string DumpText(std::int16_t value)
{
    return ShortToString(value);
}
inline std::string DumpText(std::uint16_t value)
{
    return UShortToString(value);
}
inline std::string DumpText(std::int32_t value)
{
    return LongToString(value);
}
inline std::string DumpText(std::uint32_t value)
{
    return ULongToString(value);
}
inline std::string DumpText(std::int64_t value)
{
    return Int64ToString(value);
}
inline std::string DumpText(float value)
{
    return DefaultFloatText(value);
}
inline std::string DumpText(double value)
{
    return DefaultFloatText(value);
}
inline std::string DumpText(const Vec3f& value)
{
    return Vec3ToString(value);
}
inline std::string DumpText(const PathPosition& value)
{
    return PositionToString(value);
}
inline std::string DumpText(const std::string& value)
{
    return value;
}
inline std::string DumpText(const std::wstring& value)
{
    return ToNarrow(value);
}
template <class T> std::string DumpText(const std::vector<T>& list)
{
    return ListToString(list);
}

template <VariableMap M> void DumpValue(GameObject& object, KeyId key, std::ostream& out)
{
    if (const auto* variable = FindVariable<M>(object, key))
    {
        out << KEYREGISTRY()->GetKeyName(key) << " = " << DumpText(variable->value);
    }
}

using WriteFn = void (*)(GameObject&, KeyId, NetStream&);
using ReadFn = bool (*)(GameObject&, KeyId, NetStream&);
using ClearFn = void (*)(GameObject&, KeyId);
using ChangedFn = bool (*)(const GameObject&, KeyId);
using DumpFn = void (*)(GameObject&, KeyId, std::ostream&);

// One row of functions for one type code. It lets a code known only at run time reach templates
// that need their map at compile time.
struct CodeHandlers
{
    WriteFn write;
    ReadFn read;
    ClearFn clear;
    DumpFn dump;
    ChangedFn changed;
};

template <std::size_t... I> constexpr std::array<CodeHandlers, sizeof...(I)> MakeHandlers(std::index_sequence<I...>)
{
    return {{{&WriteValue<kDataTypeMaps[I]>, &ReadValue<kDataTypeMaps[I]>, &ClearValue<kDataTypeMaps[I]>,
              &DumpValue<kDataTypeMaps[I]>, &IsValueChanged<kDataTypeMaps[I]>}...}};
}

// One entry per code 0 to 30.
constexpr auto kHandlers = MakeHandlers(std::make_index_sequence<kDataPath>());

void WritePath(GameObject& object, NetStream& stream)
{
    // Without a ground mesh the path field is left out whatever the object holds, as the
    // reader leaves it out: a length written here would put the rest of the block out of step.
    const CollisionSystemImpl* collision = COLLISIONSYSTEM();
    if (!collision->HasGroundMesh())
    {
        return;
    }
    const iMeshPath* path = GetObjectMeshPath(object);
    if (!path)
    {
        // Length 0 means no path, and ReadPath clears the receiver's path on it.
        stream.Write(std::uint16_t{0});
        return;
    }
    PathEngineStringOutputStream saved;
    collision->WritePath(path, saved);
    if (saved.bytes.size() > kMaxPathBytes)
    {
        // Its length cannot be carried; a receiver holds no path rather than a cut one.
        LogConsoleFormat(LOGSOURCE(), L"Path of game object # is # bytes, more than # can be sent; sent as no path",
                         object.GetId(), static_cast<std::uint64_t>(saved.bytes.size()),
                         static_cast<std::uint32_t>(kMaxPathBytes));
        stream.Write(std::uint16_t{0});
        return;
    }
    // The check above keeps this cast exact. Without it 70000 bytes would be announced as 4464,
    // and the reader would take the remaining path bytes for the next values.
    stream.Write(static_cast<std::uint16_t>(saved.bytes.size()));
    if (stream.bitStream && !saved.bytes.empty())
    {
        stream.bitStream->Write(saved.bytes.data(), static_cast<std::uint32_t>(saved.bytes.size()));
    }
}

// False means that the length or the bytes could not be read and the stream position is no longer
// usable for later entries. The object's path is left as it was in that case.
bool ReadPath(GameObject& object, NetStream& stream)
{
    const CollisionSystemImpl* collision = COLLISIONSYSTEM();
    if (!collision->HasGroundMesh())
    {
        return true;
    }
    std::uint16_t size = 0;
    if (!stream.Read(size))
    {
        return false;
    }
    if (size == 0)
    {
        object.ClearPath();
        return true;
    }
    // The length comes from the stream, so it is compared with what is left before anything is
    // allocated: a size of 100 needs 800 bits. The largest size needs 524280, well within 32 bits.
    if (!stream.bitStream || stream.BitsLeft() < 8 * static_cast<std::int32_t>(size))
    {
        return false;
    }
    // The mesh reads the bytes with a closing zero.
    std::string bytes(size + std::size_t{1}, '\0');
    if (!stream.bitStream->Read(bytes.data(), size))
    {
        return false;
    }
    // The size handed over counts the closing zero, so a path sent as 100 bytes is passed as 101.
    iMeshPath* path = collision->ReadPath(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // A refused path has already used up its bytes, so the stream is still in step: the null path
    // is set, the change is flagged and the entries that follow can be read.
    if (!path)
    {
        LogConsoleFormat(LOGSOURCE(), L"Path of game object # refused by the ground mesh; it has no path",
                         object.GetId());
    }
    SetObjectMeshPath(object, path);
    object.pathChanged = true;
    return true;
}

void DumpPath(GameObject& object, std::ostream& out)
{
    out << "path = ";
    const iMeshPath* path = GetObjectMeshPath(object);
    if (!path)
    {
        out << "0";
        return;
    }
    cPosition end;
    bool found = false;
    COLLISIONSYSTEM()->GetPathEnd(path, end, found);
    out << "->" << PositionToString(end);
}
} // namespace gameobjectdata

// Writes the values only, in list order. An unknown object writes nothing at all, and a type above
// kDataPath adds nothing for its entry, just as the reader skips it.
void WriteGameObjectData(NetStream& stream, std::uint32_t objectId, const GameObjectDataChanges& changes)
{
    GameObjectPtr object;
    if (!GAMEOBJECTMANAGER()->GetObject(objectId, object))
    {
        return;
    }
    // Entries beyond what the list's count carries are not sent, nor are their values.
    const std::size_t count = std::min<std::size_t>(changes.size(), NetStream::kMaxListCount);
    for (std::size_t i = 0; i < count; ++i)
    {
        const GameObjectDataChange& change = changes[i];
        if (change.type < kDataPath)
        {
            gameobjectdata::kHandlers[change.type].write(*object, change.key, stream);
        }
        else if (change.type == kDataPath)
        {
            gameobjectdata::WritePath(*object, stream);
        }
    }
}

// Applies entries as it goes and does not roll back: if entry 2 fails, entries 0 and 1 keep their
// new values and flags.
bool ReadGameObjectData(std::uint32_t objectId, const GameObjectDataChanges& changes, NetStream& stream)
{
    GameObjectPtr object;
    if (!GAMEOBJECTMANAGER()->GetObject(objectId, object))
    {
        LogConsoleFormat(LOGSOURCE(), L"Game object data for object # dropped: there is no such object", objectId);
        return false;
    }
    for (std::size_t i = 0; i < changes.size(); ++i)
    {
        const GameObjectDataChange& change = changes[i];
        bool ok = true;
        if (change.type < kDataPath)
        {
            ok = gameobjectdata::kHandlers[change.type].read(*object, change.key, stream);
        }
        else if (change.type == kDataPath)
        {
            ok = gameobjectdata::ReadPath(*object, stream);
        }
        // Nothing marks where the next value starts, so reading cannot resume after a failed
        // entry.
        if (!ok)
        {
            LogConsoleFormat(LOGSOURCE(),
                             L"Game object data for object # cut short: entry # (type #, key #) cannot be read",
                             objectId, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(change.type),
                             KEYREGISTRY()->GetKeyName(change.key));
            return false;
        }
    }
    return true;
}

// Unlike ClearVariableDataChanged, this also resets the path's flag when the list has a path
// entry.
void ClearGameObjectDataChanged(std::uint32_t objectId, const GameObjectDataChanges& changes)
{
    GameObjectPtr object;
    if (!GAMEOBJECTMANAGER()->GetObject(objectId, object))
    {
        return;
    }
    for (const GameObjectDataChange& change : changes)
    {
        if (change.type < kDataPath)
        {
            gameobjectdata::kHandlers[change.type].clear(*object, change.key);
        }
        else if (change.type == kDataPath)
        {
            object->pathChanged = false;
        }
    }
}

// The range test comes first because the code indexes kHandlers. A path entry therefore gives
// false here even while pathChanged is set; callers must look at that flag themselves.
bool IsVariableDataChanged(const GameObject& object, const GameObjectDataChange& change)
{
    return change.type < kDataPath && gameobjectdata::kHandlers[change.type].changed(object, change.key);
}

// Path entries and unknown types are ignored, so pathChanged keeps its state.
void ClearVariableDataChanged(GameObject& object, const GameObjectDataChange& change)
{
    if (change.type < kDataPath)
    {
        gameobjectdata::kHandlers[change.type].clear(object, change.key);
    }
}

// Prints what the object holds now, not what was sent. An entry whose variable is missing prints
// no text but still takes its line.
void DumpGameObjectData(std::uint32_t objectId, const GameObjectDataChanges& changes, std::ostream& out)
{
    GameObjectPtr object;
    if (!GAMEOBJECTMANAGER()->GetObject(objectId, object))
    {
        out << "Could not get object with id: " << objectId;
        return;
    }
    if (changes.empty())
    {
        out << "NO Gameobject data added! Please check sending!";
        return;
    }
    out << "\n[" << objectId << "] " << ToNarrow(object->GetFolder()) << '\\' << ToNarrow(object->GetName()) << '\n';
    for (std::size_t i = 0; i < changes.size(); ++i)
    {
        const GameObjectDataChange& change = changes[i];
        if (change.type < kDataPath)
        {
            gameobjectdata::kHandlers[change.type].dump(*object, change.key, out);
        }
        else if (change.type == kDataPath)
        {
            gameobjectdata::DumpPath(*object, out);
        }
        else
        {
            out << "Object doesn't have data (" << KEYREGISTRY()->GetKeyName(change.key) << ") or invalid datatype ("
                << static_cast<char>(change.type) << ")";
        }
        // Line breaks go between entries only, so the caller decides what follows the last one.
        if (i + 1 < changes.size())
        {
            out << '\n';
        }
    }
}
