#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace d3dx9
{
// Effect files name states, filters and keywords without regard to case.
inline std::string AsciiLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace d3dx9
