#include "base/GameObject/ValueText.h"

#include "base/GameObject/s2vstream.h"
#include "base/utils/FloatToString.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <charconv>
#include <type_traits>

namespace value_text
{
// Extracts one item by the stream's rules: 0 when nothing reads, the limit on overflow. A stream
// that failed before leaves the 0.
template <class T, class Stream> T Raw(Stream& stream)
{
    T value{};
    stream >> value;
    return value;
}

// Extracts one component into its slot only when it reads, so that it keeps its start value.
template <class T, class Stream> void Keep(Stream& stream, T& slot)
{
    T value{};
    if (stream >> value)
    {
        slot = value;
    }
}

// Any one character after optional white space.
template <class Stream> void Separator(Stream& stream)
{
    typename Stream::char_type separator{};
    stream >> separator;
}

// One reading stream per thread and text type, set to each text in turn with its state cleared:
// making a stream (its locale and facets) costs several times the read itself, and an object reads
// every number of its type data as it is made. Reads never change the stream's format, so each
// text reads as it would in a stream of its own.
template <class String> s2vstream<String>& ValueReadingStream(const String& text)
{
    thread_local s2vstream<String> stream{String()};
    stream.clear();
    stream.str(text);
    return stream;
}

template <VariableMap M, class String> VariableValue<M> Read(const String& text, bool* complete)
{
    using Value = VariableValue<M>;
    if constexpr (M == VariableMap::String || M == VariableMap::WString)
    {
        if (complete)
        {
            *complete = true;
        }
        if constexpr (std::is_same_v<Value, String>)
        {
            return text;
        }
        else if constexpr (M == VariableMap::String)
        {
            return ToNarrow(text);
        }
        else
        {
            return ToWide(text);
        }
    }
    else
    {
        s2vstream<String>& stream = ValueReadingStream(text);
        Value value{};
        if constexpr (M == VariableMap::Short || M == VariableMap::Char)
        {
            value = static_cast<Value>(Raw<std::int32_t>(stream));
        }
        else if constexpr (M == VariableMap::UShort || M == VariableMap::UChar)
        {
            value = static_cast<Value>(Raw<std::uint32_t>(stream));
        }
        else if constexpr (M == VariableMap::Bool)
        {
            value = Raw<long>(stream) == 1;
        }
        else if constexpr (M == VariableMap::Vec3)
        {
            Keep(stream, value.x);
            Separator(stream);
            Keep(stream, value.y);
            Separator(stream);
            Keep(stream, value.z);
        }
        else if constexpr (M == VariableMap::Color3 || M == VariableMap::Color4)
        {
            Keep(stream, value.r);
            Separator(stream);
            Keep(stream, value.g);
            Separator(stream);
            Keep(stream, value.b);
            if constexpr (M == VariableMap::Color4)
            {
                Separator(stream);
                Keep(stream, value.a);
            }
        }
        else if constexpr (M == VariableMap::Position)
        {
            value.cell = -1;
            Keep(stream, value.x);
            Separator(stream);
            Keep(stream, value.y);
            Separator(stream);
            Keep(stream, value.cell);
        }
        else
        {
            // long, ulong, int, int64, the codes, float and double at their own width.
            value = Raw<Value>(stream);
        }
        if (complete)
        {
            *complete = !stream.fail();
        }
        return value;
    }
}

void AppendFloat(std::string& out, float value)
{
    char buffer[kFloatTextCapacity];
    out.append(buffer, FloatToChars(buffer, value));
}

template <class Integer> void AppendInteger(std::string& out, Integer value)
{
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
}

// Every type but the two strings: the text is ASCII.
template <VariableMap M> void Write(std::string& out, const VariableValue<M>& value)
{
    if constexpr (M == VariableMap::Bool)
    {
        out += value ? '1' : '0';
    }
    else if constexpr (M == VariableMap::Float)
    {
        AppendFloat(out, value);
    }
    else if constexpr (M == VariableMap::Double)
    {
        char buffer[kFloatTextCapacity];
        out.append(buffer, DoubleToChars(buffer, value));
    }
    else if constexpr (M == VariableMap::Vec3)
    {
        AppendFloat(out, value.x);
        out += ',';
        AppendFloat(out, value.y);
        out += ',';
        AppendFloat(out, value.z);
    }
    else if constexpr (M == VariableMap::Color3 || M == VariableMap::Color4)
    {
        AppendFloat(out, value.r);
        out += ',';
        AppendFloat(out, value.g);
        out += ',';
        AppendFloat(out, value.b);
        if constexpr (M == VariableMap::Color4)
        {
            out += ',';
            AppendFloat(out, value.a);
        }
    }
    else if constexpr (M == VariableMap::Position)
    {
        AppendInteger(out, value.x);
        out += ',';
        AppendInteger(out, value.y);
        out += ',';
        AppendInteger(out, value.cell);
    }
    else
    {
        // Bytes widen to int first, so they are written as numbers.
        AppendInteger(out, static_cast<std::int64_t>(value));
    }
}
} // namespace value_text

