#pragma once
// A wide-string leaf's text as a game document holds it: the UTF-16LE code units of an ASCII
// text in lower-case hexadecimal ("ab" gives "61006200").
#include <string>

inline std::string WideHex(const std::string& ascii)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char ch : ascii)
    {
        hex += {digits[ch >> 4], digits[ch & 0x0F], '0', '0'};
    }
    return hex;
}
