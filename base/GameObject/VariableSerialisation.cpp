/*
 * Saves and restores the variables of one map of a game object as named XML leaves and elements.
 * The public calls take the map as a run-time value, check it and jump through a table holding one
 * function per map; that function walks the object's variables and converts them with the form of
 * their type. Loading also walks the object's variables, not the document, so a variable must
 * exist before its saved value can reach it. The writing and reading halves must mirror each other
 * in leaf names, types and item order.
 */
#include "base/GameObject/VariableSerialisation.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace
{
// Three outcomes, because LoadMap goes on after Missing but stops after Broken. ReadVariableValue
// folds both into false.
enum class ReadResult
{
    Read,
    Missing, // the form is not there: the variable keeps its value, the map goes on
    Broken,  // the form is incomplete: the variable keeps its value, the map stops
};

// The leaf type of a map whose value fits a single leaf. None is no error: it sends the reader and
// the writer on to their branches for compound values and lists. Both sides take the type from
// here, so changing an entry changes what is written and what is expected back.
template <VariableMap M> constexpr XMLType ScalarType()
{
    switch (M)
    {
    case VariableMap::Long:
    case VariableMap::Int:
    case VariableMap::AnimCode:
    case VariableMap::NeedCode:
        return XMLType::Long;
    case VariableMap::Short:
        return XMLType::Short;
    case VariableMap::Char:
        return XMLType::Char;
    case VariableMap::ULong:
        return XMLType::ULong;
    case VariableMap::UShort:
        return XMLType::UShort;
    case VariableMap::UChar:
        return XMLType::UChar;
    case VariableMap::Float:
        return XMLType::Float;
    case VariableMap::Double:
        return XMLType::Double;
    case VariableMap::String:
        return XMLType::String;
    case VariableMap::WString:
        return XMLType::WString;
    case VariableMap::Bool:
        return XMLType::Bool;
    case VariableMap::Int64:
        return XMLType::Int64;
    default:
        return XMLType::None;
    }
}

// Int, AnimCode and NeedCode lists use XMLType::Int, while their single values use Long above, so
// one table cannot be derived from the other. The string and position lists yield None because
// they have branches of their own.
template <VariableMap M> constexpr XMLType ListElementType()
{
    switch (M)
    {
    case VariableMap::LongList:
        return XMLType::Long;
    case VariableMap::ShortList:
        return XMLType::Short;
    case VariableMap::CharList:
        return XMLType::Char;
    case VariableMap::ULongList:
        return XMLType::ULong;
    case VariableMap::UShortList:
        return XMLType::UShort;
    case VariableMap::UCharList:
        return XMLType::UChar;
    case VariableMap::FloatList:
        return XMLType::Float;
    case VariableMap::DoubleList:
        return XMLType::Double;
    case VariableMap::BoolList:
        return XMLType::Bool;
    case VariableMap::Int64List:
        return XMLType::Int64;
    case VariableMap::IntList:
    case VariableMap::AnimCodeList:
    case VariableMap::NeedCodeList:
        return XMLType::Int;
    default:
        return XMLType::None;
    }
}

// Written without asking the data store: their names never come from ini data.
constexpr bool WrittenWithoutParameterTest(VariableMap map)
{
    return map == VariableMap::Int || map == VariableMap::AnimCode || map == VariableMap::NeedCode ||
           map == VariableMap::Color4;
}

// Leaf names by row and column: "1x2" holds m[1][2]. Writer and reader share this table, so the
// names cannot drift apart.
const char* const kMatrixLeaves[3][3] = {{"0x0", "0x1", "0x2"}, {"1x0", "1x1", "1x2"}, {"2x0", "2x1", "2x2"}};

std::uint32_t ChannelByte(float channel)
{
    const float scaled = channel * 255.0f;
    // Converting a float that does not fit an int32 is undefined in C++, so NaN, infinities and
    // magnitudes from 2^31 up become 0 before the cast.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 2147483648.0f)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) & 0xFFu;
}

// The way back from ChannelByte; the factor is about 1/255. Truncation loses the fraction, so a
// channel saved as 0.5 returns as 127 / 255, about 0.498.
float ByteChannel(std::uint32_t packed, int shift)
{
    return static_cast<float>((packed >> shift) & 0xFFu) * 0.003921569f;
}

// The leaves are written by a callback so that its early returns cannot skip Leave(): once Enter()
// succeeds, the document is back at the parent whether or not the leaves were written. Leaves
// written before a failure are not taken back.
template <class Write> bool WriteElement(XMLDocument& document, std::string_view name, Write write)
{
    if (!document.Enter(name))
    {
        return false;
    }
    const bool ok = write();
    document.Leave();
    return ok;
}

// Reads the leaves into a copy, so a broken element changes nothing.
template <class T, class Read> ReadResult ReadElement(XMLDocument& document, std::string_view name, T& value, Read read)
{
    if (!document.Enter(name))
    {
        return ReadResult::Missing;
    }
    T copy = value;
    const bool ok = read(copy);
    // Left before the result is looked at, so the caller goes on from the same place after a
    // broken element as after a complete one.
    document.Leave();
    if (!ok)
    {
        return ReadResult::Broken;
    }
    value = std::move(copy);
    return ReadResult::Read;
}

// Enters a list element and reads its size; Broken leaves the element again.
ReadResult EnterList(XMLDocument& document, std::string_view name, std::int32_t& size)
{
    if (!document.Enter(name, true))
    {
        return ReadResult::Missing;
    }
    if (!document.GetLong("size", size))
    {
        document.Leave();
        return ReadResult::Broken;
    }
    // Checked before any caller resizes its list: a size of -1 cast to std::size_t would ask for
    // the largest possible list.
    if (size < 0 || size > kMaxLoadedListSize)
    {
        // A console line: an error line would end the game over a damaged saved game.
        LogConsoleFormat(LOGSOURCE(), L"list # has the impossible size #; it keeps its values", std::string(name),
                         size);
        document.Leave();
        return ReadResult::Broken;
    }
    // Only on this path does the element stay entered, so the caller must call Leave() after its
    // items. After Missing or Broken it must not.
    return ReadResult::Read;
}

// The branch is chosen at compile time from the map alone. Whatever the type, the value is
// untouched unless the result is Read. For lists Read promises less than for compounds: the size
// was valid, but single items may still not have been read.
template <VariableMap M> ReadResult ReadValue(XMLDocument& document, std::string_view name, VariableValue<M>& value)
{
    using Value = VariableValue<M>;
    constexpr XMLType scalar = ScalarType<M>();
    constexpr XMLType element = ListElementType<M>();
    if constexpr (scalar != XMLType::None)
    {
        // Read into a variable of the leaf's own type and cast afterwards, since the two can
        // differ (an AnimCode is stored as Long) and a failed Get must not disturb the value.
        XMLValueOf<scalar> read{};
        if (!document.Get<scalar>(name, read))
        {
            return ReadResult::Missing;
        }
        value = static_cast<Value>(read);
        return ReadResult::Read;
    }
    else if constexpr (M == VariableMap::Vec3)
    {
        return ReadElement(document, name, value,
                           [&](Vec3f& v) {
                               // Stops at the first leaf that does not read. With x and y present
                               // but z absent, the new x and y go only into ReadElement's copy,
                               // and the variable keeps its whole old vector.
                               return document.GetFloat("x", v.x) && document.GetFloat("y", v.y) &&
                                      document.GetFloat("z", v.z);
                           });
    }
    else if constexpr (M == VariableMap::Color3)
    {
        return ReadElement(document, name, value,
                           [&](Color3f& c) {
                               return document.GetFloat("r", c.r) && document.GetFloat("g", c.g) &&
                                      document.GetFloat("b", c.b);
                           });
    }
    else if constexpr (M == VariableMap::Position)
    {
        return ReadElement(document, name, value,
                           [&](PathPosition& p) {
                               return document.GetLong("x", p.x) && document.GetLong("y", p.y) &&
                                      document.GetLong("cell", p.cell);
                           });
    }
    else if constexpr (M == VariableMap::Matrix)
    {
        return ReadElement(document, name, value,
                           [&](Matrix3f& matrix)
                           {
                               for (int row = 0; row < 3; ++row)
                               {
                                   for (int column = 0; column < 3; ++column)
                                   {
                                       if (!document.GetFloat(kMatrixLeaves[row][column], matrix.m[row][column]))
                                       {
                                           return false;
                                       }
                                   }
                               }
                               return true;
                           });
    }
    else if constexpr (M == VariableMap::Color4)
    {
        // A Color4 is one packed number instead of an element with leaves, so it can be Missing
        // but never Broken.
        std::uint32_t packed = 0;
        if (!document.GetULong(name, packed))
        {
            return ReadResult::Missing;
        }
        // Red, green, blue, alpha in the struct's order, taken from bits 16, 8, 0 and 24.
        // 0xFFFF7F00 gives red 1, green about 0.498, blue 0 and alpha 1.
        value =
            Color4f{ByteChannel(packed, 16), ByteChannel(packed, 8), ByteChannel(packed, 0), ByteChannel(packed, 24)};
        return ReadResult::Read;
    }
    else if constexpr (element != XMLType::None)
    {
        std::int32_t size = 0;
        const ReadResult entered = EnterList(document, name, size);
        if (entered != ReadResult::Read)
        {
            return entered;
        }
        // Unlike the string lists below, resize() keeps old items below the new size. Where no
        // item is read for a slot, it shows its earlier value, or the default if the slot is new.
        value.resize(static_cast<std::size_t>(size));
        if (document.FindTag<element>("btag"))
        {
            // Items come off the end of the tag, so the slots are filled from the last one down:
            // for 5, 7, 9 the first pop yields 9 for index 2.
            for (std::int32_t i = size - 1; i >= 0; --i)
            {
                XMLValueOf<element> item{};
                if (document.PopBack<element>(item))
                {
                    value[static_cast<std::size_t>(i)] = item;
                }
            }
        }
        document.Leave();
        return ReadResult::Read;
    }
    else if constexpr (M == VariableMap::StringList || M == VariableMap::WStringList)
    {
        constexpr XMLType leaf = M == VariableMap::StringList ? XMLType::String : XMLType::WString;
        std::int32_t size = 0;
        const ReadResult entered = EnterList(document, name, size);
        if (entered != ReadResult::Read)
        {
            return entered;
        }
        // Starts all entries afresh, so no text of the old list carries over. The result of Get()
        // below is not tested: one unreadable leaf does not stop the list.
        value.assign(static_cast<std::size_t>(size), typename Value::value_type());
        for (std::int32_t i = size - 1; i >= 0; --i)
        {
            document.Get<leaf>(std::to_string(i), value[static_cast<std::size_t>(i)]);
        }
        document.Leave();
        return ReadResult::Read;
    }
    else
    {
        // Keeps this last branch for position lists alone: a newly added map without a form of its
        // own fails to compile here instead of being read as positions.
        static_assert(M == VariableMap::PositionList);
        std::int32_t size = 0;
        const ReadResult entered = EnterList(document, name, size);
        if (entered != ReadResult::Read)
        {
            return entered;
        }
        value.resize(static_cast<std::size_t>(size));
        if (document.FindTag<XMLType::Long>("btag"))
        {
            for (std::int32_t i = size - 1; i >= 0; --i)
            {
                PathPosition position;
                // Popped in the reverse of the order in which they were appended (x, y, cell). The
                // || operators evaluate from left to right, which this depends on. If a pop fails,
                // the half-read position is dropped and the remaining lower slots stay as resize()
                // left them.
                if (!document.PopBack<XMLType::Long>(position.cell) || !document.PopBack<XMLType::Long>(position.y) ||
                    !document.PopBack<XMLType::Long>(position.x))
                {
                    break;
                }
                value[static_cast<std::size_t>(i)] = position;
            }
        }
        document.Leave();
        return ReadResult::Read;
    }
}

template <VariableMap M> bool SaveMap(const GameObject& object, XMLDocument& document)
{
    // A map that is not saved counts as success, so a caller going through all maps does not take
    // it for a failure.
    if (!IsSavedVariableMap(M))
    {
        return true;
    }
    KeyRegistry* registry = KEYREGISTRY();
    bool ok = true;
    (object.Maps().*VariableTraits<M>::table)
        .ForEach(
            [&](KeyId key, const auto& variable)
            {
                const std::string& name = registry->GetKeyName(key);
                // ForEach cannot be broken off, so after a failed write the remaining variables
                // are visited but skipped through ok. Names for which IsDataParameter() is true
                // are left out, except in the maps exempted above.
                if (!ok || (!WrittenWithoutParameterTest(M) && IsDataParameter(name.c_str())))
                {
                    return;
                }
                ok = WriteVariableValue<M>(document, name, variable.value);
            });
    return ok;
}

// Values are assigned in place, so pointers handed out to them stay valid and see the loaded
// value. The variable's changed flag is left as it was.
template <VariableMap M> bool LoadMap(GameObject& object, XMLDocument& document)
{
    if (!IsSavedVariableMap(M))
    {
        return true;
    }
    KeyRegistry* registry = KEYREGISTRY();
    bool ok = true;
    (object.Maps().*VariableTraits<M>::table)
        .ForEach(
            [&](KeyId key, auto& variable)
            {
                const std::string& name = registry->GetKeyName(key);
                if (!ok || IsDataParameter(name.c_str()))
                {
                    return;
                }
                // Missing still counts as success, so a document without this variable does not
                // end the map. After Broken, the variables loaded earlier in the walk keep their
                // new values; nothing is rolled back.
                ok = ReadValue<M>(document, name, variable.value) != ReadResult::Broken;
            });
    return ok;
}

using MapSaver = bool (*)(const GameObject&, XMLDocument&);
using MapLoader = bool (*)(GameObject&, XMLDocument&);

// Expands to one function address per index, so entry i is the saver for
// static_cast<VariableMap>(i) and a map's number can be used directly as the table index.
template <int... I> constexpr auto MakeSavers(std::integer_sequence<int, I...>)
{
    return std::array<MapSaver, sizeof...(I)>{&SaveMap<static_cast<VariableMap>(I)>...};
}

template <int... I> constexpr auto MakeLoaders(std::integer_sequence<int, I...>)
{
    return std::array<MapLoader, sizeof...(I)>{&LoadMap<static_cast<VariableMap>(I)>...};
}

// Both tables are sized by kVariableMapCount at compile time, so raising the count adds the
// entries without further edits here.
constexpr auto kSavers = MakeSavers(std::make_integer_sequence<int, kVariableMapCount>());
constexpr auto kLoaders = MakeLoaders(std::make_integer_sequence<int, kVariableMapCount>());

// Guards the table lookups below. Both ends are tested because an enum value made from an
// arbitrary number can lie outside the enumerators.
bool ValidMap(VariableMap map)
{
    return static_cast<int>(map) >= 0 && static_cast<int>(map) < kVariableMapCount;
}
} // namespace

