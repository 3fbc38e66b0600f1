// The calendar listeners: overdraft interest, the park's evaluation and the quests' day and month
// events, in the calendar's order.
#include "HubFixture.h"

#include "base/quest/DayChange.h"
#include "base/quest/MonthChange.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestFactory.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "game/ai/AppAI.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/screens/GuiDeposit.h"

#include <limits>
#include <string>
#include <vector>

namespace
{
// Runs the hub's daily and monthly work and checks what it does to the deposit, the statistics and
// the quests. The interest tests call the day listener directly, while the order test starts the
// hub and lets ticks carry the date over a day and a month boundary. For that test, journal
// objectives are registered with the quest factory before a quest file naming their types is
// loaded, and they write each event they receive into this list. The list is shared by the whole
// file, so SetUp empties it before each test.
std::vector<std::string> g_journal;

// Objectives that write the events they get into the journal, with the statistics' state then.
template <class Base> class JournalObjective : public Base
{
public:
    explicit JournalObjective(const char* name) : m_name(name) {}
    bool OnEvent(Objective* event) override
    {
        // The base class handles the event first, so the objective behaves like the real one and
        // the journal only listens. An entry reads name, evaluation count, number of month
        // records: "day:2:2" is a day event heard after two evaluations, with two month records.
        Base::OnEvent(event);
        g_journal.push_back(m_name + ":" + std::to_string(STATISTIC()->GetEvaluationCount()) + ":" +
                            std::to_string(STATISTIC()->GetMonths().size()));
        return false;
    }

private:
    std::string m_name;
};

Objective* CreateDayJournal()
{
    auto* objective = new JournalObjective<DayChange>("day");
    objective->InitParameters();
    return objective;
}

Objective* CreateMonthJournal()
{
    auto* objective = new JournalObjective<MonthChange>("month");
    objective->InitParameters();
    return objective;
}

class AppAICalendarTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        g_journal.clear();
    }
};

TEST_F(AppAICalendarTest, DailyInterestOnAnOverdraft)
{
    struct Case
    {
        std::int64_t deposit;
        float rate;
        bool booked;
        std::int64_t interest;
    };
    // The expected interest is the overdraft times the rate over 360 days: 36000 * 0.1 / 360 = 10.
    // For 1000 at 0.05 it is about 0.14, which is cut to 0 but still counts as a booking. A
    // deposit of zero or more books nothing. The last case would give 100000000000 and is held at
    // 2147483647, the largest 32-bit signed value.
    const Case cases[] = {
        {-36000, 0.1f, true, 10},
        {-1000, 0.05f, true, 0},
        {0, 0.5f, false, 0},
        {5000, 0.1f, false, 0},
        {-3600000000000LL, 10.0f, true, 2147483647},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.deposit);
        EcoSimImpl* economy = ECOSIM();
        // Applying the settings also starts the account sums over: the second case expects an
        // outgo of 0 right after the first one booked 10.
        economy->ApplySettings({{"interest"}, {}, {}, entry.rate});
        economy->SetDeposit(entry.deposit);
        const std::uint64_t refreshes = GUIDEPOSIT()->GetRefreshCount();
        APPAI()->OnDayChange();
        // The deposit window's refresh count shows whether a booking took place, which the sums
        // alone cannot tell when the interest is 0.
        EXPECT_EQ(GUIDEPOSIT()->GetRefreshCount() != refreshes, entry.booked);
        EXPECT_EQ(economy->GetAccountSums("interest").outgo, entry.interest);
        EXPECT_EQ(economy->GetDeposit(), entry.deposit - entry.interest);
    }
}

TEST_F(AppAICalendarTest, InterestRateThatIsNotANumberBooksNothing)
{
    EcoSimImpl* economy = ECOSIM();
    economy->SetDeposit(-1000);
    economy->SetInterestRate(std::numeric_limits<float>::quiet_NaN());
    // The setter turns a rate that is not a number into 0, so the overdraft of 1000 stays
    // unchanged on the next day.
    EXPECT_EQ(economy->GetInterestRate(), 0.0f);
    APPAI()->OnDayChange();
    EXPECT_EQ(economy->GetDeposit(), -1000);
}

