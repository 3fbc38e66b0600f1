#pragma once
// The data type names a data-store parameter may have in "datatypes.ini", the variable map that
// receives such a parameter, and the type name under which code registers a value type.
#include "base/GameObject/VariableTypes.h"

#include <string>

struct DataTypeInfo
{
    const char* name;
    VariableMap map;
    // Single values take the first text; vectors and colours need exactly this many texts;
    // lists take every text. 0 marks a list.
    int valueCount;
};

// The entry of a type name (compared exactly); null for a name the data cannot fill.
const DataTypeInfo* FindDataType(const std::string& typeName);
