#pragma once
// The calendar's month event; a quest may also hold a plain "monthchange" objective, which only a
// saved state fulfils.
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kMonthChangeTypeCode = 426;

class MonthChange : public Objective
{
public:
    MonthChange() : Objective(kMonthChangeTypeCode) {}

    // Sets the month flag whatever the event holds; false.
    bool OnEvent(Objective* event) override;
    // Nothing writes it: always empty.
    std::wstring GetValueText() override { return m_valueText; }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}

    bool GetMonthFlag() const { return m_monthFlag; }

    // The quest factory's create function for "monthchange".
    static Objective* Create();

private:
    bool m_monthFlag = false;
    std::wstring m_valueText;
};

// Registers "daychange" and "monthchange" with the quest factory.
void RegisterCalendarObjectives();
