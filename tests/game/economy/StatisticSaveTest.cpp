// The statistics in a saved game: a round trip, old documents, and damaged ones that load what
// they hold without trusting their sizes.
#include "StatisticFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"

#include <string>

namespace
{
// The first document version whose statistics are read; 26 below stands for anything older.
constexpr std::int32_t kVersion = 27;

// A month element of the saved form; `skip` names one leaf or map to leave out.
std::string MonthText(int index, const std::string& skip = {}, int visitors = 1)
{
    // The element is named after the record's index, which is how a gap in the history can be
    // written: 0 and 2 without 1.
    std::string text = "<" + std::to_string(index) + ">";
    // The saved name is the plain name plus a type suffix, such as visitors.ul; skip is compared
    // with the plain name.
    const auto leaf = [&](const std::string& name, const std::string& type, const std::string& value)
    {
        if (name != skip)
        {
            text += "<" + name + "." + type + ">" + value + "</" + name + "." + type + ">";
        }
    };
    for (const char* name :
         {"animalsatisfaction", "visitorsatisfaction", "visitoradrenalin", "staffsatisfaction", "plantsatisfaction"})
    {
        leaf(name, "f", "0.5");
    }
    // The one count a caller can choose. It tells the loaded records apart, while the other counts
    // are 2 everywhere.
    leaf("visitors", "ul", std::to_string(visitors));
    for (const char* name : {"staffs", "animals", "animaldevices", "services", "plants", "decorations", "newvisitors"})
    {
        leaf(name, "ul", "2");
    }
    leaf("parklevel", "i", "3");
    leaf("parksellvalue", "d", "100.5");
    leaf("moneyaccount", "ll", "-7");
    leaf("totalincome", "ll", "40");
    leaf("totaloutgo", "ll", "10");
    leaf("monthcounter", "us", std::to_string(index));
    leaf("year", "us", "1");
    leaf("month", "us", std::to_string(index + 1));
    // A map is a nested element and not a leaf, so it needs its own check for skip.
    if (skip != "incomeaccounts")
    {
        // Keys and values are matched by position: fees is entry 0 and so is its 40.
        text += "<incomeaccounts><size.ui>1</size.ui><keys><0.st>fees</0.st></keys>"
                "<values><0.l>40</0.l></values></incomeaccounts>";
    }
    // Written whatever skip says: outgoaccounts cannot be left out this way.
    text += "<outgoaccounts><size.ui>1</size.ui><keys><0.st>food</0.st></keys>"
            "<values><0.l>10</0.l></values></outgoaccounts>";
    return text + "</" + std::to_string(index) + ">";
}

std::string MonthDataText(const std::string& months, const std::string& size, const std::string& births = {})
{
    // The size is passed as text and not taken from the months, so a case can claim more records
    // than it writes. The births stand before the record count, so damage there strikes before any
    // month is read.
    return "<monthdata><animalsatisfaction.f>0.25</animalsatisfaction.f><parklevel.i>4</parklevel.i>"
           "<numvisitors.ui>12</numvisitors.ui>" +
           births + "<monthdatasize.ul>" + size + "</monthdatasize.ul>" + months + "</monthdata>";
}
} // namespace

