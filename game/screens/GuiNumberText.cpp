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
