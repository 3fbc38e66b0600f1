#pragma once
// The wide form of a narrow list as the screens' configuration readers take it (the layer
// configuration, the customisation and build options screens): each entry widened in the ANSI
// code page, in order. Lists of any length.
#include "base/utils/StringConvert.h"

#include <string>
#include <vector>

// Replaces out by the converted entries; true when out is not empty.
inline bool ToWideList(const std::vector<std::string>& in, std::vector<std::wstring>& out)
{
    return StringListToWide(out, in);
}
