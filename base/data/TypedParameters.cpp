// Turning a data object's parameter texts into typed game-object variables. Numbers read by the
// value types' own rules (ValueText.h); bools and strings keep the store's rules: any text that is
// no number, and any number but 0, is true; a string is its first word.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/ValueText.h"
#include "base/data/DataImpl.h"
#include "base/data/DataTypeNames.h"
#include "base/data/ParsedParameters.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <cctype>
#include <memory>
#include <utility>

namespace
{
// Longer lists are cut to this many elements; the cut does not mark the parameter as unreadable.
constexpr std::size_t kMaxListFromData = 65535;

// Set when a text of the parameter being converted held no value of its type.
thread_local bool g_unreadable = false;

// The value types' own reader; a text that holds no value of its type marks the parameter.
template <VariableMap M> VariableValue<M> ReadNumber(const std::string& text)
{
    bool complete = true;
    VariableValue<M> value = FromText<M>(text, &complete);
    // An empty text is let through without a mark, so a key written with no value is not reported
    // as a problem.
    if (!complete && !text.empty())
    {
        g_unreadable = true;
    }
    return value;
}

bool ReadBool(const std::string& text)
{
    bool complete = true;
    const std::int64_t value = FromText<VariableMap::Int64>(text, &complete);
    // "0" gives false and "2" gives true; a word gives true as well, even "false", because it does
    // not read as a number. No text marks the parameter as unreadable here.
    return !complete || value != 0;
}

std::string FirstWord(const std::string& text)
{
    std::size_t begin = 0;
    // The cast matters: std::isspace is undefined for negative values, which a plain char above
    // 0x7F can have.
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin])))
    {
        ++begin;
    }
    std::size_t end = begin;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
    {
        ++end;
    }
    // "  red car" gives "red"; a text of blanks alone gives an empty string.
    return text.substr(begin, end - begin);
}

// Converts one list element by the rule of its type. Only the number branch can mark the parameter
// as unreadable.
template <VariableMap E> VariableValue<E> ConvertElement(const std::string& text)
{
    if constexpr (E == VariableMap::Bool)
    {
        return ReadBool(text);
    }
    else if constexpr (E == VariableMap::String)
    {
        return FirstWord(text);
    }
    else
    {
        return ReadNumber<E>(text);
    }
}

// Each parameter is converted once into the type's kept copy; a key appears once per data object.
template <VariableMap M>
void StoreSingle(GameObjectVariableMaps& maps, const std::string&, KeyId key, const VariableValue<M>& value)
{
    // The value is assigned after the emplace, so it lands in the variable whether the key was new
    // or already there.
    maps.TryEmplace<M>(key).first->value = value;
}

template <VariableMap M>
void StoreList(GameObjectVariableMaps& object, const std::string& name, KeyId key, const DataImpl::ValueList& texts)
{
    using List = VariableValue<M>;
    List converted;
    const std::size_t count = std::min(texts.size(), kMaxListFromData);
    converted.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        converted.push_back(ConvertElement<ElementMap(M)>(texts[i]));
    }
    // An element that does not read still takes its place in the list, so the positions of the
    // others do not shift.
    StoreSingle<M>(object, name, key, converted);
}

// Vectors and colours need exactly their number of texts; another count drops the variable.
template <VariableMap M>
void StoreFloats(GameObjectVariableMaps& object, const std::string& name, KeyId key, const DataImpl::ValueList& texts,
                 std::size_t count)
{
    // A wrong count leaves the variable as it was.
    if (texts.size() != count)
    {
        // A Vec3 given two texts, for instance, stores nothing, and the mark makes the caller note
        // a problem.
        g_unreadable = true;
        return;
    }
    // Four slots are enough for the largest type, Color4, so count must not exceed 4. A component
    // that does not read marks the parameter, but the variable is still stored.
    float f[4] = {};
    for (std::size_t i = 0; i < count; ++i)
    {
        f[i] = ReadNumber<VariableMap::Float>(texts[i]);
    }
    VariableValue<M> value{};
    if constexpr (M == VariableMap::Vec3)
    {
        value = Vec3f{f[0], f[1], f[2]};
    }
    else if constexpr (M == VariableMap::Color3)
    {
        value = Color3f{f[0], f[1], f[2]};
    }
    else
    {
        value = Color4f{f[0], f[1], f[2], f[3]};
    }
    StoreSingle<M>(object, name, key, value);
}

