#pragma once
// Values as narrow text, for message dumps, screens and tools, and the two readers back. Numbers
// are plain decimals whatever the user's locale; chars are numbers, not characters; floating
// values are the shortest text that reads back exactly (FloatToString); list elements are joined
// by "," without blanks.
#include "base/utils/FloatToString.h"

#include <cstdint>
#include <string>
#include <vector>

class NiPoint3;
struct cPosition;

std::string BoolToString(bool value);
std::string CharToString(char value);
std::string CharToString(signed char value);
std::string UCharToString(unsigned char value);
std::string ShortToString(std::int16_t value);
std::string UShortToString(std::uint16_t value);
std::string IntToString(int value);
std::string LongToString(std::int32_t value);
std::string ULongToString(std::uint32_t value);
std::string Int64ToString(std::int64_t value);
// x, y, z
std::string Vec3ToString(const NiPoint3& value);
// x, y, cell
std::string PositionToString(const cPosition& value);

std::string ListToString(const std::vector<bool>& list);
std::string ListToString(const std::vector<char>& list);
std::string ListToString(const std::vector<signed char>& list);
std::string ListToString(const std::vector<unsigned char>& list);
std::string ListToString(const std::vector<std::int16_t>& list);
std::string ListToString(const std::vector<std::uint16_t>& list);
// Longs, ints and the animation and need codes.
std::string ListToString(const std::vector<std::int32_t>& list);
std::string ListToString(const std::vector<std::uint32_t>& list);
std::string ListToString(const std::vector<std::int64_t>& list);
std::string ListToString(const std::vector<float>& list);
std::string ListToString(const std::vector<double>& list);
std::string ListToString(const std::vector<cPosition>& list);
std::string ListToString(const std::vector<std::string>& list);
// Through the program's narrow code page.
std::string ListToString(const std::vector<std::wstring>& list);

// The text read as a signed 32-bit number (leading blanks skipped, reading stops at the first
// character that is no part of it); 0 when it starts with no number, the nearest limit when the
// number is out of range.
std::int32_t StringToLong(const std::string& text);
// The text read as an unsigned 32-bit number as above ("-1" is 4294967295), its low 8 bits.
std::uint8_t StringToUChar(const std::string& text);
