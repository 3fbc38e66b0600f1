/*
 * Keeps a Gregorian clock that can move in two ways. Advance steps it by one tick and lets
 * PassMinute and PassDay carry the turnover upwards, while Recompute jumps straight to the AI tick
 * count by converting dates to day numbers and back. Both finish by copying the running date and
 * hour into the shown fields. Recompute also sets the tick within the minute, so stepping can go
 * on from wherever a jump ended.
 */
#include "base/time/CalendarLogic.h"

#include "base/time/AITime.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr std::int32_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::int64_t kMinutesPerDay = 1440;

// Days since 1 January 1970 of a Gregorian date (month 1-12, day 1-31), and back.
std::int64_t DaysFromCivil(std::int64_t year, std::int32_t month, std::int32_t day)
{
    // Years are counted from March here, so the leap day falls at the end and the month offsets
    // need no leap case. 1 January 1970 becomes month 10 of 1969 and gives day 0.
    year -= month <= 2 ? 1 : 0;
    // Division truncates towards zero, so negative years are shifted first to floor: year -1
    // belongs to era -1, not 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // The fraction gives the days before a month counted from March: April (1) gives 155 / 5 = 31,
    // May (2) gives 308 / 5 = 61.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t& year, std::int32_t& month, std::int32_t& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365, so the last day of a leap year stays in its
    // year: day 1460 gives 1459 / 365 = 3, not 4.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<std::int32_t>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<std::int32_t>(shifted < 10 ? shifted + 3 : shifted - 9);
    // January and February were counted with the March before them, so they move to the next civil
    // year.
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

std::int32_t ClampYear(std::int64_t year)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(year, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
} // namespace

CalendarLogic::~CalendarLogic()
{
    ReleaseSingleton(this);
}

bool CalendarLogic::IsLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::int32_t CalendarLogic::MonthLength(std::int32_t month, bool leapYear)
{
    if (month < 1 || month > 12)
    {
        return 31;
    }
    return month == 2 && leapYear ? 29 : kMonthLengths[month - 1];
}

void CalendarLogic::Reset()
{
    m_StartYear = m_Year = m_ShownYear = 2012;
    m_StartMonth = m_Month = m_ShownMonth = 1;
    m_StartDay = m_Day = m_ShownDay = 1;
    m_TotalHours = 0;
    m_DaysElapsed = m_MonthsElapsed = m_YearsElapsed = 0;
    m_ShownHour = 0;
    // Recompute overwrites whatever this step moved, so the clock ends at the AI tick count.
    Advance();
    Recompute();
}

void CalendarLogic::Advance()
{
    ++m_TickInMinute;
    // PassDay relies on this flag for the length of February, so it is set before any minute
    // passes.
    m_IsLeapYear = IsLeapYear(m_Year);
    if (m_TickInMinute >= m_TicksPerMinute)
    {
        m_TickInMinute = 0;
        const Passed passed = PassMinute();
        // The units are declared in rising order, so a new year also counts as a new month and a
        // new day. An hour turning over is reported as kMinute.
        if (passed >= kDay)
        {
            UpdateDayStartTick();
        }
        if (passed >= kMonth)
        {
            ++m_MonthsElapsed;
        }
        if (passed == kYear)
        {
            ++m_YearsElapsed;
        }
    }
    Publish();
}

CalendarLogic::Passed CalendarLogic::PassMinute()
{
    Passed passed = kMinute;
    if (m_Minute < 59)
    {
        ++m_Minute;
    }
    else
    {
        m_Minute = 0;
        if (m_Hour < 23)
        {
            ++m_Hour;
        }
        else
        {
            m_Hour = 0;
            PassDay(passed);
        }
    }
    return passed;
}

void CalendarLogic::PassDay(Passed& passed)
{
    passed = kDay;
    ++m_DaysElapsed;
    m_Weekday = (m_Weekday + 1) % 7;
    if (m_Day < MonthLength(m_Month, m_IsLeapYear))
    {
        ++m_Day;
        return;
    }
    m_Day = 1;
    passed = kMonth;
    if (m_Month < 12)
    {
        ++m_Month;
        return;
    }
    m_Month = 1;
    // Added in 64 bits and clamped, so the largest year stays put instead of overflowing.
    m_Year = ClampYear(static_cast<std::int64_t>(m_Year) + 1);
    m_IsLeapYear = IsLeapYear(m_Year);
    passed = kYear;
}

void CalendarLogic::Recompute()
{
    const std::int64_t count = AITIME()->m_Count;
    const std::int64_t perMinute = std::max<std::int64_t>(m_TicksPerMinute, 1);
    // The whole minutes have always been counted in 32 bits.
    const auto minutes = static_cast<std::uint32_t>(count / perMinute);
    m_TotalMinutes = minutes;
    // With 500 ticks a minute, a count of 1,000,000 gives 2000 minutes or 33 hours: one day,
    // 09:20.
    m_TotalHours = minutes / 60;

    // Passing the minutes one at a time from the start date at 00:00 is the same as adding
    // whole days to the date (month lengths and leap years are the Gregorian ones); a year of
    // minutes would otherwise take 525,600 turns.
    const std::uint32_t days = m_TotalHours / 24;
    m_Minute = static_cast<std::int32_t>(minutes % 60);
    m_Hour = static_cast<std::int32_t>(m_TotalHours % 24);
    m_DaysElapsed = static_cast<std::int32_t>(days);
    m_Weekday = static_cast<std::int32_t>(days % 7);

    const std::int32_t startMonth = std::clamp(m_StartMonth, 1, 12);
    // Needs the clamped month, since the month decides the last valid day: 31 April becomes 30
    // April.
    const std::int32_t startDay = std::clamp(m_StartDay, 1, MonthLength(startMonth, IsLeapYear(m_StartYear)));
    std::int64_t year = 0;
    CivilFromDays(DaysFromCivil(m_StartYear, startMonth, startDay) + days, year, m_Month, m_Day);
    m_Year = ClampYear(year);
    m_IsLeapYear = IsLeapYear(m_Year);

    Publish();
    // Reads m_DaysElapsed, so it has to come after that is set.
    UpdateDayStartTick();
    m_TickInMinute = count % perMinute;
}

void CalendarLogic::Publish()
{
    m_ShownYear = m_Year;
    m_ShownMonth = m_Month;
    m_ShownDay = m_Day;
    m_ShownHour = m_Hour;
}

void CalendarLogic::UpdateDayStartTick()
{
    // Wraps like the 64-bit product always did rather than overflowing.
    const auto ticks = static_cast<std::uint64_t>(static_cast<std::int64_t>(m_DaysElapsed)) *
                       static_cast<std::uint64_t>(m_TicksPerMinute) * static_cast<std::uint64_t>(kMinutesPerDay);
    // At 500 ticks a minute a day has 720,000 ticks, so two elapsed days give 1,440,000.
    m_DayStartTick = static_cast<std::int64_t>(ticks);
}

CalendarLogic* CALENDARLOGIC()
{
    return AccessSingleton<CalendarLogic>();
}
