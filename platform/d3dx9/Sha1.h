#pragma once
// SHA-1 of a byte string, for the compiled-shader cache keys.
#include <string>

namespace d3dx9
{
// 40 lower-case hex digits.
std::string Sha1Hex(const std::string& data);
} // namespace d3dx9
