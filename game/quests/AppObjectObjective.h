#pragma once
// The base of the objectives about a game object or a set of them named in the quest file: an
// address by marker, or by name and folder ("objectmarker", "objectname", "objectfolder"). The
// class reads and writes the address itself, after the declared parameters; missing address keys
// never fail a load (with the warning flag a missing name or folder is logged). The editor lists
// the three keys with the objective's own parameters.
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>

class AppObjectObjective : public Objective
{
public:
    AppObjectObjective(std::int32_t typeCode, bool warning);

    std::uint32_t FindObject() override;
    bool GetIcon(std::wstring& iconName, std::wstring& iconFolder) override;
    bool Load(XMLDocument* document, bool definition) override;
    bool Save(XMLDocument* document, bool definition) override;
    void DeclareParameters() override;

    std::wstring m_objectMarker;
    std::wstring m_objectName;
    std::wstring m_objectFolder;
    std::wstring m_valueText;
    bool m_warning = false;
};
