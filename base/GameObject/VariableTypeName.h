#pragma once
// The data-type name of each variable type: the vocabulary of the data store's parameter types
// ("datatypes.ini") and of the configuration accessors.
#include "base/GameObject/VariableTypes.h"

#include <string>

const char* VariableTypeName(VariableMap map);

template <VariableMap M> const char* VariableTypeName()
{
    return VariableTypeName(M);
}

// Reads one float from the start of a text (leading white space skipped, reading stops at the
// first character that cannot continue the number); 0 when the text does not begin with one.
float ParseFloatText(const std::wstring& text);