template <VariableMap M> VariableValue<M> FromWString(const std::wstring& text)
{
    return value_text::Read<M>(text, nullptr);
}

template <VariableMap M> VariableValue<M> FromText(const std::string& text, bool* complete)
{
    return value_text::Read<M>(text, complete);
}

template <VariableMap M> std::wstring ToWString(const VariableValue<M>& value)
{
    if constexpr (M == VariableMap::String)
    {
        return ToWide(value);
    }
    else if constexpr (M == VariableMap::WString)
    {
        return value;
    }
    else if constexpr (M == VariableMap::ULong)
    {
        return ULongToWString(value);
    }
    else
    {
        std::string text;
        value_text::Write<M>(text, value);
        return std::wstring(text.begin(), text.end());
    }
}

template <VariableMap M> std::string ToText(const VariableValue<M>& value)
{
    if constexpr (M == VariableMap::String)
    {
        return value;
    }
    else if constexpr (M == VariableMap::WString)
    {
        return ToNarrow(value);
    }
    else
    {
        std::string text;
        value_text::Write<M>(text, value);
        return text;
    }
}

std::uint32_t WStringToULong(const std::wstring& text)
{
    return FromWString<VariableMap::ULong>(text);
}

std::int32_t WStringToInt(const std::wstring& text)
{
    return FromWString<VariableMap::Int>(text);
}

std::wstring LongToWString(std::int32_t value)
{
    return ToWString<VariableMap::Long>(value);
}

#define MENAGERIE_VALUE_TEXT(word)                                                                                     \
    template VariableValue<VariableMap::word> FromWString<VariableMap::word>(const std::wstring&);                     \
    template VariableValue<VariableMap::word> FromText<VariableMap::word>(const std::string&, bool*);                  \
    template std::wstring ToWString<VariableMap::word>(const VariableValue<VariableMap::word>&);                       \
    template std::string ToText<VariableMap::word>(const VariableValue<VariableMap::word>&);
MENAGERIE_VALUE_TEXT(Long)
MENAGERIE_VALUE_TEXT(Short)
MENAGERIE_VALUE_TEXT(Char)
MENAGERIE_VALUE_TEXT(ULong)
MENAGERIE_VALUE_TEXT(UShort)
MENAGERIE_VALUE_TEXT(UChar)
MENAGERIE_VALUE_TEXT(Float)
MENAGERIE_VALUE_TEXT(Double)
MENAGERIE_VALUE_TEXT(String)
MENAGERIE_VALUE_TEXT(WString)
MENAGERIE_VALUE_TEXT(Bool)
MENAGERIE_VALUE_TEXT(Int64)
MENAGERIE_VALUE_TEXT(Vec3)
MENAGERIE_VALUE_TEXT(Int)
MENAGERIE_VALUE_TEXT(AnimCode)
MENAGERIE_VALUE_TEXT(NeedCode)
MENAGERIE_VALUE_TEXT(Color3)
MENAGERIE_VALUE_TEXT(Color4)
MENAGERIE_VALUE_TEXT(Position)
#undef MENAGERIE_VALUE_TEXT
