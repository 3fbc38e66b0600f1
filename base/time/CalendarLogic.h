#pragma once
// A Gregorian clock of the framework: minute, hour, weekday and date (real month lengths, leap
// years) from the AI tick count, counted from a start date. Start-up sets it going; the game's
// own calendar is the game date (CDateImpl).
#include <cstdint>

class CalendarLogic
{
public:
    CalendarLogic() = default;
    ~CalendarLogic();
    CalendarLogic(const CalendarLogic&) = delete;
    CalendarLogic& operator=(const CalendarLogic&) = delete;

    // Start, running and shown date = 1 January 2012, the elapsed counts and the shown hour 0;
    // then one Advance and a Recompute.
    void Reset();
    // Moves the clock on by one AI tick.
    void Advance();
    // Sets the clock from the AI tick count: the start date plus the whole minutes of the count
    // (its low 32 bits, unsigned), in constant time. A start date outside the calendar is taken
    // to the nearest date inside it first.
    void Recompute();

    static bool IsLeapYear(std::int64_t year);
    // 28 to 31; a month outside 1-12 counts 31 days.
    static std::int32_t MonthLength(std::int32_t month, bool leapYear);

    // 0 on the start date, +1 (mod 7) per day.
    std::int32_t m_Weekday = 0;
    std::int32_t m_Minute = 0;
    std::int32_t m_Hour = 0;
    std::int32_t m_Year = 1;
    std::int32_t m_Month = 1;
    std::int32_t m_Day = 1;
    // The date and hour published at the end of each Advance or Recompute.
    std::int32_t m_ShownYear = 1;
    std::int32_t m_ShownMonth = 1;
    std::int32_t m_ShownDay = 1;
    std::int32_t m_ShownHour = 0;
    bool m_IsLeapYear = false;
    std::int64_t m_TickInMinute = 0;
    // The tick at which the current day began.
    std::int64_t m_DayStartTick = 0;
    std::int32_t m_StartYear = 0;
    std::int32_t m_StartMonth = 0;
    std::int32_t m_StartDay = 0;
    std::uint32_t m_TotalMinutes = 0;
    std::uint32_t m_TotalHours = 0;
    std::int32_t m_YearsElapsed = 0;
    std::int32_t m_MonthsElapsed = 0;
    std::int32_t m_DaysElapsed = 0;
    // 500 after start-up; a value below 1 counts as 1.
    std::int64_t m_TicksPerMinute = 1;

private:
    enum Passed
    {
        kMinute,
        kDay,
        kMonth,
        kYear
    };
    // One minute passes; answers the largest unit that turned over.
    Passed PassMinute();
    void PassDay(Passed& passed);
    void Publish();
    void UpdateDayStartTick();
};

CalendarLogic* CALENDARLOGIC();
