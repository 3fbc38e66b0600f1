// The Gregorian calendar clock: dates, hours, minutes and weekdays from the AI tick count, checked
// against Python's datetime across 29 February of 2012, 2000 and 2100; one tick at a time it
// agrees with the clock set from the count; hostile counts give a date at once.
#include "TimeFixture.h"

#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/time/CalendarLogic.h"

#include <cstdio>
#include <limits>
#include <sstream>

namespace
{
struct CalendarCase
{
    std::int32_t startYear, startMonth, startDay;
    std::int64_t count;
};

struct Expected
{
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, weekday = 0;
    std::int64_t days = 0;
};

constexpr std::int64_t kTicksPerMinute = 500;
constexpr std::int64_t kDay = kTicksPerMinute * 1440;

// What Python's datetime says: the start date plus the count's whole minutes (their low 32
// bits), and the weekday counted from the start date's.
const char* const kPythonScript = R"(
import datetime, sys
for arg in sys.argv[1:]:
    y, m, d, t = (int(v) for v in arg.split(","))
    q = abs(t) // 500
    minutes = (-q if t < 0 else q) & 0xFFFFFFFF
    start = datetime.datetime(y, m, d)
    at = start + datetime.timedelta(minutes=minutes)
    days = (at.date() - start.date()).days
    print(at.year, at.month, at.day, at.hour, at.minute, (at.weekday() - start.weekday()) % 7, days)
)";

bool AskPython(const std::vector<CalendarCase>& cases, std::vector<Expected>& out)
{
    std::ostringstream command;
    command << "python3 -c '" << kPythonScript << "'";
    for (const CalendarCase& c : cases)
    {
        command << ' ' << c.startYear << ',' << c.startMonth << ',' << c.startDay << ',' << c.count;
    }
    std::FILE* pipe = popen(command.str().c_str(), "r");
    if (!pipe)
    {
        return false;
    }
    Expected e;
    long long days = 0;
    while (std::fscanf(pipe, "%d %d %d %d %d %d %lld", &e.year, &e.month, &e.day, &e.hour, &e.minute, &e.weekday,
                       &days) == 7)
    {
        e.days = days;
        out.push_back(e);
    }
    return pclose(pipe) == 0 && out.size() == cases.size();
}

void Recompute(CalendarLogic& calendar, const CalendarCase& c)
{
    calendar.m_TicksPerMinute = kTicksPerMinute;
    calendar.m_StartYear = c.startYear;
    calendar.m_StartMonth = c.startMonth;
    calendar.m_StartDay = c.startDay;
    AITIME()->m_Count = c.count;
    calendar.Recompute();
}
} // namespace

TEST_F(TimeFixture, CalendarAgreesWithPythonsDatetime)
{
    std::vector<CalendarCase> cases;
    // From the start-up date: the first minutes and days, the leap day of 2012, the year's end.
    for (const std::int64_t count :
         {std::int64_t{0}, std::int64_t{499}, std::int64_t{500}, 59 * kTicksPerMinute, 60 * kTicksPerMinute, kDay - 1,
          kDay, 6 * kDay + 1, 7 * kDay, 58 * kDay, 59 * kDay - 1, 59 * kDay, 60 * kDay, 365 * kDay, 366 * kDay,
          366 * kDay + 1439 * kTicksPerMinute, 4 * 366 * kDay + 12345})
    {
        cases.push_back({2012, 1, 1, count});
    }
    // 29 February exists in 2000 and 2012, not in 2100; starts just before it.
    for (const std::int32_t year : {2000, 2012, 2100})
    {
        for (const std::int64_t count :
             {kDay - kTicksPerMinute, kDay, 2 * kDay - 1, 2 * kDay, 3 * kDay + 61 * kTicksPerMinute, 400 * kDay})
        {
            cases.push_back({year, 2, 27, count});
        }
    }
    // Month ends of 30 and 31 days, a century, and the 32-bit minute count at its top: the
    // largest count it takes, and a negative count whose minutes wrap.
    cases.push_back({2011, 4, 30, kDay});
    cases.push_back({2011, 12, 31, kDay + 17});
    cases.push_back({1999, 12, 31, 36525 * kDay});
    cases.push_back({1000, 3, 1, std::int64_t{0xFFFFFFFF} * kTicksPerMinute + 499});
    cases.push_back({1000, 3, 1, -1000});
    cases.push_back({1000, 3, 1, -1});
    for (std::int64_t count = 3; count < 200 * kDay; count = count * 3 + 7919)
    {
        cases.push_back({2013, 7, 14, count});
    }

    std::vector<Expected> expected;
    if (!AskPython(cases, expected))
    {
        GTEST_SKIP() << "python3 is not available";
    }
    CalendarLogic calendar;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const CalendarCase& c = cases[i];
        const Expected& e = expected[i];
        Recompute(calendar, c);
        SCOPED_TRACE(testing::Message() << c.startYear << "-" << c.startMonth << "-" << c.startDay << " + " << c.count);
        EXPECT_EQ(calendar.m_Year, e.year);
        EXPECT_EQ(calendar.m_Month, e.month);
        EXPECT_EQ(calendar.m_Day, e.day);
        EXPECT_EQ(calendar.m_Hour, e.hour);
        EXPECT_EQ(calendar.m_Minute, e.minute);
        EXPECT_EQ(calendar.m_Weekday, e.weekday);
        EXPECT_EQ(calendar.m_DaysElapsed, e.days);
        EXPECT_EQ(calendar.m_ShownDay, e.day);
        EXPECT_EQ(calendar.m_ShownHour, e.hour);
        EXPECT_EQ(calendar.m_IsLeapYear, CalendarLogic::IsLeapYear(e.year));
        EXPECT_EQ(calendar.m_DayStartTick, e.days * kDay);
    }
}

