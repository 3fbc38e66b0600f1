/*
 * Formats through std::to_chars, which writes no terminating zero, so a caller of the buffer forms
 * must use the returned end pointer, as the string forms do here.
 */
#include "base/utils/FloatToString.h"

#include <charconv>

char* FloatToChars(char* buffer, float value)
{
    return std::to_chars(buffer, buffer + kFloatTextCapacity, value).ptr;
}

char* DoubleToChars(char* buffer, double value)
{
    return std::to_chars(buffer, buffer + kFloatTextCapacity, value).ptr;
}

std::string FloatToString(float value)
{
    char buffer[kFloatTextCapacity];
    return std::string(buffer, FloatToChars(buffer, value));
}

std::string DoubleToString(double value)
{
    char buffer[kFloatTextCapacity];
    return std::string(buffer, DoubleToChars(buffer, value));
}