// Picks the conversion by the type's map. The texts must not be empty, because the first is taken
// unconditionally; ParseObjectParameters ensures that. Single values use just the first text and
// ignore the rest.
void StoreParameter(GameObjectVariableMaps& object, const DataTypeInfo& type, const std::string& name,
                    const DataImpl::ValueList& texts)
{
    const KeyId key = KEYREGISTRY()->GetKeyId(name);
    const std::string& first = texts.front();
    switch (type.map)
    {
    case VariableMap::Long:
        return StoreSingle<VariableMap::Long>(object, name, key, ReadNumber<VariableMap::Long>(first));
    case VariableMap::Short:
        return StoreSingle<VariableMap::Short>(object, name, key, ReadNumber<VariableMap::Short>(first));
    case VariableMap::Char:
        return StoreSingle<VariableMap::Char>(object, name, key, ReadNumber<VariableMap::Char>(first));
    case VariableMap::ULong:
        return StoreSingle<VariableMap::ULong>(object, name, key, ReadNumber<VariableMap::ULong>(first));
    case VariableMap::UShort:
        return StoreSingle<VariableMap::UShort>(object, name, key, ReadNumber<VariableMap::UShort>(first));
    case VariableMap::UChar:
        return StoreSingle<VariableMap::UChar>(object, name, key, ReadNumber<VariableMap::UChar>(first));
    case VariableMap::Float:
        return StoreSingle<VariableMap::Float>(object, name, key, ReadNumber<VariableMap::Float>(first));
    case VariableMap::Double:
        return StoreSingle<VariableMap::Double>(object, name, key, ReadNumber<VariableMap::Double>(first));
    case VariableMap::String:
        // A single string is kept whole, while the elements of a string list are cut to their
        // first word: "red car" stays as it is here but becomes "red" in a list.
        return StoreSingle<VariableMap::String>(object, name, key, first);
    case VariableMap::Bool:
        return StoreSingle<VariableMap::Bool>(object, name, key, ReadBool(first));
    case VariableMap::Vec3:
        return StoreFloats<VariableMap::Vec3>(object, name, key, texts, 3);
    case VariableMap::Color3:
        return StoreFloats<VariableMap::Color3>(object, name, key, texts, 3);
    case VariableMap::Color4:
        return StoreFloats<VariableMap::Color4>(object, name, key, texts, 4);
    case VariableMap::LongList:
        return StoreList<VariableMap::LongList>(object, name, key, texts);
    case VariableMap::ShortList:
        return StoreList<VariableMap::ShortList>(object, name, key, texts);
    case VariableMap::CharList:
        return StoreList<VariableMap::CharList>(object, name, key, texts);
    case VariableMap::ULongList:
        return StoreList<VariableMap::ULongList>(object, name, key, texts);
    case VariableMap::UShortList:
        return StoreList<VariableMap::UShortList>(object, name, key, texts);
    case VariableMap::UCharList:
        return StoreList<VariableMap::UCharList>(object, name, key, texts);
    case VariableMap::FloatList:
        return StoreList<VariableMap::FloatList>(object, name, key, texts);
    case VariableMap::DoubleList:
        return StoreList<VariableMap::DoubleList>(object, name, key, texts);
    case VariableMap::StringList:
        return StoreList<VariableMap::StringList>(object, name, key, texts);
    case VariableMap::BoolList:
        return StoreList<VariableMap::BoolList>(object, name, key, texts);
    default:
        // A type whose map has no case above makes no variable, and no problem is noted for it.
        return;
    }
}

// Game objects never lose a variable (the accessors hand out lasting pointers), so a parameter
// given again overwrites the variable it made before.
template <VariableMap M> void ApplyMap(const GameObjectVariableMaps& values, GameObject& object)
{
    (values.*VariableTraits<M>::table)
        .ForEach(
            [&](KeyId key, const auto& kept)
            {
                auto [variable, inserted] = object.EmplaceVariable<M>(key);
                variable->value = kept.value;
                if (!inserted)
                {
                    variable->changed = false;
                }
                object.MarkVariableChanged(key);
            });
}

