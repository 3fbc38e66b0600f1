// The time, money and park-level objectives of the missions and the fixed states: their figures
// at the boundaries, the value texts, the texts, the registry and every class saved and loaded.
#include "MissionObjectiveFixture.h"

#include "base/quest/QuestFactory.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/quests/DateObjectives.h"
#include "game/quests/FixedStateObjectives.h"
#include "game/quests/ParkValueObjectives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using MissionObjectives = MissionObjectiveFixture;

// Writes the three fields straight into the shared date and sends no event. An objective that
// waits for a day change learns of the new date through a following DayPassed.
void SetDate(std::int32_t day, std::int32_t month, std::int32_t year)
{
    CDateImpl* date = GLOBALDATE();
    date->m_Day = day;
    date->m_Month = month;
    date->m_Year = year;
}

// Hands the event to this one objective directly, without any routing, and leaves the calendar as
// it is. Call SetDate first so that the objective finds the intended day when it is checked.
void DayPassed(Objective& objective)
{
    DayChange event(true);
    objective.OnEvent(&event);
}
} // namespace

TEST_F(MissionObjectives, EveryClassIsRegisteredUnderItsKeyword)
{
    // An objective has two codes: the effective keyword code, compared here for all nine classes,
    // and the type code. They may differ, as 431 shows below with a type code of 425.
    for (const std::int32_t code : {424, 427, 431, 432, 433, 434, 451, 452, 453})
    {
        SCOPED_TRACE(code);
        std::unique_ptr<Objective> objective(QuestFactory::CreateObjectiveByCode(code));
        // A fatal check, because the next line dereferences the pointer; a code the factory
        // doesn't know ends the test here.
        ASSERT_NE(objective, nullptr);
        EXPECT_EQ(objective->GetEffectiveKeywordCode(), code);
    }
    // The value objectives see every day change; the fixed ones are routed under their own code.
    EXPECT_EQ(std::unique_ptr<Objective>(QuestFactory::CreateObjectiveByCode(431))->GetTypeCode(), 425);
    EXPECT_EQ(std::unique_ptr<Objective>(QuestFactory::CreateObjectiveByCode(452))->GetTypeCode(), 452);
}

// The countdown measures from the tick at which it was loaded. Starting the clock at 7000 instead
// of 0 shows that elapsed time is compared, not the clock itself.
TEST_F(MissionObjectives, CountdownCountsTicksAndShowsWholeDays)
{
    AITIME()->m_Count = 7000;
    const std::unique_ptr<Objective> zero = Load("<type.st>countdown</type.st><value.ll>0</value.ll>");
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->IsFullfilled()) << "value 0 passes at the first check";

    // Loaded while the clock still reads 7000, so the elapsed figures below count from here. The
    // text turns the 1000 ticks of the target into 2 days.
    const std::unique_ptr<Objective> loaded =
        Load("<type.st>countdown</type.st><text.st>wait</text.st><value.ll>1000</value.ll>");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetText(), L"Wait 2 days");
    // A day is 500 ticks and parts of a day are dropped: 999 ticks show 1 day, 1700 show 3. The
    // target of 1000 is met at exactly 1000, and the shown days go on rising after that.
    const struct
    {
        std::int64_t elapsed;
        bool fulfilled;
        const wchar_t* shown;
    } cases[] = {{0, false, L"0 days"},   {499, false, L"0 days"}, {500, false, L"1 days"},
                 {999, false, L"1 days"}, {1000, true, L"2 days"}, {1700, true, L"3 days"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.elapsed);
        AITIME()->m_Count = 7000 + c.elapsed;
        EXPECT_EQ(loaded->IsFullfilled(), c.fulfilled);
        EXPECT_EQ(loaded->GetValueText(), c.shown);
    }
}

// The flag of RoundTrip chooses between a saved state (false) and a definition (true). A state has
// to carry the creation time along, or each loading of a game would restart the countdown.
TEST_F(MissionObjectives, ACountdownLoadedFromAStateKeepsItsCreationTime)
{
    AITIME()->m_Count = 2000;
    const std::unique_ptr<Objective> started = Load("<type.st>countdown</type.st><value.ll>1000</value.ll>");
    ASSERT_TRUE(started);
    EXPECT_EQ(static_cast<Countdown*>(started.get())->m_creationTime, 2000);

    // The clock moves on before the reload so that the two outcomes differ: a kept start reads
    // 2000, a restarted one would read 2800.
    AITIME()->m_Count = 2800;
    const std::unique_ptr<Objective> reloaded = RoundTrip(*started, false);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(static_cast<Countdown*>(reloaded.get())->m_creationTime, 2000) << "the saved game's start";
    // 3000 - 2000 gives the 1000 ticks needed. Had the countdown restarted at 2800, it would have
    // 200 ticks by now and fail this check.
    AITIME()->m_Count = 3000;
    EXPECT_TRUE(reloaded->IsFullfilled()) << "the countdown went on instead of starting again";

    // A definition carries no creation time: the countdown starts when it is given.
    const std::unique_ptr<Objective> defined = RoundTrip(*started, true);
    ASSERT_TRUE(defined);
    EXPECT_EQ(static_cast<Countdown*>(defined.get())->m_creationTime, 3000);
}

