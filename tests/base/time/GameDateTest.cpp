// The game date: 30-day months and 360-day years from the AI tick count, the change callbacks in
// year, month, day order, silent updates, and any count giving a date at once.
#include "TimeFixture.h"

#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Callback.h"

#include <limits>

namespace
{
// Appends its word to a shared list when called; trivially destructible, as the slots free
// their callbacks without a destructor call.
class RecordChange : public Callback<void>
{
public:
    // The word is kept as a pointer, not copied, so it must outlive the callback; the string
    // literals passed below do.
    RecordChange(std::vector<std::string>* calls, const char* word) : m_calls(calls), m_word(word) {}
    void Invoke() override { m_calls->push_back(m_word); }
    void Execute() override { Invoke(); }

private:
    // The list belongs to the fixture. TearDown destroys the singletons, and the date with its
    // slots, before the fixture's own members go, so the pointer stays good for as long as a slot
    // can call it.
    std::vector<std::string>* m_calls;
    // A std::string here would need its destructor run, which the slots do not do.
    const char* m_word;
};

class GameDateTest : public TimeFixture
{
protected:
    // Puts the clock at tick 0 and gives a day 500 ticks before the start date is set. The three
    // callbacks go in last, so nothing done while setting up can land in the list. A second call
    // in the same test replaces the callbacks of the first.
    CDateImpl* StartDate(std::int32_t year, std::int32_t month, std::int32_t day)
    {
        AITIME()->m_Count = 0;
        CDateImpl* date = GLOBALDATE();
        date->m_TicksPerDay = 500;
        date->SetStartDate(year, month, day);
        date->SetYearChanged(NewCallback<RecordChange>(&calls, "year"));
        date->SetMonthChanged(NewCallback<RecordChange>(&calls, "month"));
        date->SetDayChanged(NewCallback<RecordChange>(&calls, "day"));
        return date;
    }

    std::vector<std::string> calls;
};

// Result of the reference count. The fractions stay in double and are narrowed to float at the
// comparison, as the date's own fields are floats.
struct LoopDate
{
    std::int64_t year;
    std::int32_t month;
    std::int32_t day;
    double yearFraction, monthFraction, dayFraction;
};

// The date the way it has always been counted: whole years, then whole months taken off one
// turn at a time.
LoopDate CountByLoop(std::int64_t count, std::int64_t ticksPerDay, std::int32_t startYear, std::int32_t startMonth,
                     std::int32_t startDay)
{
    const std::int64_t perYear = 360 * ticksPerDay;
    const std::int64_t perMonth = 30 * ticksPerDay;
    // The start date becomes ticks since 1 January of its year. For 30 December at 500 ticks a day
    // that is (11 * 30 + 29) * 500 = 179'500; a count of 500 brings it to 180'000, exactly one
    // year, so the result is 1 January of the next year.
    std::int64_t r = count + ((startMonth - 1) * 30 + startDay - 1) * ticksPerDay;
    LoopDate date{startYear, 1, 1, 0, 0, 0};
    // The comparison includes equality, so the tick that completes a year already belongs to the
    // next one. A negative remainder would pass both loops untouched, so this reference holds for
    // counts from zero up.
    while (r >= perYear)
    {
        r -= perYear;
        ++date.year;
    }
    // Taken between the two loops: the remainder must have lost its whole years but still hold its
    // months.
    date.yearFraction = static_cast<double>(r) / static_cast<double>(perYear);
    while (r >= perMonth)
    {
        r -= perMonth;
        ++date.month;
    }
    date.monthFraction = static_cast<double>(r) / static_cast<double>(perMonth);
    // The remainder is now below 30 days, so the division gives 0 to 29 and the day 1 to 30.
    date.day = static_cast<std::int32_t>(r / ticksPerDay) + 1;
    date.dayFraction = static_cast<double>(r % ticksPerDay) / static_cast<double>(ticksPerDay);
    return date;
}
} // namespace