// Expands to one ApplyMap call for each number from 0 up to kVariableMapCount, exclusive. The enum
// must therefore number its maps without gaps, and each needs a VariableTraits table.
template <int... I>
void ApplyAllMaps(const GameObjectVariableMaps& values, GameObject& object, std::integer_sequence<int, I...>)
{
    (ApplyMap<static_cast<VariableMap>(I)>(values, object), ...);
}

void LogProblems(const ParsedParameters& parsed, const std::wstring& name)
{
    for (const ParsedParameters::Problem& problem : parsed.problems)
    {
        if (problem.unknownType)
        {
            LogDebugFormat(LOGSOURCE(), L"parameter \"#\" in \"#\" has no defined data type (#) in \"datatypes.ini\".",
                           problem.parameter, name + L".ini", problem.typeName);
        }
        else
        {
            LogDebugFormat(LOGSOURCE(), L"parameter \"#\" in \"#\" does not read as #", problem.parameter,
                           name + L".ini", problem.typeName);
        }
    }
}

} // namespace

void ParsedParameters::ApplyTo(GameObject& object) const
{
    ApplyAllMaps(values, object, std::make_integer_sequence<int, kVariableMapCount>());
}

// Pointers that ParseObjectParameters returned for this object end here. A key with no kept copy
// is simply ignored.
void DataImpl::DropParsed(const ObjectKey& key)
{
    m_parsed.erase(key);
}

// Needed when parameter types change, since one parameter name may occur in many objects.
void DataImpl::DropAllParsed()
{
    m_parsed.clear();
}

// Returns the kept copy, or builds it on first use. The store owns the result, which stays valid
// until it is dropped. Names are lower-cased as in PrepareParameterTexts, so that a changed
// parameter drops the very copy found here.
const ParsedParameters* DataImpl::ParseObjectParameters(const std::wstring& name, const std::wstring& folder)
{
    ObjectKey key{LowerCase(folder), LowerCase(name)};
    auto kept = m_parsed.find(key);
    if (kept != m_parsed.end())
    {
        return kept->second.get();
    }
    // This also sets up the walk that NextParameter continues below. A failure is not remembered,
    // so a later call tries again.
    if (!SelectObjectParameters(folder, name))
    {
        return nullptr;
    }
    auto parsed = std::make_unique<ParsedParameters>();
    static const ValueList kZero{"0"};
    std::string parameter;
    const ValueList* texts = nullptr;
    while (NextParameter(parameter, texts))
    {
        auto typed = m_types.find(parameter);
        if (typed == m_types.end())
        {
            // A parameter with no registered type is passed over silently, unlike one whose type
            // name is unknown.
            continue;
        }
        const DataTypeInfo* type = FindDataType(typed->second);
        if (!type)
        {
            parsed->problems.push_back({parameter, typed->second, true});
            continue;
        }
        // Reset for each parameter; otherwise one unreadable text would mark all the parameters
        // after it.
        g_unreadable = false;
        // A parameter without texts is converted as if it held "0": a number becomes 0 and a bool
        // false.
        StoreParameter(parsed->values, *type, parameter, texts->empty() ? kZero : *texts);
        if (g_unreadable)
        {
            parsed->problems.push_back({parameter, typed->second, false});
        }
    }
    // The copy is kept only once it is complete. It lives behind a unique_ptr, so its address
    // stays the same when the table grows.
    return m_parsed.emplace(std::move(key), std::move(parsed)).first->second.get();
}

bool DataImpl::ReadObjectParameters(const std::wstring& name, GameObject& object, const std::wstring& folder)
{
    const ParsedParameters* parsed = ParseObjectParameters(name, folder);
    if (!parsed)
    {
        return false;
    }
    // Runs for kept copies too, so the problems found in the single conversion are reported for
    // each object made.
    LogProblems(*parsed, name);
    parsed->ApplyTo(object);
    return true;
}
