/*
 * Converts numbers to wide text and back through string streams, one template serving all the
 * output functions.
 */
#include "game/screens/GuiNumberText.h"

#include <sstream>

namespace
{
template <class T> std::wstring StreamText(T value)
{
    std::wostringstream stream;
    stream << value;
    return stream.str();
}
} // namespace

std::wstring WStringFromInt(std::int32_t value)
{
    return StreamText(value);
}

std::wstring WStringFromInt64(std::int64_t value)
{
    return StreamText(value);
}

std::wstring WStringFromUInt(std::uint32_t value)
{
    return StreamText(value);
}

std::wstring WStringFromFloat(float value)
{
    return StreamText(value);
}

std::wstring WStringFromDouble(double value)
{
    return StreamText(value);
}

std::int64_t WStringToInt64(const std::wstring& text)
{
    std::wistringstream stream(text);
    std::int64_t value = 0;
    stream >> value;
    // Text without a leading number and numbers beyond 64 bits both fail the stream; "12x" still
    // gives 12.
    return stream.fail() ? 0 : value;
}

bool WStringToInt64(const std::wstring& text, std::int64_t& value)
{
    std::wistringstream stream(text);
    std::int64_t read = 0;
    stream >> read;
    // The read must also have reached the end: "12" passes, while "12x" and "12 " stop before it.
    if (stream.fail() || !stream.eof())
    {
        return false;
    }
    value = read;
    return true;
}
