// The typed entry of parameters into the data store: the configuration getters and the property
// editor's save put values in here, and the object's save writes them to its file.
#include "base/GameObject/ValueText.h"
#include "base/GameObject/VariableTypeName.h"
#include "base/data/DataImpl.h"
#include "base/utils/StringConvert.h"

// A parameter with no type yet takes the type of the first value set for it. From then on a value
// is accepted only if its type name matches exactly, so one parameter cannot hold different types
// in different objects.
bool DataImpl::AcceptParameterType(const std::string& type, const std::string& parameter)
{
    auto typed = m_types.find(parameter);
    if (typed != m_types.end())
    {
        return typed->second == type;
    }
    RegisterParameterType(type, parameter);
    return true;
}

// Returns the parameter's text list emptied, ready for the caller to fill. The result is null only
// when the parameter is absent and createWhenAbsent is false. The store's current entry is moved
// to this object as a side effect.
DataImpl::ValueList* DataImpl::PrepareParameterTexts(const std::string& parameter, const std::wstring& objectName,
                                                     const std::wstring& folder, bool createWhenAbsent)
{
    // The key the store's read and save use. An entry not read yet is read first: otherwise the
    // save would write the one parameter set here and lose the rest of the file.
    const ObjectKey key{LowerCase(folder), LowerCase(objectName)};
    auto found = m_contents.find(key);
    if (found == m_contents.end())
    {
        LoadEntry(key);
        // The result is used unchecked, so LoadEntry has to leave an entry under this key, even if
        // it holds no parameters.
        found = m_contents.find(key);
    }
    ParameterMap& entry = found->second;
    // The typed copy was made from the texts about to change; if it were kept, new game objects
    // would still get the old values.
    DropParsed(key);
    m_currentEntry = &entry;
    auto parameterFound = entry.find(parameter);
    m_currentParameter = parameterFound;
    if (parameterFound == entry.end())
    {
        return createWhenAbsent ? &entry[parameter] : nullptr;
    }
    // Swapping with a temporary frees the old storage as well, which clear() would keep.
    ValueList().swap(parameterFound->second);
    return &parameterFound->second;
}

template <VariableMap M>
bool DataImpl::AddParameter(const VariableValue<M>& value, const std::string& parameter, const std::wstring& objectName,
                            const std::wstring& folder)
{
    // Checked before anything is touched, so a refused value leaves the stored texts as they were.
    if (!AcceptParameterType(VariableTypeName<M>(), parameter))
    {
        return false;
    }
    if constexpr (IsListMap(M))
    {
        constexpr VariableMap kElement = ElementMap(M);
        // Each element becomes one text. An empty list empties a parameter that exists but does
        // not create one that is absent.
        if (ValueList* texts = PrepareParameterTexts(parameter, objectName, folder, !value.empty()))
        {
            texts->reserve(value.size());
            for (const auto& element : value)
            {
                texts->push_back(ToText<kElement>(element));
            }
        }
    }
    else
    {
        // Creation is requested, so the pointer is not null, and the list comes back empty, so the
        // parameter ends up with exactly one text.
        PrepareParameterTexts(parameter, objectName, folder, true)->push_back(ToText<M>(value));
    }
    return true;
}

// Fixes the parameter's type without giving it a value in any object.
template <VariableMap M> bool DataImpl::RegisterParameter(const std::string& parameter)
{
    return RegisterParameterType(VariableTypeName<M>(), parameter);
}

// Every map but the matrix, which has no text form.
#define MENAGERIE_DATA_SET_PARAMETER(word, type)                                                                       \
    template bool DataImpl::AddParameter<VariableMap::word>(const type&, const std::string&, const std::wstring&,      \
                                                            const std::wstring&);                                      \
    template bool DataImpl::RegisterParameter<VariableMap::word>(const std::string&);
// The template bodies are visible only in this source file, so each map needs its instantiation
// here, or callers elsewhere fail to link. Long and Int share the value type std::int32_t but are
// different maps, so both are listed.
MENAGERIE_DATA_SET_PARAMETER(Long, std::int32_t)
MENAGERIE_DATA_SET_PARAMETER(Short, std::int16_t)
MENAGERIE_DATA_SET_PARAMETER(Char, std::int8_t)
MENAGERIE_DATA_SET_PARAMETER(ULong, std::uint32_t)
MENAGERIE_DATA_SET_PARAMETER(UShort, std::uint16_t)
MENAGERIE_DATA_SET_PARAMETER(UChar, std::uint8_t)
MENAGERIE_DATA_SET_PARAMETER(Float, float)
MENAGERIE_DATA_SET_PARAMETER(Double, double)
MENAGERIE_DATA_SET_PARAMETER(String, std::string)
MENAGERIE_DATA_SET_PARAMETER(WString, std::wstring)
MENAGERIE_DATA_SET_PARAMETER(Bool, bool)
MENAGERIE_DATA_SET_PARAMETER(Int64, std::int64_t)
MENAGERIE_DATA_SET_PARAMETER(Vec3, Vec3f)
MENAGERIE_DATA_SET_PARAMETER(Int, std::int32_t)
MENAGERIE_DATA_SET_PARAMETER(AnimCode, AnimCode)
MENAGERIE_DATA_SET_PARAMETER(NeedCode, NeedCode)
MENAGERIE_DATA_SET_PARAMETER(Color3, Color3f)
MENAGERIE_DATA_SET_PARAMETER(Color4, Color4f)
MENAGERIE_DATA_SET_PARAMETER(Position, PathPosition)
MENAGERIE_DATA_SET_PARAMETER(LongList, std::vector<std::int32_t>)
MENAGERIE_DATA_SET_PARAMETER(ShortList, std::vector<std::int16_t>)
MENAGERIE_DATA_SET_PARAMETER(CharList, std::vector<std::int8_t>)
MENAGERIE_DATA_SET_PARAMETER(ULongList, std::vector<std::uint32_t>)
MENAGERIE_DATA_SET_PARAMETER(UShortList, std::vector<std::uint16_t>)
MENAGERIE_DATA_SET_PARAMETER(UCharList, std::vector<std::uint8_t>)
MENAGERIE_DATA_SET_PARAMETER(FloatList, std::vector<float>)
MENAGERIE_DATA_SET_PARAMETER(DoubleList, std::vector<double>)
MENAGERIE_DATA_SET_PARAMETER(StringList, std::vector<std::string>)
MENAGERIE_DATA_SET_PARAMETER(WStringList, std::vector<std::wstring>)
MENAGERIE_DATA_SET_PARAMETER(BoolList, std::vector<bool>)
MENAGERIE_DATA_SET_PARAMETER(Int64List, std::vector<std::int64_t>)
MENAGERIE_DATA_SET_PARAMETER(IntList, std::vector<std::int32_t>)
MENAGERIE_DATA_SET_PARAMETER(AnimCodeList, std::vector<AnimCode>)
MENAGERIE_DATA_SET_PARAMETER(NeedCodeList, std::vector<NeedCode>)
MENAGERIE_DATA_SET_PARAMETER(PositionList, std::vector<PathPosition>)
#undef MENAGERIE_DATA_SET_PARAMETER
