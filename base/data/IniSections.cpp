/*
 * Lists the section names from the table's keys, in hash order, without the unnamed section.
 */
#include "base/data/IniSections.h"

std::vector<std::string> IniSections::SectionNames() const
{
    std::vector<std::string> names;
    names.reserve(m_sections.size());
    for (const auto& entry : m_sections)
    {
        if (!entry.first.empty())
        {
            names.push_back(entry.first);
        }
    }
    return names;
}
