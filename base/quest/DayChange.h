#pragma once
// The calendar's day event, and the base of every objective that compares a figure of the park
// with a target: those register under the day's type code, so each sees every day change. The
// day flag tells them that a day passed since they last cleared it; the value text is the figure
// they show. A quest may also hold a plain "daychange" objective, which only a saved state
// fulfils.
#include "base/quest/Objective.h"

#include <cstdint>
#include <string>

inline constexpr std::int32_t kDayChangeTypeCode = 425;

class DayChange : public Objective
{
public:
    // dayFlag: what an event built with it tells (true from the calendar; false from a game
    // object that joins the systems, which changes no flag).
    explicit DayChange(bool dayFlag = false) : Objective(kDayChangeTypeCode), m_dayFlag(dayFlag) {}

    // Sets this objective's day flag when the event's is set; false (nothing to refresh).
    bool OnEvent(Objective* event) override;
    std::wstring GetValueText() override { return m_valueText; }
    bool HasValue() override { return false; }
    void DeclareParameters() override {}

    bool GetDayFlag() const { return m_dayFlag; }
    void SetDayFlag(bool flag) { m_dayFlag = flag; }

    // The shown figure of a value objective, in decimal (a fraction as "a/b"); the quest list is
    // refreshed only when the text changes.
    void SetValueText(std::int64_t value);
    void SetValueText(std::int32_t value, bool percent);
    void SetValueText(std::uint32_t value);
    void SetValueText(int value);
    void SetValueFraction(std::uint32_t part, std::uint32_t whole);
    void SetValueFraction(std::int32_t part, std::int32_t whole);
    void SetValueFraction(std::int16_t part, std::int16_t whole);

    // The quest factory's create function for "daychange".
    static Objective* Create();

protected:
    void ChangeValueText(const std::wstring& text);

    bool m_dayFlag = false;
    std::wstring m_valueText;
};
