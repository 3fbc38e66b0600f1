#pragma once
// The string-to-value input stream: an input string stream over a copy of one text, narrow or
// wide, reading with the classic locale so that the user's locale never changes the decimal
// point or expects grouping. Leading white space is skipped before each formatted read; numbers
// are decimal and booleans numeric.
#include <locale>
#include <sstream>
#include <string>

template <class String> class s2vstream : public std::basic_istringstream<typename String::value_type>
{
public:
    explicit s2vstream(const String& text) : std::basic_istringstream<typename String::value_type>(text)
    {
        this->imbue(std::locale::classic());
    }
};