TEST_F(AppAICalendarTest, MonthEventComesBeforeTheDayEventAndAfterNoEvaluation)
{
    QuestFactory::RegisterObjectiveCreator(kDayChangeTypeCode, &CreateDayJournal);
    QuestFactory::RegisterObjectiveCreator(kMonthChangeTypeCode, &CreateMonthJournal);
    folder.Write("data/quest/calendar.qst",
                 "<quest><objectivelist><count.ul>2</count.ul><obj0><type.st>daychange</type.st></obj0>"
                 "<obj1><type.st>monthchange</type.st></obj1></objectivelist></quest>\n");
    QuestSystem* quests = QUESTSYSTEM();
    ASSERT_TRUE(quests->Initialize({folder.ProgramPath() + L"\\data"}, false));
    ASSERT_NE(quests->LoadQuestFile(L"calendar", L"player", true, L""), 0);

    AppAI* hub = APPAI();
    ASSERT_TRUE(hub->Initialize());
    // From the last tick of 30 January to 1 February: a day, then a month and a day.
    AITIME()->m_Count = 29 * 500 - 1;
    // The count of 14499 is the last tick of day 29 at 500 ticks a day. The date has to take it
    // over before the hub ticks, so that the next tick is seen as a change to day 30.
    GLOBALDATE()->Update(true);
    hub->Tick();
    ASSERT_EQ(GLOBALDATE()->m_Day, 30);
    // Another 500 ticks lead from 14500 to 15000, which is 30 full days, so the month and the day
    // change on the same tick.
    for (int tick = 0; tick < 500; ++tick)
    {
        hub->Tick();
    }
    ASSERT_EQ(GLOBALDATE()->m_Month, 2);
    ASSERT_EQ(GLOBALDATE()->m_Day, 1);
    // The month closes (a new record starts) before the day's evaluation; the quests hear of the
    // month before the day, and of the day after its evaluation.
    const std::vector<std::string> expected{"day:1:1", "month:1:1", "day:2:2"};
    // The quest file lists the day objective first, yet the month entry comes before the second
    // day entry, so the order is the calendar's and not the quest's. Both numbers are still 1 at
    // the month event and 2 at the day event after it.
    EXPECT_EQ(g_journal, expected);
    EXPECT_EQ(STATISTIC()->GetMonths().front().month, 1);
    EXPECT_EQ(STATISTIC()->GetMonths().back().month, 2);
}

TEST_F(AppAICalendarTest, CalendarObjectivesOfQuests)
{
    RegisterCalendarObjectives();
    Objective* day = QuestFactory::CreateObjectiveByCode(kDayChangeTypeCode);
    Objective* month = QuestFactory::CreateObjectiveByCode(kMonthChangeTypeCode);
    ASSERT_NE(day, nullptr);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(QuestFactory::GetObjectiveKeyword(day->GetEffectiveKeywordCode()), "daychange");
    EXPECT_EQ(QuestFactory::GetObjectiveKeyword(month->GetEffectiveKeywordCode()), "monthchange");

    auto* dayObjective = static_cast<DayChange*>(day);
    DayChange quiet(false);
    // An event is itself an objective of the same class, and its constructor flag decides whether
    // it counts: the one built with false leaves the day flag unset.
    dayObjective->OnEvent(&quiet);
    EXPECT_FALSE(dayObjective->GetDayFlag());
    DayChange calendar(true);
    EXPECT_FALSE(dayObjective->OnEvent(&calendar));
    EXPECT_FALSE(dayObjective->OnEvent(&calendar));
    EXPECT_TRUE(dayObjective->GetDayFlag());
    // An object joining the systems sends the quiet event: a day already seen stays seen.
    dayObjective->OnEvent(&quiet);
    EXPECT_TRUE(dayObjective->GetDayFlag());
    // Seeing a day does not fulfil the objective, and it has no value to show.
    EXPECT_FALSE(day->IsFullfilled());
    EXPECT_FALSE(day->HasValue());
    EXPECT_EQ(day->GetValueText(), L"");

    MonthChange event;
    EXPECT_FALSE(month->OnEvent(&event));
    EXPECT_TRUE(static_cast<MonthChange*>(month)->GetMonthFlag());
    EXPECT_FALSE(month->IsFullfilled());
    // The factory hands out raw pointers that the caller owns; the events above live on the stack.
    delete day;
    delete month;
}
} // namespace