TEST_F(TimeFixture, CalendarStartsOnTheFirstOfJanuary2012)
{
    AITIME()->m_Count = 0;
    CalendarLogic* calendar = CALENDARLOGIC();
    calendar->m_TicksPerMinute = kTicksPerMinute;
    calendar->Reset();
    EXPECT_EQ(calendar->m_StartYear, 2012);
    EXPECT_EQ(calendar->m_ShownYear, 2012);
    EXPECT_EQ(calendar->m_ShownMonth, 1);
    EXPECT_EQ(calendar->m_ShownDay, 1);
    EXPECT_EQ(calendar->m_Hour, 0);
    EXPECT_EQ(calendar->m_Weekday, 0);
    EXPECT_EQ(calendar->m_TickInMinute, 0);

    AITIME()->m_Count = kDay;
    calendar->Recompute();
    EXPECT_EQ(calendar->m_Day, 2);
    EXPECT_EQ(calendar->m_Hour, 0);
    EXPECT_EQ(calendar->m_Weekday, 1);
}

TEST_F(TimeFixture, CalendarAdvancedTickByTickMatchesTheRecomputedOne)
{
    // One tick per minute: two years of minutes, across 29 February 2012, checked at every tick.
    CalendarLogic running;
    running.m_TicksPerMinute = 1;
    AITIME()->m_Count = 0;
    running.Reset(); // one Advance, then set from count 0
    std::int32_t months = 0;
    std::int32_t years = 0;
    std::int32_t lastMonth = running.m_Month;
    std::int32_t lastYear = running.m_Year;
    CalendarLogic recomputed;
    recomputed.m_TicksPerMinute = 1;
    recomputed.m_StartYear = 2012;
    recomputed.m_StartMonth = 1;
    recomputed.m_StartDay = 1;
    for (std::int64_t tick = 1; tick <= 2 * 366 * 1440; ++tick)
    {
        running.Advance();
        AITIME()->m_Count = tick;
        recomputed.Recompute();
        ASSERT_EQ(running.m_Year, recomputed.m_Year) << tick;
        ASSERT_EQ(running.m_Month, recomputed.m_Month) << tick;
        ASSERT_EQ(running.m_Day, recomputed.m_Day) << tick;
        ASSERT_EQ(running.m_Hour, recomputed.m_Hour) << tick;
        ASSERT_EQ(running.m_Minute, recomputed.m_Minute) << tick;
        ASSERT_EQ(running.m_Weekday, recomputed.m_Weekday) << tick;
        ASSERT_EQ(running.m_DaysElapsed, recomputed.m_DaysElapsed) << tick;
        ASSERT_EQ(running.m_DayStartTick, recomputed.m_DayStartTick) << tick;
        months += running.m_Month != lastMonth ? 1 : 0;
        years += running.m_Year != lastYear ? 1 : 0;
        lastMonth = running.m_Month;
        lastYear = running.m_Year;
    }
    EXPECT_EQ(running.m_MonthsElapsed, months);
    EXPECT_EQ(running.m_YearsElapsed, years);
    EXPECT_EQ(years, 2);
}

TEST_F(TimeFixture, HostileCountsGiveDatesAtOnce)
{
    // Level files and the network hand in any count; readers of both calendars get a date.
    CDateImpl* date = GLOBALDATE();
    date->m_TicksPerDay = 500;
    date->SetStartDate(2012, 1, 1);
    CalendarLogic* calendar = CALENDARLOGIC();
    calendar->m_TicksPerMinute = kTicksPerMinute;
    calendar->Reset();
    for (const std::int64_t count : {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                                     std::int64_t{-1}, std::int64_t{1} << 40})
    {
        AITIME()->SetCount(count);
        date->Update(false);
        calendar->Recompute();
        calendar->Advance();
        EXPECT_GE(date->m_Month, 1);
        EXPECT_LE(date->m_Day, 30);
        EXPECT_GE(calendar->m_Month, 1);
        EXPECT_LE(calendar->m_Month, 12);
        EXPECT_GE(calendar->m_Day, 1);
        EXPECT_LE(calendar->m_Day, CalendarLogic::MonthLength(calendar->m_Month, calendar->m_IsLeapYear));
    }
    // A start date outside the calendar is taken to the nearest one inside it.
    calendar->m_StartYear = 2013;
    calendar->m_StartMonth = 2;
    calendar->m_StartDay = 31;
    AITIME()->m_Count = 0;
    calendar->Recompute();
    EXPECT_EQ(calendar->m_Month, 2);
    EXPECT_EQ(calendar->m_Day, 28);
    calendar->m_StartMonth = 14;
    calendar->m_StartDay = -3;
    calendar->Recompute();
    EXPECT_EQ(calendar->m_Month, 12);
    EXPECT_EQ(calendar->m_Day, 1);
}