// The day change and the check work as a pair: the event allows a comparison, and the next
// IsFullfilled makes it with the date of that moment. Both the order of the calls and their number
// matter in this test.
TEST_F(MissionObjectives, DateReachedJudgesTheFirstCheckAfterTheDayBegan)
{
    // A missing year and a year of 0 both match any year, here year 7. With 2014 given, the same
    // day and month in 2015 do not count.
    const struct
    {
        const char* year;
        std::int32_t calendarYear;
        bool fulfilled;
    } cases[] = {{"", 7, true},
                 {"<year.s>0</year.s>", 7, true},
                 {"<year.s>2014</year.s>", 2014, true},
                 {"<year.s>2014</year.s>", 2015, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.year) + " in " + std::to_string(c.calendarYear));
        const std::unique_ptr<Objective> date = Load(std::string("<type.st>datereached</type.st><day.s>15</day.s>"
                                                                 "<month.s>3</month.s>") +
                                                     c.year);
        ASSERT_TRUE(date);
        // The calendar already shows the wanted day, yet the check stays false until the objective
        // has received its day change.
        SetDate(15, 3, c.calendarYear);
        EXPECT_FALSE(date->IsFullfilled()) << "no day change yet";
        DayPassed(*date);
        EXPECT_EQ(date->IsFullfilled(), c.fulfilled);
        EXPECT_EQ(date->IsFullfilled(), c.fulfilled) << "a second check the same day";
        // The next day tests both directions: a reached date isn't taken back when the calendar
        // moves on, and the 2015 row doesn't become fulfilled late.
        SetDate(16, 3, c.calendarYear);
        DayPassed(*date);
        EXPECT_EQ(date->IsFullfilled(), c.fulfilled) << "once reached it stays";
        EXPECT_EQ(date->GetValueText(), L"");
    }

    // Two day changes before the check: the day is gone.
    const std::unique_ptr<Objective> late = Load("<type.st>datereached</type.st><day.s>15</day.s><month.s>3</month.s>");
    ASSERT_TRUE(late);
    // The 15th passes without a check, so the first comparison happens when the calendar shows the
    // 16th and finds no match.
    SetDate(15, 3, 1);
    DayPassed(*late);
    SetDate(16, 3, 1);
    DayPassed(*late);
    EXPECT_FALSE(late->IsFullfilled());

    // The label has two placeholders, filled in order. Without a year they take day and month,
    // giving 15.3.
    const std::unique_ptr<Objective> texts =
        Load("<type.st>datereached</type.st><text.st>date</text.st><day.s>15</day.s><month.s>3</month.s>");
    EXPECT_EQ(texts->GetText(), L"On 15.3");
    // The year is set on the loaded objective, and the next GetText already uses it, so the text
    // is put together from the current members and not stored at loading.
    static_cast<DateReached*>(texts.get())->m_year = 2014;
    EXPECT_EQ(texts->GetText(), L"On 3.2014") << "with a year: month and year";
}

