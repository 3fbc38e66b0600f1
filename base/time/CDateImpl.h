#pragma once
// The game calendar: the AI tick count turned into a date of 30-day months and 360-day years,
// counted from a start date, with callbacks when the year, the month or the day changes. Its
// ticks per day are the unit every system that counts in days multiplies by.
#include "base/utils/Callback.h"

#include <algorithm>
#include <cstdint>

class CDateImpl
{
public:
    using ChangeCallback = Callback<void>;

    CDateImpl();
    ~CDateImpl();
    CDateImpl(const CDateImpl&) = delete;
    CDateImpl& operator=(const CDateImpl&) = delete;

    // Start, current and previous date become the given date, the elapsed counts 0, then a
    // silent update.
    void SetStartDate(std::int32_t year, std::int32_t month, std::int32_t day);
    // Recomputes the date from the AI tick count; unless silent, then calls the year, month and
    // day callbacks, in that order, for what changed since the previous update. Either way the
    // current date becomes the previous one. Any count, however large or negative, gives a date
    // with month 1-12 and day 1-30 in constant time.
    void Update(bool silent);

    // A slot owns its callback (NewCallback memory); a null callback makes the slot empty.
    void SetYearChanged(ChangeCallback* callback) { Replace(m_OnYearChanged, callback); }
    void SetMonthChanged(ChangeCallback* callback) { Replace(m_OnMonthChanged, callback); }
    void SetDayChanged(ChangeCallback* callback) { Replace(m_OnDayChanged, callback); }
    // Puts the date's own empty callbacks back, freeing the others (application shutdown).
    void ResetCallbacks();

    std::int32_t m_PrevYear = 1;
    std::int32_t m_PrevMonth = 1;
    std::int32_t m_PrevDay = 1;
    std::int32_t m_Year = 1;
    std::int32_t m_Month = 1;
    std::int32_t m_Day = 1;
    std::int32_t m_StartYear = 0;
    std::int32_t m_StartMonth = 0;
    std::int32_t m_StartDay = 0;
    // Whole years, months and days since tick 0, without the start date's offset into its year.
    std::int32_t m_YearsElapsed = 0;
    std::int32_t m_MonthsElapsed = 0;
    std::int32_t m_DaysElapsed = 0;
    // 500 after start-up; a value below 1 counts as 1.
    std::int64_t m_TicksPerDay = 1;
    // The ticks of one day as the date counts them (at least 1, so nothing divides by zero).
    std::int64_t TicksPerDay() const { return std::max<std::int64_t>(m_TicksPerDay, 1); }
    // How far the current year, month and day have run, 0 <= f < 1.
    float m_YearFraction = 0.0f;
    float m_MonthFraction = 0.0f;
    float m_DayFraction = 0.0f;
    OwnedCallback<ChangeCallback> m_OnYearChanged;
    OwnedCallback<ChangeCallback> m_OnMonthChanged;
    OwnedCallback<ChangeCallback> m_OnDayChanged;

private:
    static void Replace(OwnedCallback<ChangeCallback>& slot, ChangeCallback* callback);
    static void Invoke(const OwnedCallback<ChangeCallback>& slot);
    ChangeCallback* NewEmptyCallback();
    void NoChange() {}
};

CDateImpl* GLOBALDATE();
