#pragma once
// Objectives on game time: "countdown" waits a number of AI ticks from its start and shows the
// whole days passed; "datereached" waits for a calendar day (day and month, and a year when one
// above 0 is given) and judges it at the first check after that day began.
#include "base/quest/DayChange.h"

#include <cstdint>
#include <string>

class XMLDocument;

// Not gui::Countdown (the GUI's timer control): this one is a quest condition.
class Countdown : public Objective
{
public:
    static constexpr std::int32_t kTypeCode = 424;
    // The calendar's ticks per game day, as the text counts them.
    static constexpr std::int64_t kTicksPerDay = 500;

    Countdown() : Objective(kTypeCode) {}

    bool IsFullfilled() override;
    std::wstring GetValueText() override { return m_valueText; }
    bool OnEvent(Objective*) override { return false; }
    bool HasValue() override { return true; }
    void DeclareParameters() override;
    // The creation time becomes the current AI time unless a saved state gave one: a mission's
    // countdown goes on from where the save left it instead of starting again on every load.
    void Start() override;
    bool LoadParameters(XMLDocument* document, bool definition) override;
    std::wstring GetText() override;

    static Objective* Create();

    std::int64_t m_value = 100000;
    std::int64_t m_creationTime = 0;
    std::wstring m_valueText;

private:
    bool m_creationTimeRead = false;
};

class DateReached : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 427;

    DateReached();

    bool IsFullfilled() override;
    bool HasValue() override { return true; }
    void DeclareParameters() override;
    std::wstring GetText() override;

    static Objective* Create();

    std::int16_t m_day = 1;
    std::int16_t m_month = 1;
    // 0 or less: every year.
    std::int16_t m_year = -1;
};
