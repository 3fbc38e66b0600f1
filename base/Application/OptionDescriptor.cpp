/*
 * Turns option texts into values with the C number parsers, which read a leading number and ignore
 * what follows it.
 */
#include "base/Application/OptionDescriptor.h"

#include <cerrno>
#include <cstdlib>

bool OptionFlag(const std::string& text)
{
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // "01" and "1x" also set the flag; "2" and "true" do not.
    return end != text.c_str() && number == 1;
}

double OptionNumber(const std::string& text)
{
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0.0 : number;
}

std::uint16_t OptionCount(const std::string& text)
{
    char* end = nullptr;
    const unsigned long number = std::strtoul(text.c_str(), &end, 10);
    // "16x" gives 16, and 65537 wraps to 1.
    return end == text.c_str() ? 0 : static_cast<std::uint16_t>(number & 0xFFFFu);
}

std::string OptionWord(const std::string& text)
{
    std::string word = text;
    for (char& ch : word)
    {
        if (ch >= 'A' && ch <= 'Z')
        {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return word;
}