// Saves two months, the current figures and the births, wipes them, loads the text and compares.
// Floating-point values are compared exactly: the text must carry enough digits to restore each
// one bit for bit.
TEST_F(StatisticFixture, StatisticsComeBackFromTheSavedText)
{
    Statistic* statistic = STATISTIC();
    statistic->Reset();
    statistic->m_parkLevel = 3;
    statistic->m_visitorSatisfaction = 0.1f;
    statistic->m_visitorAdrenalin = 0.3f;
    statistic->m_visitors = 17;
    statistic->m_newVisitorsThisMonth = 4;
    statistic->m_parkSellValue = 1234567.25;
    economy->Transaction("fees", 80, 1.0f, false, false, false);
    economy->Transaction("food", 30, 1.0f, true, false, false);
    // Writes the running month, closes it, and after the sell value has changed writes the second
    // record: two records with different sell values.
    statistic->CollectMonth(true);
    statistic->CollectMonth(false);
    // As a double this sum is 0.30000000000000004, so text with fewer than 17 significant digits
    // would come back as another number.
    statistic->m_parkSellValue = 0.1 + 0.2; // a value with no short decimal form
    statistic->CollectMonth(true);
    // Set back, so that the current figure differs from the last record's and mixing up the two
    // would show.
    statistic->m_parkSellValue = 1234567.25;
    const GameObjectPtr cub = Make(L"cub",
                                   [](GameObject& o)
                                   {
                                       o.AddBool("animal", true);
                                       o.AddString("kind", "lion");
                                   });
    statistic->CountBirth(cub);
    statistic->CountBirth(cub);

    XMLDocument saved;
    ASSERT_TRUE(statistic->Save(saved));
    const std::string text = saved.Tree().WriteText();
    // A copy, taken before Reset empties the history it is compared with later.
    const std::vector<MonthRecord> months = statistic->GetMonths();

    statistic->Reset();
    // Reset does not touch the park level, so it gets a wrong value by hand; only the load can
    // bring the 3 back.
    statistic->m_parkLevel = 1;
    XMLDocument document;
    ASSERT_TRUE(document.OpenText(text));
    EXPECT_TRUE(statistic->Load(document, kVersion));
    EXPECT_EQ(statistic->m_parkLevel, 3);
    EXPECT_EQ(statistic->m_parkSellValue, 1234567.25);
    EXPECT_EQ(statistic->m_visitorAdrenalin, 0.3f);
    EXPECT_EQ(statistic->m_visitors, 17u);
    EXPECT_EQ(statistic->m_newVisitorsThisMonth, 4u);
    EXPECT_EQ(statistic->GetBirthCount("lion"), 2);
    ASSERT_EQ(statistic->GetMonthCount(), 2u);
    for (std::size_t i = 0; i < months.size(); ++i)
    {
        SCOPED_TRACE(i);
        const MonthRecord& record = statistic->GetMonthData(static_cast<std::uint32_t>(i));
        EXPECT_EQ(record.parkSellValue, months[i].parkSellValue);
        EXPECT_EQ(record.visitorSatisfaction, months[i].visitorSatisfaction);
        EXPECT_EQ(record.visitors, months[i].visitors);
        EXPECT_EQ(record.moneyAccount, months[i].moneyAccount);
        EXPECT_EQ(record.totalIncome, months[i].totalIncome);
        EXPECT_EQ(record.totalOutgo, months[i].totalOutgo);
        EXPECT_EQ(record.year, months[i].year);
        EXPECT_EQ(record.month, months[i].month);
        EXPECT_EQ(record.monthCounter, months[i].monthCounter);
        EXPECT_EQ(record.incomeAccounts, months[i].incomeAccounts);
        EXPECT_EQ(record.outgoAccounts, months[i].outgoAccounts);
    }
    EXPECT_EQ(statistic->GetMonthData(1).parkSellValue, 0.1 + 0.2);

    // Saved again, the same text: nothing drifts.
    XMLDocument again;
    ASSERT_TRUE(statistic->Save(again));
    // Equal text also covers what the comparisons above leave out, such as the order of the
    // elements.
    EXPECT_EQ(again.Tree().WriteText(), text);
}

// Each case loads one document over a history that already has a month, then checks the result,
// the number of records and the messages. Damage may end the load early, but what was read before
// it stays.
TEST_F(StatisticFixture, OldAndDamagedStatisticsLoadWhatTheyHold)
{
    struct Case
    {
        const char* name;
        std::int32_t version;
        std::string text;
        bool result;
        // The length of the history after the load, which can include records left new.
        std::uint32_t months;
        // Visitors of the records read, in order (0 for a record left new).
        std::vector<std::uint32_t> visitors;
        std::int32_t incomeMissingLines;
    };
    // 5 and 6 visitors, so that the order of the records shows.
    const std::string twoMonths = MonthText(0, {}, 5) + MonthText(1, {}, 6);
    // The declared size is an upper bound: 4000000000 with records 0 and 1 gives two, while 3 with
    // records 0 and 2 gives three, the middle one new. A missing visitor figure ends the load with
    // false; the records after it exist but stay new, as in {5, 0, 0}. A missing sell value or
    // income map does not fail the load. Without a record count, or with a birth counter larger
    // than its entries, no month is read.
    const Case cases[] = {
        {"a document before the statistics", 26, MonthDataText(twoMonths, "2"), true, 0, {}, 0},
        {"no element", kVersion, "<ecosim></ecosim>", false, 0, {}, 0},
        {"a whole history", kVersion, MonthDataText(twoMonths, "2"), true, 2, {5, 6}, 0},
        {"a month without newvisitors ends the load",
         kVersion,
         MonthDataText(MonthText(0, "newvisitors", 5) + MonthText(1, {}, 6) + MonthText(2, {}, 7), "3"),
         false,
         3,
         {5, 0, 0},
         0},
        {"a missing visitor count fails too",
         kVersion,
         MonthDataText(MonthText(0, "visitors") + MonthText(1), "2"),
         false,
         2,
         {0, 0},
         0},
        {"a missing sell value does not",
         kVersion,
         MonthDataText(MonthText(0, "parksellvalue", 5), "1"),
         true,
         1,
         {5},
         0},
        {"a missing income map is only logged",
         kVersion,
         MonthDataText(MonthText(0, "incomeaccounts", 5), "1"),
         true,
         1,
         {5},
         1},
        {"a size far beyond the records", kVersion, MonthDataText(twoMonths, "4000000000"), true, 2, {5, 6}, 0},
        {"a missing record stays new",
         kVersion,
         MonthDataText(MonthText(0, {}, 5) + MonthText(2, {}, 7), "3"),
         true,
         3,
         {5, 0, 7},
         0},
        {"no record count",
         kVersion,
         "<monthdata><numvisitors.ui>12</numvisitors.ui>" + MonthText(0) + "</monthdata>",
         false,
         0,
         {},
         0},
        {"a birth counter larger than its entries",
         kVersion,
         MonthDataText(twoMonths, "2",
                       "<birthcounter><size.ul>4000000000</size.ul><0><kind.st>lion</kind.st>"
                       "<value.ul>3</value.ul></0></birthcounter>"),
         false,
         0,
         {},
         0},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        Statistic* statistic = STATISTIC();
        statistic->Reset();
        statistic->m_visitors = 99;
        // Leaves one record with 99 visitors behind. Cases that expect 0 months therefore prove
        // that Load drops the old history, even for a document it does not read.
        statistic->CollectMonth(true);
        // Only messages of the load itself are to be counted below.
        console.clear();
        XMLDocument document;
        ASSERT_TRUE(document.OpenText(entry.text));
        EXPECT_EQ(statistic->Load(document, entry.version), entry.result);
        // Stops the test here if the count is off, since the loop below reads records by index.
        ASSERT_EQ(statistic->GetMonthCount(), entry.months);
        for (std::size_t i = 0; i < entry.visitors.size(); ++i)
        {
            EXPECT_EQ(statistic->GetMonthData(static_cast<std::uint32_t>(i)).visitors, entry.visitors[i]) << i;
        }
        EXPECT_EQ(CountConsole(L"'incomeaccounts' wurde nicht gefunden"), entry.incomeMissingLines);
        // The missing visitor figure shows only in the result; the console stays silent about it.
        EXPECT_EQ(CountConsole(L"newvisitors"), 0);
        if (entry.version < kVersion)
        {
            EXPECT_EQ(statistic->m_visitors, 99u); // the current figures stay
        }
        // Restricted to cases whose first record was really read. The months check comes first, so
        // front() is not called on an empty list.
        if (entry.months > 0 && entry.visitors.front() != 0)
        {
            // Every account type of the bank has its entries.
            const MonthRecord& first = statistic->GetMonthData(0);
            // The text names only fees for income and food for outgo, so the remaining entries
            // must be filled in from the bank's account types.
            for (const char* type : {"food", "salary", "fees"})
            {
                EXPECT_EQ(first.incomeAccounts.count(type), 1u) << type;
                EXPECT_EQ(first.outgoAccounts.count(type), 1u) << type;
            }
        }
    }
}

