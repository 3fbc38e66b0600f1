#pragma once
// Numbers as the wide texts the screens show: what a wide output stream writes (a minus sign
// for negatives, no grouping; floating point in the stream's default six significant digits).
#include <cstdint>
#include <string>

std::wstring WStringFromInt(std::int32_t value);
std::wstring WStringFromInt64(std::int64_t value);
std::wstring WStringFromUInt(std::uint32_t value);
std::wstring WStringFromFloat(float value);
std::wstring WStringFromDouble(double value);

// The number a wide stream reads from the text (0 when it reads none).
std::int64_t WStringToInt64(const std::wstring& text);
// The same, false (value untouched) unless the whole text is one number.
bool WStringToInt64(const std::wstring& text, std::int64_t& value);
