// Turning a data object's parameter texts into typed game-object variables, and the texts the
// configuration accessors write back into the store.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/VariableTypeName.h"
#include "base/data/DataImpl.h"
#include "base/data/DataTypeNames.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <cctype>
#include <sstream>

namespace
{
constexpr std::size_t kMaxListFromData = 65535;

// Set when a text of the parameter being converted held no value of its type.
thread_local bool g_unreadable = false;

// Reads a number from the front of the text as an input stream does: blanks skipped, the rest
// after the number ignored, 0 when nothing fits.
template <class T> T ReadNumber(const std::string& text)
{
    if constexpr (std::is_same_v<T, std::int8_t>)
    {
        return static_cast<std::int8_t>(ReadNumber<std::int16_t>(text));
    }
    else if constexpr (std::is_same_v<T, std::uint8_t>)
    {
        return static_cast<std::uint8_t>(ReadNumber<std::uint16_t>(text));
    }
    else
    {
        thread_local std::istringstream stream;
        stream.clear();
        stream.str(text);
        T value{};
        stream >> value;
        if (stream.fail() && !text.empty())
        {
            g_unreadable = true;
        }
        return value;
    }
}

bool ReadBool(const std::string& text)
{
    thread_local std::istringstream stream;
    stream.clear();
    stream.str(text);
    long value = 0;
    if (!(stream >> value))
    {
        return true;
    }
    return value != 0;
}

std::string FirstWord(const std::string& text)
{
    std::size_t begin = 0;
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin])))
    {
        ++begin;
    }
    std::size_t end = begin;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
    {
        ++end;
    }
    return text.substr(begin, end - begin);
}

template <class T> T ConvertElement(const std::string& text)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        return ReadBool(text);
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        return FirstWord(text);
    }
    else
    {
        return ReadNumber<T>(text);
    }
}

// Game objects never lose a variable (the accessors hand out lasting pointers), so a parameter
// converted again overwrites the variable it made before.
template <VariableMap M>
void StoreSingle(GameObject& object, const std::string& name, KeyId key, const VariableValue<M>& value)
{
    if (Variable<VariableValue<M>>* existing = (object.Maps().*VariableTraits<M>::table).Find(key))
    {
        existing->value = value;
        existing->changed = false;
        object.MarkVariableChanged(key);
        return;
    }
    object.AddVariable<M>(name.c_str(), value);
}

template <VariableMap M>
void StoreList(GameObject& object, const std::string& name, KeyId key, const DataImpl::ValueList& texts)
{
    using List = VariableValue<M>;
    List converted;
    const std::size_t count = std::min(texts.size(), kMaxListFromData);
    converted.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        converted.push_back(ConvertElement<typename List::value_type>(texts[i]));
    }
    StoreSingle<M>(object, name, key, converted);
}

// Vectors and colours need exactly their number of texts; another count drops the variable.
template <VariableMap M>
void StoreFloats(GameObject& object, const std::string& name, KeyId key, const DataImpl::ValueList& texts,
                 std::size_t count)
{
    // A wrong count leaves the variable as it was.
    if (texts.size() != count)
    {
        g_unreadable = true;
        return;
    }
    float f[4] = {};
    for (std::size_t i = 0; i < count; ++i)
    {
        f[i] = ReadNumber<float>(texts[i]);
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

void StoreParameter(GameObject& object, const DataTypeInfo& type, const std::string& name,
                    const DataImpl::ValueList& texts)
{
    const KeyId key = KEYREGISTRY()->GetKeyId(name);
    const std::string& first = texts.front();
    switch (type.map)
    {
    case VariableMap::Long:
        return StoreSingle<VariableMap::Long>(object, name, key, ReadNumber<std::int32_t>(first));
    case VariableMap::Short:
        return StoreSingle<VariableMap::Short>(object, name, key, ReadNumber<std::int16_t>(first));
    case VariableMap::Char:
        return StoreSingle<VariableMap::Char>(object, name, key, ReadNumber<std::int8_t>(first));
    case VariableMap::ULong:
        return StoreSingle<VariableMap::ULong>(object, name, key, ReadNumber<std::uint32_t>(first));
    case VariableMap::UShort:
        return StoreSingle<VariableMap::UShort>(object, name, key, ReadNumber<std::uint16_t>(first));
    case VariableMap::UChar:
        return StoreSingle<VariableMap::UChar>(object, name, key, ReadNumber<std::uint8_t>(first));
    case VariableMap::Float:
        return StoreSingle<VariableMap::Float>(object, name, key, ReadNumber<float>(first));
    case VariableMap::Double:
        return StoreSingle<VariableMap::Double>(object, name, key, ReadNumber<double>(first));
    case VariableMap::String:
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
        return;
    }
}

std::string FloatText(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

template <class T> std::string ValueText(const T& value)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        return value ? "1" : "0";
    }
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
    {
        return FloatText(static_cast<float>(value));
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        return value;
    }
    else if constexpr (std::is_same_v<T, Vec3f>)
    {
        return FloatText(value.x) + "," + FloatText(value.y) + "," + FloatText(value.z);
    }
    else if constexpr (std::is_same_v<T, Color3f>)
    {
        return FloatText(value.r) + "," + FloatText(value.g) + "," + FloatText(value.b);
    }
    else if constexpr (std::is_same_v<T, Color4f>)
    {
        return FloatText(value.r) + "," + FloatText(value.g) + "," + FloatText(value.b) + "," + FloatText(value.a);
    }
    else
    {
        // Every integer as a decimal number, bytes included.
        return std::to_string(static_cast<long long>(value));
    }
}
} // namespace

