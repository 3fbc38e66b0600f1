/*
 * Turns single values and lists into narrow text and reads two integer forms back. Integers go
 * through Decimal and floating values through FloatToString or DoubleToString. The list overloads
 * hand Join a converter for their element type, so a number looks the same alone and inside a
 * list. The readers share ReadNumber and differ only in the type they ask of it.
 */
#include "base/Network/NetValueText.h"

#include "base/GameObject/VariableTypes.h"
#include "base/utils/StringConvert.h"

#include <charconv>
#include <locale>
#include <sstream>

namespace
{
// std::to_chars ignores the locale and writes no terminating zero, so the string is built from the
// buffer's start and the end pointer it returns.
template <class T> std::string Decimal(T value)
{
    // The longest 64-bit decimal, -9223372036854775808, takes 20 characters, so the conversion of
    // an integer always fits and its error code is not looked at.
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr);
}

template <class T, class Convert> std::string Join(const std::vector<T>& list, Convert convert)
{
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // The comma goes before every element but the first: 1, 2, 3 gives "1,2,3", and an empty
        // list gives empty text.
        if (i != 0)
        {
            text.push_back(',');
        }
        text += convert(list[i]);
    }
    return text;
}

// A stream read with the classic rules, so the user's locale changes nothing.
template <class T> T ReadNumber(const std::string& text)
{
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    T value = 0;
    // The extraction itself stores 0 or the nearest limit when it fails, so the stream's state
    // needs no check: "12abc" gives 12, and "3000000000" read as a signed 32-bit number gives
    // 2147483647.
    stream >> value;
    return value;
}
} // namespace

std::string BoolToString(bool value)
{
    return value ? "1" : "0";
}

std::string CharToString(char value)
{
    // Whether plain char is signed depends on the platform; going through signed char makes the
    // byte 0xFF "-1" everywhere.
    return Decimal(static_cast<int>(static_cast<signed char>(value)));
}

std::string CharToString(signed char value)
{
    return Decimal(static_cast<int>(value));
}

std::string UCharToString(unsigned char value)
{
    return Decimal(static_cast<unsigned>(value));
}

std::string ShortToString(std::int16_t value)
{
    return Decimal(value);
}

std::string UShortToString(std::uint16_t value)
{
    return Decimal(value);
}

std::string IntToString(int value)
{
    return Decimal(value);
}

std::string LongToString(std::int32_t value)
{
    return Decimal(value);
}

std::string ULongToString(std::uint32_t value)
{
    return Decimal(value);
}

std::string Int64ToString(std::int64_t value)
{
    return Decimal(value);
}

std::string Vec3ToString(const NiPoint3& value)
{
    return FloatToString(value.x) + "," + FloatToString(value.y) + "," + FloatToString(value.z);
}

std::string PositionToString(const cPosition& value)
{
    return Decimal(value.x) + "," + Decimal(value.y) + "," + Decimal(value.cell);
}

std::string ListToString(const std::vector<bool>& list)
{
    return Join(list, [](bool value) { return BoolToString(value); });
}

std::string ListToString(const std::vector<char>& list)
{
    // CharToString is overloaded, so its bare name could not be deduced as Join's converter; the
    // lambda picks the overload.
    return Join(list, [](char value) { return CharToString(value); });
}

std::string ListToString(const std::vector<signed char>& list)
{
    return Join(list, [](signed char value) { return CharToString(value); });
}

std::string ListToString(const std::vector<unsigned char>& list)
{
    return Join(list, UCharToString);
}

std::string ListToString(const std::vector<std::int16_t>& list)
{
    return Join(list, ShortToString);
}

std::string ListToString(const std::vector<std::uint16_t>& list)
{
    return Join(list, UShortToString);
}

std::string ListToString(const std::vector<std::int32_t>& list)
{
    return Join(list, LongToString);
}

std::string ListToString(const std::vector<std::uint32_t>& list)
{
    return Join(list, ULongToString);
}

std::string ListToString(const std::vector<std::int64_t>& list)
{
    return Join(list, Int64ToString);
}

std::string ListToString(const std::vector<float>& list)
{
    return Join(list, FloatToString);
}

std::string ListToString(const std::vector<double>& list)
{
    return Join(list, DoubleToString);
}

std::string ListToString(const std::vector<cPosition>& list)
{
    return Join(list, PositionToString);
}

std::string ListToString(const std::vector<std::string>& list)
{
    return Join(list, [](const std::string& value) { return value; });
}

std::string ListToString(const std::vector<std::wstring>& list)
{
    return Join(list, [](const std::wstring& value) { return ToNarrow(value); });
}

std::int32_t StringToLong(const std::string& text)
{
    return ReadNumber<std::int32_t>(text);
}

std::uint8_t StringToUChar(const std::string& text)
{
    // The cast keeps the value modulo 256: "300" gives 44. A number beyond 32 bits is first held
    // at 4294967295 and so gives 255.
    return static_cast<std::uint8_t>(ReadNumber<std::uint32_t>(text));
}