// Until the game document writes them, a document in the saved game's order stands in: the bank,
// the campaigns, then the statistics.
TEST_F(StatisticFixture, ASavedGameKeepsTheHistoryAndTheRunningCampaign)
{
    Statistic* statistic = STATISTIC();
    statistic->Reset();
    statistic->m_parkLevel = 2;
    economy->Transaction("fees", 120, 1.0f, false, false, false);
    // Starts the campaign for park level 2 and writes the 120 into the first record.
    statistic->EvaluateMonth();
    // Closes that month; the evaluation after it fills the second record, which has no income yet.
    statistic->CollectMonth(false);
    statistic->EvaluateMonth();
    // Started after the default campaign, and expected in second place again after the load.
    MARKETINGSYSTEM()->StartCampaign(L"radio");

    XMLDocument saved;
    // All three write into the same document and are read back from it in the same order.
    ASSERT_TRUE(economy->Save(saved));
    ASSERT_TRUE(MARKETINGSYSTEM()->Save(saved));
    ASSERT_TRUE(statistic->Save(saved));
    const std::string text = saved.Tree().WriteText();

    // Everything is emptied first, so what the checks find can only come from the document.
    economy->Reset();
    statistic->Reset();
    MARKETINGSYSTEM()->Clear();
    XMLDocument document;
    ASSERT_TRUE(document.OpenText(text));
    EXPECT_TRUE(economy->Load(document));
    EXPECT_TRUE(MARKETINGSYSTEM()->Load(document));
    EXPECT_TRUE(statistic->Load(document, kVersion));

    EXPECT_EQ(economy->GetDeposit(), 120);
    // Two and not three: loading brings back the default campaign without starting another one
    // beside it.
    ASSERT_EQ(MARKETINGSYSTEM()->GetCampaigns().size(), 2u);
    EXPECT_EQ(MARKETINGSYSTEM()->GetCampaigns()[0]->GetName(), L"default_level2");
    EXPECT_EQ(MARKETINGSYSTEM()->GetCampaigns()[1]->GetName(), L"radio");
    ASSERT_EQ(statistic->GetMonthCount(), 2u);
    EXPECT_EQ(statistic->GetMonthData(0).totalIncome, 120);
    EXPECT_EQ(statistic->GetMonthData(0).parkLevel, 2);
    // The 120 belongs to the closed month. It still counts in the balance, but not in the running
    // month's income.
    EXPECT_EQ(statistic->GetMonthData(1).totalIncome, 0);
    EXPECT_EQ(statistic->m_parkLevel, 2);
}