// The target counts as met from equality upwards: 50000 passes and 49999 does not. Negation turns
// the result round, so a deposit of exactly 50000 then fails. The value text shows the plain
// deposit in both cases, with its sign.
TEST_F(MissionObjectives, DepositAgainstTheTargetWithAndWithoutNegation)
{
    const struct
    {
        std::int64_t deposit;
        bool negation;
        bool fulfilled;
        const wchar_t* shown;
    } cases[] = {{50000, false, true, L"50000"}, {49999, false, false, L"49999"}, {50000, true, false, L"50000"},
                 {49999, true, true, L"49999"},  {-120, false, false, L"-120"},   {-120, true, true, L"-120"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.deposit);
        // The deposit is set before Start, because the value text is read right after Start and
        // must already show this figure before any check has run.
        ECOSIM()->OverwriteDeposit(c.deposit);
        Deposit deposit;
        deposit.InitParameters();
        deposit.m_value = 50000;
        deposit.m_negation = c.negation;
        deposit.Start();
        EXPECT_EQ(deposit.GetValueText(), c.shown) << "shown from the start";
        EXPECT_EQ(deposit.IsFullfilled(), c.fulfilled);
        EXPECT_EQ(deposit.GetValueText(), c.shown);
    }
    // A negative target is accepted by the loader and appears in the text with its sign.
    const std::unique_ptr<Objective> loaded =
        Load("<type.st>deposit</type.st><text.st>money</text.st><value.ll>-3000</value.ll>");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetText(), L"Have -3000");
    ObjectiveParameterEntries entries;
    loaded->GetEditableParameters(entries);
    EXPECT_EQ(entries.count("negation"), 0u) << "not editable";
    // The entry has to be put in by hand, since GetEditableParameters leaves negation out.
    // GetParameterText then turns "0" and "1" into the texts of the labels "off" and "on" in the
    // folder "global".
    entries["negation"].valueText = L"0";
    std::wstring text;
    loaded->GetParameterText(text, "negation", entries);
    EXPECT_EQ(text, L"Off");
    entries["negation"].valueText = L"1";
    loaded->GetParameterText(text, "negation", entries);
    EXPECT_EQ(text, L"On");
}

TEST_F(MissionObjectives, ParkValueAndAdrenalinTruncateAndClampTheirFigures)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The figure loses its fraction, so 99.99 stays below the target of 100. 1e300 is held at the
    // largest 64-bit number, which meets the target, but its low 32 bits are all ones and print as
    // -1. The smallest 64-bit number has zeros there and prints as 0. NaN counts as 0.
    const struct
    {
        double sellValue;
        bool fulfilled;
        const wchar_t* shown;
    } values[] = {
        {99.99, false, L"99"}, {100.0, true, L"100"}, {nan, false, L"0"}, {1e300, true, L"-1"}, {-1e300, false, L"0"}};
    for (const auto& c : values)
    {
        SCOPED_TRACE(c.sellValue);
        STATISTIC()->m_parkSellValue = c.sellValue;
        ParkValue value;
        value.InitParameters();
        value.m_value = 100;
        EXPECT_EQ(value.IsFullfilled(), c.fulfilled);
        EXPECT_EQ(value.GetValueText(), c.shown) << "the low 32 bits of the figure";
    }
    // Checks the conversion by itself, since the value texts above show just the lower half of the
    // result.
    EXPECT_EQ(WholeSellValue(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(WholeSellValue(-1e300), std::numeric_limits<std::int64_t>::min());

    // The level is multiplied by 100 and cut to a whole number: 0.4999 gives 49 and misses the
    // target of 50, 0.5 gives 50 and meets it. NaN and negative levels become 0, and 1e30 is held
    // at the largest unsigned 32-bit number.
    const struct
    {
        float level;
        bool fulfilled;
        const wchar_t* shown;
    } levels[] = {{0.4999f, false, L"49"},
                  {0.5f, true, L"50"},
                  {std::numeric_limits<float>::quiet_NaN(), false, L"0"},
                  {-3.0f, false, L"0"},
                  {1e30f, true, L"4294967295"}};
    for (const auto& c : levels)
    {
        SCOPED_TRACE(c.level);
        STATISTIC()->m_visitorAdrenalin = c.level;
        ParkAdrenalinLevelReached adrenalin;
        adrenalin.InitParameters();
        adrenalin.m_value = 50;
        EXPECT_EQ(adrenalin.IsFullfilled(), c.fulfilled);
        EXPECT_EQ(adrenalin.GetValueText(), c.shown);
    }
}

TEST_F(MissionObjectives, ParkLevelFollowsTheLevelUpAndDown)
{
    // The highest level must be set before the objective is loaded, because the upper bound of its
    // parameter is taken at that time. Raising it to 9 afterwards leaves the bound at 5.
    STATISTIC()->m_maxParkLevel = 5;
    STATISTIC()->m_parkLevel = 2;
    const std::unique_ptr<Objective> level =
        Load("<type.st>parklevelreached</type.st><text.st>level</text.st><value.i>3</value.i>");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->GetValueText(), L"2") << "shown from the start";
    EXPECT_EQ(level->FindParameter("value")->maxInteger, 5);
    STATISTIC()->m_maxParkLevel = 9;
    EXPECT_EQ(level->FindParameter("value")->maxInteger, 5) << "taken when it was made";
    // This result follows the current level in both directions: falling from 4 back to 2 makes the
    // objective unfulfilled again, unlike a reached date, which stays. The order of the steps is
    // therefore part of the test.
    const struct
    {
        std::int32_t parkLevel;
        bool fulfilled;
    } steps[] = {{2, false}, {3, true}, {4, true}, {2, false}};
    for (const auto& step : steps)
    {
        STATISTIC()->m_parkLevel = step.parkLevel;
        EXPECT_EQ(level->IsFullfilled(), step.fulfilled) << step.parkLevel;
        EXPECT_EQ(level->GetValueText(), std::to_wstring(step.parkLevel));
    }
    EXPECT_EQ(level->GetText(), L"Reach level 3");
    // The target is left as InitParameters leaves it, and the park level of 2 from the last step
    // already satisfies it.
    ParkLevelReached unset;
    unset.InitParameters();
    EXPECT_TRUE(unset.IsFullfilled()) << "level 0 at once";
}