TEST_F(GameDateTest, TicksBecomeDatesAndChangesFireInYearMonthDayOrder)
{
    struct Case
    {
        std::int64_t count;
        std::int32_t year, month, day;
        float dayFraction;
        std::vector<std::string> calls;
        std::int32_t daysElapsed, yearsElapsed;
    };
    // At 500 ticks a day, tick 499 is 499 / 500 = 0.998 of the first day, 15'000 ticks are 30 days
    // or one month, and 180'000 are 360 days or one year. A new year also turns month 12 to 1 and
    // day 30 to 1, so all three words are expected there.
    const Case cases[] = {
        {0, 2012, 1, 1, 0.0f, {}, 0, 0},
        {499, 2012, 1, 1, 0.998f, {}, 0, 0},
        {500, 2012, 1, 2, 0.0f, {"day"}, 1, 0},
        {15'000, 2012, 2, 1, 0.0f, {"month", "day"}, 30, 0},
        {180'000, 2013, 1, 1, 0.0f, {"year", "month", "day"}, 360, 1},
    };
    for (const Case& c : cases)
    {
        // The tick before, then the tick itself, as the AI steps run them.
        CDateImpl* date = StartDate(2012, 1, 1);
        // Tick 0 has no tick before it and is simply run twice. For the others the silent update
        // makes the tick before the previous date, so the next update sees just the change of that
        // one tick.
        AITIME()->m_Count = c.count > 0 ? c.count - 1 : 0;
        date->Update(true);
        calls.clear();
        AITIME()->m_Count = c.count;
        date->Update(false);
        EXPECT_EQ(date->m_Year, c.year) << c.count;
        EXPECT_EQ(date->m_Month, c.month) << c.count;
        EXPECT_EQ(date->m_Day, c.day) << c.count;
        EXPECT_NEAR(date->m_DayFraction, c.dayFraction, 1e-6f) << c.count;
        EXPECT_EQ(calls, c.calls) << c.count;
        EXPECT_EQ(date->m_DaysElapsed, c.daysElapsed) << c.count;
        EXPECT_EQ(date->m_YearsElapsed, c.yearsElapsed) << c.count;
        // Without this hand-over the same change would be reported again by the next update.
        EXPECT_EQ(date->m_PrevDay, date->m_Day) << "the current date becomes the previous one";
    }
}

TEST_F(GameDateTest, TheStartOffsetMovesTheDateButNotTheElapsedCounts)
{
    CDateImpl* date = StartDate(2012, 12, 30);
    AITIME()->m_Count = 500;
    date->Update(false);
    EXPECT_EQ(date->m_Year, 2013);
    EXPECT_EQ(date->m_Month, 1);
    EXPECT_EQ(date->m_Day, 1);
    EXPECT_EQ(date->m_DaysElapsed, 1);
    // The elapsed counts come from the tick count alone: 500 ticks are one day and no whole month,
    // although the date itself crossed into a new month and year.
    EXPECT_EQ(date->m_MonthsElapsed, 0);
    EXPECT_EQ(date->m_YearsElapsed, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"year", "month", "day"}));
}

TEST_F(GameDateTest, SilentUpdatesAndStartDatesFireNothing)
{
    CDateImpl* date = StartDate(2012, 1, 1);
    // A jump of 68 years, 7 months and 1 day: 68 * 180'000 + 7 * 15'000 + 678, which lands on 2
    // August 2080. Every part of the date but the hour of it moves, and still no word may be
    // recorded.
    AITIME()->m_Count = 12'345'678;
    date->Update(true);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(date->m_PrevYear, date->m_Year);
    EXPECT_EQ(date->m_PrevMonth, date->m_Month);
    EXPECT_EQ(date->m_PrevDay, date->m_Day);
    date->Update(false);
    EXPECT_TRUE(calls.empty()) << "nothing changed since the silent update";
    date->SetStartDate(2020, 6, 15);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(date->m_StartYear, 2020);
}

TEST_F(GameDateTest, DivisionAgreesWithTheCountingLoop)
{
    CDateImpl* date = GLOBALDATE();
    for (const std::int64_t ticksPerDay : {1, 7, 500})
    {
        date->m_TicksPerDay = ticksPerDay;
        for (const auto& [startMonth, startDay] : {std::pair{1, 1}, {12, 30}, {6, 17}, {2, 30}})
        {
            date->SetStartDate(2012, startMonth, startDay);
            // Steps grow with the count: each tick is tried up to 97, then the stride is about one
            // percent of the count. Four years are covered in a few hundred steps, dense at the
            // start, even at 500 ticks a day.
            for (std::int64_t count = 0; count < 4 * 360 * ticksPerDay; count += 1 + count / 97)
            {
                AITIME()->m_Count = count;
                date->Update(true);
                const LoopDate expected = CountByLoop(count, ticksPerDay, 2012, startMonth, startDay);
                ASSERT_EQ(date->m_Year, expected.year) << count;
                ASSERT_EQ(date->m_Month, expected.month) << count;
                ASSERT_EQ(date->m_Day, expected.day) << count;
                ASSERT_FLOAT_EQ(date->m_YearFraction, static_cast<float>(expected.yearFraction)) << count;
                ASSERT_FLOAT_EQ(date->m_MonthFraction, static_cast<float>(expected.monthFraction)) << count;
                ASSERT_FLOAT_EQ(date->m_DayFraction, static_cast<float>(expected.dayFraction)) << count;
            }
        }
    }
}

