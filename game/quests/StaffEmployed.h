#pragma once
// "staffemployed": fulfilled while at least the wanted number of active staff members (of the
// object name, when one is given) are employed. Asked at every check; no events.
#include "game/quests/AppObjectObjective.h"

class StaffEmployed : public AppObjectObjective
{
public:
    static constexpr std::int32_t kKeywordCode = 408;

    StaffEmployed();

    bool IsFullfilled() override;
    bool OnEvent(Objective*) override { return false; }
    bool HasValue() override { return false; }
    std::wstring GetText() override;
    void DeclareParameters() override;

    static Objective* Create();

    std::uint16_t m_value = 1;
};