bool DataImpl::ReadObjectParameters(const std::wstring& name, GameObject& object, const std::wstring& folder)
{
    if (!SelectObjectParameters(folder, name))
    {
        return false;
    }
    static const ValueList kZero{"0"};
    std::string parameter;
    const ValueList* texts = nullptr;
    while (NextParameter(parameter, texts))
    {
        auto typed = m_types.find(parameter);
        if (typed == m_types.end())
        {
            continue;
        }
        const DataTypeInfo* type = FindDataType(typed->second);
        if (!type)
        {
            LogDebugFormat(LOGSOURCE(), L"parameter \"#\" in \"#\" has no defined data type (#) in \"datatypes.ini\".",
                           parameter, name + L".ini", typed->second);
            continue;
        }
        g_unreadable = false;
        StoreParameter(object, *type, parameter, texts->empty() ? kZero : *texts);
        if (g_unreadable)
        {
            LogDebugFormat(LOGSOURCE(), L"parameter \"#\" in \"#\" does not read as #", parameter, name + L".ini",
                           typed->second);
        }
    }
    return true;
}

bool DataImpl::AddParameterText(const std::string& type, const std::string& parameter, const std::wstring& objectName,
                                const std::wstring& folder, const std::string& text)
{
    auto typed = m_types.find(parameter);
    if (typed != m_types.end())
    {
        if (typed->second != type)
        {
            return false;
        }
    }
    else
    {
        RegisterParameterType(type, parameter);
    }
    // Keyed by the lower-cased names, as loading and saving are, whatever the caller wrote.
    ParameterMap& entry = m_contents[ObjectKey{LowerCase(folder), LowerCase(objectName)}];
    ValueList& values = entry[parameter];
    values.clear();
    values.push_back(text);
    return true;
}

template <VariableMap M>
bool DataImpl::AddParameter(const VariableValue<M>& value, const std::string& parameter, const std::wstring& objectName,
                            const std::wstring& folder)
{
    return AddParameterText(VariableTypeName<M>(), parameter, objectName, folder, ValueText(value));
}

template <VariableMap M> bool DataImpl::RegisterTypedParameter(const std::string& parameter)
{
    return RegisterParameterType(VariableTypeName<M>(), parameter);
}

#define MENAGERIE_DATA_PARAMETER_TYPE(word)                                                                            \
    template bool DataImpl::AddParameter<VariableMap::word>(                                                           \
        const VariableValue<VariableMap::word>&, const std::string&, const std::wstring&, const std::wstring&);        \
    template bool DataImpl::RegisterTypedParameter<VariableMap::word>(const std::string&);
MENAGERIE_DATA_PARAMETER_TYPE(Long)
MENAGERIE_DATA_PARAMETER_TYPE(Short)
MENAGERIE_DATA_PARAMETER_TYPE(Char)
MENAGERIE_DATA_PARAMETER_TYPE(ULong)
MENAGERIE_DATA_PARAMETER_TYPE(UShort)
MENAGERIE_DATA_PARAMETER_TYPE(UChar)
MENAGERIE_DATA_PARAMETER_TYPE(Float)
MENAGERIE_DATA_PARAMETER_TYPE(Double)
MENAGERIE_DATA_PARAMETER_TYPE(Bool)
MENAGERIE_DATA_PARAMETER_TYPE(String)
MENAGERIE_DATA_PARAMETER_TYPE(Vec3)
MENAGERIE_DATA_PARAMETER_TYPE(Color3)
MENAGERIE_DATA_PARAMETER_TYPE(Color4)
#undef MENAGERIE_DATA_PARAMETER_TYPE
