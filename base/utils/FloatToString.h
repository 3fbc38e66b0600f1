#pragma once
// The one text form of floating values in everything this program writes: the shortest decimal
// text that reads back to exactly the same value, with a point as the decimal mark whatever the
// user's locale ("0.1", "1234567", "1e-07", "3.4028235e+38"). Readers take it as any decimal.
#include <cstddef>
#include <string>

// Room for the longest text either form writes (sign, 17 digits, point and exponent).
constexpr std::size_t kFloatTextCapacity = 32;

// Write into `buffer` (at least kFloatTextCapacity characters) and return the end of the text.
char* FloatToChars(char* buffer, float value);
char* DoubleToChars(char* buffer, double value);

std::string FloatToString(float value);
std::string DoubleToString(double value);