// The counterpart of ReadValue, branch for branch; a change to one form must be made in both.
// False means that the element could not be entered or a leaf needed by the reader was not
// written. Failures of single list items are not reported.
template <VariableMap M>
bool WriteVariableValue(XMLDocument& document, std::string_view name, const VariableValue<M>& value)
{
    constexpr XMLType scalar = ScalarType<M>();
    constexpr XMLType element = ListElementType<M>();
    if constexpr (scalar != XMLType::None)
    {
        return document.Set<scalar>(name, static_cast<XMLValueOf<scalar>>(value));
    }
    else if constexpr (M == VariableMap::Vec3)
    {
        return WriteElement(document, name,
                            [&] {
                                return document.SetFloat("x", value.x) && document.SetFloat("y", value.y) &&
                                       document.SetFloat("z", value.z);
                            });
    }
    else if constexpr (M == VariableMap::Color3)
    {
        return WriteElement(document, name,
                            [&] {
                                return document.SetFloat("r", value.r) && document.SetFloat("g", value.g) &&
                                       document.SetFloat("b", value.b);
                            });
    }
    else if constexpr (M == VariableMap::Position)
    {
        return WriteElement(document, name,
                            [&] {
                                return document.SetLong("x", value.x) && document.SetLong("y", value.y) &&
                                       document.SetLong("cell", value.cell);
                            });
    }
    else if constexpr (M == VariableMap::Matrix)
    {
        return WriteElement(document, name,
                            [&]
                            {
                                for (int row = 0; row < 3; ++row)
                                {
                                    for (int column = 0; column < 3; ++column)
                                    {
                                        if (!document.SetFloat(kMatrixLeaves[row][column], value.m[row][column]))
                                        {
                                            return false;
                                        }
                                    }
                                }
                                return true;
                            });
    }
    else if constexpr (M == VariableMap::Color4)
    {
        // ChannelByte returns an unsigned value, so shifting alpha into the top byte cannot
        // overflow a signed int. Red 1, green 0.5, blue 0 and alpha 1 pack to 0xFFFF7F00.
        const std::uint32_t packed =
            ChannelByte(value.a) << 24 | ChannelByte(value.r) << 16 | ChannelByte(value.g) << 8 | ChannelByte(value.b);
        return document.SetULong(name, packed);
    }
    else if constexpr (element != XMLType::None)
    {
        return WriteElement(document, name,
                            [&]
                            {
                                // The size must be present even for an empty list: EnterList takes
                                // an element without it as Broken, which would stop the loading of
                                // the whole map.
                                if (!document.SetLong("size", static_cast<std::int32_t>(value.size())))
                                {
                                    return false;
                                }
                                if (document.FindTag<element>("btag"))
                                {
                                    // Appended front to back, which ReadValue relies on when it
                                    // pops from the back.
                                    for (const auto& item : value)
                                    {
                                        document.Append<element>(static_cast<XMLValueOf<element>>(item));
                                    }
                                }
                                return true;
                            });
    }
    else if constexpr (M == VariableMap::StringList || M == VariableMap::WStringList)
    {
        constexpr XMLType leaf = M == VariableMap::StringList ? XMLType::String : XMLType::WString;
        return WriteElement(document, name,
                            [&]
                            {
                                if (!document.SetLong("size", static_cast<std::int32_t>(value.size())))
                                {
                                    return false;
                                }
                                // A failed element leaf does not stop the list.
                                for (std::size_t i = 0; i < value.size(); ++i)
                                {
                                    document.Set<leaf>(std::to_string(i), value[i]);
                                }
                                return true;
                            });
    }
    else
    {
        static_assert(M == VariableMap::PositionList);
        return WriteElement(document, name,
                            [&]
                            {
                                // Counts positions, not numbers: two positions store a size of 2
                                // and six numbers in the tag.
                                if (!document.SetLong("size", static_cast<std::int32_t>(value.size())))
                                {
                                    return false;
                                }
                                if (document.FindTag<XMLType::Long>("btag"))
                                {
                                    for (const PathPosition& position : value)
                                    {
                                        document.AppendLong(position.x);
                                        document.AppendLong(position.y);
                                        document.AppendLong(position.cell);
                                    }
                                }
                                return true;
                            });
    }
}

