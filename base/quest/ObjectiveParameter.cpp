/*
 * Moves one typed value between an objective's member and either an XML document or editor text.
 * The member is known only by an untyped pointer, so each operation switches on the type tag to
 * pick the cast, and the tag must match the member's real C++ type. Objective's Load and Save go
 * through Read and Write, its editor methods through FormatValue and ParseValue. Without a member,
 * Read and Write succeed and do nothing, while ParseValue fails.
 */
#include "base/quest/ObjectiveParameter.h"

#include "base/utils/FloatToString.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

#include <limits>
#include <locale>
#include <sstream>
#include <utility>

namespace
{
// XMLValueOf gives the C++ type for the XML type, so the document fills the member directly, with
// no conversion step in between.
template <XMLType T> bool ReadInto(XMLDocument& document, const std::string& name, void* member, bool optional)
{
    return document.Get<T>(name, *static_cast<XMLValueOf<T>*>(member), optional);
}

template <XMLType T> bool WriteFrom(XMLDocument& document, const std::string& name, const void* member)
{
    return document.Set<T>(name, *static_cast<const XMLValueOf<T>*>(member));
}

// The classic locale keeps digits ungrouped, so 1234567 stays "1234567" whatever the global locale
// is, and ParseInteger can read it back.
template <class T> std::wstring NumberText(const void* member)
{
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream << *static_cast<const T*>(member);
    return stream.str();
}

// Whole text must be a number of the member's range; white space around it is allowed.
template <class T> bool ParseInteger(const std::wstring& text, void* member)
{
    // Reads into a long long first so that the range of the member's type can be checked; the
    // member is written only once every check has passed.
    std::wistringstream stream(text);
    stream.imbue(std::locale::classic());
    long long value = 0;
    if (!(stream >> value))
    {
        return false;
    }
    // When the digits end the text, the end is already reached and this extraction may fail, so
    // the test asks eof() and not the stream's success. "12 " passes, "12x" does not.
    stream >> std::ws;
    if (!stream.eof())
    {
        return false;
    }
    // For a signed 16-bit member 40000 exceeds 32767 and is refused; for an unsigned one the
    // minimum is 0, so -1 is refused. The upper bound is compared unsigned, which also holds the
    // maximum of a 64-bit unsigned type.
    if (value < static_cast<long long>(std::numeric_limits<T>::min()) ||
        (value > 0 &&
         static_cast<unsigned long long>(value) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
    {
        return false;
    }
    *static_cast<T*>(member) = static_cast<T>(value);
    return true;
}

// Reads directly in the member's type, so a number too large for it already fails the extraction.
// The classic locale's decimal sign is a point: "0.5" is read, "0,5" stops at the comma and is
// refused.
template <class T> bool ParseReal(const std::wstring& text, void* member)
{
    std::wistringstream stream(text);
    stream.imbue(std::locale::classic());
    T value = 0;
    if (!(stream >> value))
    {
        return false;
    }
    stream >> std::ws;
    if (!stream.eof())
    {
        return false;
    }
    *static_cast<T*>(member) = value;
    return true;
}
} // namespace

// Keeps the address without owning the member, which must outlive any use of this record.
ObjectiveParameter::ObjectiveParameter(std::string parameterName, ObjectiveParameterType parameterType,
                                       void* parameterMember)
    : type(parameterType), name(std::move(parameterName)), member(parameterMember)
{
}

std::int32_t ObjectiveParameter::GetKind() const
{
    switch (type)
    {
    case ParamShort:
    case ParamInt:
    case ParamLong:
    case ParamInt64:
    case ParamUShort:
    case ParamULong:
        return ParamKindInteger;
    case ParamFloat:
    case ParamDouble:
        return ParamKindReal;
    case ParamBool:
        return ParamKindBool;
    case ParamWString:
    case ParamString:
        return ParamKindText;
    }
    // Reached by a type outside the list; GetEditableParameters leaves out entries with a negative
    // kind.
    return -1;
}

bool ObjectiveParameter::Read(XMLDocument& document)
{
    if (!member)
    {
        return true;
    }
    const bool optional = (flags & ParamOptional) != 0;
    bool read = false;
    switch (type)
    {
    case ParamShort:
        read = ReadInto<XMLType::Short>(document, name, member, optional);
        break;
    case ParamInt:
        read = ReadInto<XMLType::Int>(document, name, member, optional);
        break;
    case ParamLong:
        read = ReadInto<XMLType::Long>(document, name, member, optional);
        break;
    case ParamInt64:
        read = ReadInto<XMLType::Int64>(document, name, member, optional);
        break;
    case ParamUShort:
        read = ReadInto<XMLType::UShort>(document, name, member, optional);
        break;
    case ParamULong:
        read = ReadInto<XMLType::ULong>(document, name, member, optional);
        break;
    case ParamFloat:
        read = ReadInto<XMLType::Float>(document, name, member, optional);
        break;
    case ParamDouble:
        read = ReadInto<XMLType::Double>(document, name, member, optional);
        break;
    case ParamBool:
        read = ReadInto<XMLType::Bool>(document, name, member, optional);
        break;
    case ParamWString:
        read = ReadInto<XMLType::WString>(document, name, member, optional);
        break;
    case ParamString:
        read = ReadInto<XMLType::String>(document, name, member, optional);
        break;
    }
    // A required key passes on the result of the read; an optional one counts as success even when
    // the read returned false, so its absence does not stop Objective::Load.
    return read || optional;
}

bool ObjectiveParameter::Write(XMLDocument& document) const
{
    if (!member)
    {
        return true;
    }
    bool written = false;
    switch (type)
    {
    case ParamShort:
        written = WriteFrom<XMLType::Short>(document, name, member);
        break;
    case ParamInt:
        written = WriteFrom<XMLType::Int>(document, name, member);
        break;
    case ParamLong:
        written = WriteFrom<XMLType::Long>(document, name, member);
        break;
    case ParamInt64:
        written = WriteFrom<XMLType::Int64>(document, name, member);
        break;
    case ParamUShort:
        written = WriteFrom<XMLType::UShort>(document, name, member);
        break;
    case ParamULong:
        written = WriteFrom<XMLType::ULong>(document, name, member);
        break;
    case ParamFloat:
        written = WriteFrom<XMLType::Float>(document, name, member);
        break;
    case ParamDouble:
        written = WriteFrom<XMLType::Double>(document, name, member);
        break;
    case ParamBool:
        written = WriteFrom<XMLType::Bool>(document, name, member);
        break;
    case ParamWString:
        written = WriteFrom<XMLType::WString>(document, name, member);
        break;
    case ParamString:
        written = WriteFrom<XMLType::String>(document, name, member);
        break;
    }
    // Same rule as in Read: just a required key can make the save fail.
    return written || (flags & ParamOptional) != 0;
}

std::wstring ObjectiveParameter::FormatValue() const
{
    if (!member)
    {
        return {};
    }
    switch (type)
    {
    case ParamShort:
        return NumberText<std::int16_t>(member);
    case ParamInt:
    case ParamLong:
        return NumberText<std::int32_t>(member);
    case ParamInt64:
        return NumberText<std::int64_t>(member);
    case ParamUShort:
        return NumberText<std::uint16_t>(member);
    case ParamULong:
        return NumberText<std::uint32_t>(member);
    case ParamFloat:
        return ToWide(FloatToString(*static_cast<const float*>(member)));
    case ParamDouble:
        return ToWide(DoubleToString(*static_cast<const double*>(member)));
    case ParamBool:
        // Digits rather than words, because ParseValue reads a bool as an integer.
        return *static_cast<const bool*>(member) ? L"1" : L"0";
    case ParamWString:
        return *static_cast<const std::wstring*>(member);
    case ParamString:
        return ToWide(*static_cast<const std::string*>(member));
    }
    return {};
}

// A false result leaves the member untouched, which lets SetParameters ignore it and go on.
bool ObjectiveParameter::ParseValue(const std::wstring& text)
{
    if (!member)
    {
        return false;
    }
    switch (type)
    {
    case ParamShort:
        return ParseInteger<std::int16_t>(text, member);
    case ParamInt:
    case ParamLong:
        return ParseInteger<std::int32_t>(text, member);
    case ParamInt64:
        return ParseInteger<std::int64_t>(text, member);
    case ParamUShort:
        return ParseInteger<std::uint16_t>(text, member);
    case ParamULong:
        return ParseInteger<std::uint32_t>(text, member);
    case ParamFloat:
        return ParseReal<float>(text, member);
    case ParamDouble:
        return ParseReal<double>(text, member);
    case ParamBool:
    {
        // Parsed into a local integer because the member is a bool: "0" gives false, "1" and "2"
        // give true, and "true" is refused.
        std::int32_t value = 0;
        if (!ParseInteger<std::int32_t>(text, &value))
        {
            return false;
        }
        *static_cast<bool*>(member) = value != 0;
        return true;
    }
    case ParamWString:
        *static_cast<std::wstring*>(member) = text;
        return true;
    case ParamString:
        *static_cast<std::string*>(member) = ToNarrow(text);
        return true;
    }
    return false;
}