TEST_F(GameDateTest, AnyCountOrDayLengthGivesACalendarDate)
{
    // Counts from damaged level files or the network, and a day length written directly.
    CDateImpl* date = StartDate(2012, 1, 1);
    struct Case
    {
        std::int64_t count;
        std::int64_t ticksPerDay;
    };
    // Both ends of the 64-bit range, a negative count of exactly one year, day lengths of zero and
    // below, and a day as long as the largest count.
    const Case cases[] = {
        {std::numeric_limits<std::int64_t>::max(), 500},
        {std::numeric_limits<std::int64_t>::min(), 500},
        {-1, 500},
        {-180'000, 500},
        {1'000'000, 0},
        {std::numeric_limits<std::int64_t>::max(), -3},
        {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases)
    {
        AITIME()->m_Count = c.count;
        date->m_TicksPerDay = c.ticksPerDay;
        date->Update(false);
        EXPECT_GE(date->m_Month, 1) << c.count;
        EXPECT_LE(date->m_Month, 12) << c.count;
        EXPECT_GE(date->m_Day, 1) << c.count;
        EXPECT_LE(date->m_Day, 30) << c.count;
        EXPECT_GE(date->m_YearFraction, 0.0f) << c.count;
        EXPECT_LT(date->m_YearFraction, 1.0f) << c.count;
    }
    // A count before the start date lies in the years before it.
    AITIME()->m_Count = -500;
    // The last case left its own day length behind, so 500 is set again: minus 500 ticks is then
    // one day before 1 January 2012, which is 30 December 2011 in 30-day months.
    date->m_TicksPerDay = 500;
    date->Update(true);
    EXPECT_EQ(date->m_Year, 2011);
    EXPECT_EQ(date->m_Month, 12);
    EXPECT_EQ(date->m_Day, 30);
    // A start date far outside the calendar still gives one.
    date->SetStartDate(2012, 400, -9);
    EXPECT_GE(date->m_Month, 1);
    EXPECT_LE(date->m_Day, 30);
}

TEST_F(GameDateTest, ACallbackMayReplaceItsOwnSlotAndShutdownPutsTheEmptyOnesBack)
{
    struct Replacing : Callback<void>
    {
        explicit Replacing(std::vector<std::string>* calls) : calls(calls) {}
        void Invoke() override
        {
            // The pointer is copied to a local first, because replacing the slot may free this
            // object; nothing of it is read afterwards.
            std::vector<std::string>* list = calls;
            list->push_back("replacing");
            GLOBALDATE()->SetDayChanged(NewCallback<RecordChange>(list, "day"));
        }
        void Execute() override { Invoke(); }
        std::vector<std::string>* calls;
    };
    CDateImpl* date = StartDate(2012, 1, 1);
    date->SetDayChanged(NewCallback<Replacing>(&calls));
    AITIME()->m_Count = 500;
    date->Update(false);
    AITIME()->m_Count = 1000;
    date->Update(false);
    // One word for each update: the replacement set during tick 500 does not run in that same
    // update, but first at tick 1000.
    EXPECT_EQ(calls, (std::vector<std::string>{"replacing", "day"}));

    date->ResetCallbacks();
    calls.clear();
    // The date goes from 3 January 2012 to 1 January 2013, so year and day both change, yet the
    // recording callbacks are gone and the list stays empty.
    AITIME()->m_Count = 180'000;
    date->Update(false);
    EXPECT_TRUE(calls.empty());
    // An empty slot is passed over.
    date->SetMonthChanged(nullptr);
    AITIME()->m_Count = 360'000;
    date->Update(false);
    EXPECT_EQ(date->m_Year, 2014);
}