// Does not tell a missing value from a broken one. In both cases the value is unchanged, so a
// caller can set a default first and ignore the result.
template <VariableMap M> bool ReadVariableValue(XMLDocument& document, std::string_view name, VariableValue<M>& value)
{
    return ReadValue<M>(document, name, value) == ReadResult::Read;
}

// False for a number that is no map, but true for a valid map that is not saved, for which nothing
// is written.
bool SaveVariablesOfType(VariableMap map, const GameObject& object, XMLDocument& document)
{
    return ValidMap(map) ? kSavers[static_cast<std::size_t>(map)](object, document) : false;
}

// Answers as SaveVariablesOfType does: false for an invalid number, true without reading for a map
// that is not saved.
bool LoadVariablesOfType(VariableMap map, GameObject& object, XMLDocument& document)
{
    return ValidMap(map) ? kLoaders[static_cast<std::size_t>(map)](object, document) : false;
}

bool IsSavedVariableMap(VariableMap map)
{
    // Color3 and PositionList have forms above, but these are reached only through
    // WriteVariableValue and ReadVariableValue; saving or loading an object's maps passes them
    // over.
    return ValidMap(map) && map != VariableMap::Color3 && map != VariableMap::PositionList;
}

// The definitions are in this source file, so both forms are instantiated for all maps of the
// list, including the two that are not saved with an object.
#define MENAGERIE_INSTANTIATE_VALUE_FORMS(word, type)                                                                  \
    template bool WriteVariableValue<VariableMap::word>(XMLDocument&, std::string_view, const type&);                  \
    template bool ReadVariableValue<VariableMap::word>(XMLDocument&, std::string_view, type&);
MENAGERIE_VARIABLE_MAPS(MENAGERIE_INSTANTIATE_VALUE_FORMS)
#undef MENAGERIE_INSTANTIATE_VALUE_FORMS
