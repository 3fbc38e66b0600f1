#pragma once
// "skillisset": fulfilled once an object carrying the marker has the named skill switched to the
// wanted state (SKILLLIST and SKILLACTIVELIST are parallel lists; an index past the end of the
// state list does not match). Asked at every check; no events.
#include "game/quests/AppObjectObjective.h"

#include <string>

class SkillIsSet : public AppObjectObjective
{
public:
    static constexpr std::int32_t kKeywordCode = 409;

    SkillIsSet();

    bool IsFullfilled() override;
    bool OnEvent(Objective*) override { return false; }
    bool HasValue() override { return false; }
    std::wstring GetText() override;
    bool LoadParameters(XMLDocument* document, bool definition) override;
    bool SaveParameters(XMLDocument* document, bool definition) override;

    static Objective* Create();

    std::string c_sName;
    // Unset until loaded: the editor makes the objective without loading it.
    bool c_sValue = false;
};