// These objectives don't read the park: one is fulfilled at once, while the locked one reports
// false to its quest and true to the list. The two answers come from separate methods and must
// stay separate.
TEST_F(MissionObjectives, FixedStates)
{
    const std::unique_ptr<Objective> fulfilled = Load("<type.st>fullfilled</type.st>");
    const std::unique_ptr<Objective> locked = Load("<type.st>highestparklevel</type.st><text.st>locked</text.st>");
    ASSERT_TRUE(fulfilled && locked);
    EXPECT_TRUE(fulfilled->IsFullfilled());
    EXPECT_FALSE(locked->IsFullfilled()) << "its quest never completes";
    EXPECT_TRUE(locked->IsShownFullfilled()) << "yet the list shows it done";
    EXPECT_EQ(locked->GetText(), L"Highest <value>") << "placeholders untouched";

    // "test" draws 2000 numbers of 0 to 50 from the shared generator.
    MTRAND()->Seed(77);
    // A second generator with the same seed serves as a ruler: as long as both have drawn equally
    // often, their next numbers agree.
    MTRand reference;
    reference.Seed(77);
    const std::unique_ptr<Objective> test = Load("<type.st>test</type.st>");
    ASSERT_TRUE(test);
    EXPECT_TRUE(test->IsFullfilled());
    // The leading colons are needed: inside a fixture the plain name Test means the GoogleTest
    // base class. The loop draws as many numbers from the reference as the objective should have
    // taken from the shared generator.
    for (int i = 0; i < ::Test::kDraws; ++i)
    {
        ASSERT_LE(reference.RandomInt(50), 50u);
    }
    // Compares the next number of both streams. One draw too many or too few in the objective
    // would shift the shared stream, and with a range this wide the numbers would then hardly
    // agree by chance.
    EXPECT_EQ(MTRAND()->RandomInt(1000000), reference.RandomInt(1000000));
}

TEST_F(MissionObjectives, EveryClassReloadsAsSaved)
{
    AITIME()->m_Count = 600;
    // One element for each of the nine classes. The figures are chosen to be non-zero, so that a
    // value lost in saving shows up as a difference.
    const std::string elements[] = {
        "<type.st>countdown</type.st><text.st>wait</text.st><value.ll>1500</value.ll>",
        "<type.st>datereached</type.st><day.s>4</day.s><month.s>11</month.s><year.s>3</year.s>",
        "<type.st>deposit</type.st><value.ll>-700</value.ll><negation.b>1</negation.b>",
        "<type.st>parkvalue</type.st><value.ul>123456</value.ul>",
        "<type.st>parkadrenalinlevelreached</type.st><value.ul>42</value.ul>",
        "<type.st>parklevelreached</type.st><value.i>4</value.i>",
        "<type.st>fullfilled</type.st>",
        "<type.st>highestparklevel</type.st><text.st>locked</text.st>",
        "<type.st>test</type.st>",
    };
    for (const std::string& element : elements)
    {
        SCOPED_TRACE(element);
        // Definitions and states are saved differently, as the countdown's creation time shows, so
        // each element makes the trip in both forms.
        for (const bool definition : {true, false})
        {
            const std::unique_ptr<Objective> first = Load(element, definition);
            ASSERT_TRUE(first);
            const std::unique_ptr<Objective> second = RoundTrip(*first, definition);
            ASSERT_TRUE(second) << (definition ? "definition" : "state");
            EXPECT_EQ(second->GetEffectiveKeywordCode(), first->GetEffectiveKeywordCode());
            EXPECT_EQ(second->GetText(), first->GetText());
            // Goes through the parameters by name and compares their formatted values, so a
            // parameter added to a class is covered here without a change to the test.
            for (const auto& [name, parameter] : first->GetParameters())
            {
                EXPECT_EQ(second->FindParameter(name)->FormatValue(), parameter.FormatValue()) << name;
            }
        }
    }
}
