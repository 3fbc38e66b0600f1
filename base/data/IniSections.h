#pragma once
// An ini file read with sections that can also list its section names, for readers whose
// sections are themselves the records (one section per option, and so on).
#include "base/data/IniFile.h"

#include <string>
#include <vector>

class IniSections : public IniFile
{
public:
    IniSections() : IniFile(true) {}

    // Named sections in the reader's order; the header-less part is not among them.
    std::vector<std::string> SectionNames() const;
};
