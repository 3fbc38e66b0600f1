// The running campaigns: one per name, the monthly run time, and the saved list.
#include "StatisticFixture.h"
#include "WideHex.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/time/CDateImpl.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/MarketingSystem.h"

#include <limits>
#include <vector>

namespace
{
// A wide leaf of the saved form: its UTF-16LE code units in hex.
std::string Wide(const char* name, const char* text)
{
    // The leaf name is written as it stands and only the text is encoded. In a saved list the name
    // is the position, so Wide("0", "tv") is the first campaign.
    return std::string("<") + name + ".wst>" + WideHex(text) + "</" + name + ".wst>";
}
} // namespace

TEST_F(StatisticFixture, CampaignsRunOncePerNameAndStopByPosition)
{
    MarketingSystem* marketing = MARKETINGSYSTEM();
    marketing->StartCampaign(L"radio");
    marketing->StartCampaign(L"poster");
    marketing->StartCampaign(L"radio");
    // The second start of radio is ignored and does not move it behind poster.
    EXPECT_EQ(RunningCampaigns(), (std::vector<std::wstring>{L"radio", L"poster"}));
    EXPECT_EQ(marketing->GetCampaigns().front()->GetFolder(), L"marketing");
    // Names are compared with case, so "Radio" finds nothing and the search gives end().
    EXPECT_EQ(marketing->FindCampaign(L"Radio"), marketing->GetCampaigns().end());
    marketing->EraseObjectHandle(marketing->FindCampaign(L"radio"));
    EXPECT_EQ(RunningCampaigns(), (std::vector<std::wstring>{L"poster"}));
}

TEST_F(StatisticFixture, AMonthOfRunTimeIsThirtyDaysOfTicks)
{
    // With 1000 ticks a day, one Update adds 30 * 1000 = 30000, so a count of 5 becomes 30005.
    GLOBALDATE()->m_TicksPerDay = 1000;
    MarketingSystem* marketing = MARKETINGSYSTEM();
    marketing->StartCampaign(L"radio");
    marketing->StartCampaign(L"without run time");
    marketing->StartCampaign(L"old");
    marketing->GetCampaigns()[0]->AddInt64("lifecount", 5);
    // Ten ticks reach the maximum and one more wraps to the minimum; the remaining 30000 - 11 =
    // 29989 are added from there.
    marketing->GetCampaigns()[2]->AddInt64("lifecount", std::numeric_limits<std::int64_t>::max() - 10);
    marketing->Update();
    EXPECT_EQ(*marketing->GetCampaigns()[0]->Int64At(LIFECOUNT), 30005);
    // Update counts on an existing run time but does not create one.
    EXPECT_FALSE(marketing->GetCampaigns()[1]->HasInt64(LIFECOUNT));
    // Wraps like the saved 64-bit count, without undefined behaviour.
    EXPECT_EQ(*marketing->GetCampaigns()[2]->Int64At(LIFECOUNT), std::numeric_limits<std::int64_t>::min() + 29989);
}

TEST_F(StatisticFixture, TheSavedListStartsTheSameCampaignsInOrder)
{
    MarketingSystem* marketing = MARKETINGSYSTEM();
    // The names bring a space, an underscore with a digit, and a letter outside ASCII through the
    // saved form.
    for (const wchar_t* name : {L"zoo night", L"default_level1", L"école"})
    {
        marketing->StartCampaign(name);
    }
    XMLDocument saved;
    ASSERT_TRUE(marketing->Save(saved));
    const std::string text = saved.Tree().WriteText();
    marketing->Clear();
    // Started after clearing, so it must be gone after Load: loading replaces the running list and
    // does not add to it.
    marketing->StartCampaign(L"stale");

    XMLDocument document;
    ASSERT_TRUE(document.OpenText(text));
    EXPECT_TRUE(marketing->Load(document));
    EXPECT_EQ(RunningCampaigns(), (std::vector<std::wstring>{L"zoo night", L"default_level1", L"école"}));
}

TEST_F(StatisticFixture, DamagedCampaignListsLoadWhatIsThere)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::wstring> running;
    };
    const std::string tv = Wide("0", "tv");
    // The size bounds which positions are read, and the leaves decide what runs. Size 3 with leaf
    // 1 missing still reaches leaf 2, while a leaf without any size is not read.
    const Case cases[] = {
        {"no list", "<game><x.l>1</x.l></game>", {}},
        {"a size far beyond the leaves",
         "<marketinglist><size.ul>4000000000</size.ul>" + Wide("0", "radio") + Wide("1", "tv") + "</marketinglist>",
         {L"radio", L"tv"}},
        {"a repeated name runs once",
         "<marketinglist><size.ul>3</size.ul>" + tv + Wide("1", "radio") + Wide("2", "tv") + "</marketinglist>",
         {L"tv", L"radio"}},
        {"a missing leaf names nothing",
         "<marketinglist><size.ul>3</size.ul>" + tv + Wide("2", "radio") + "</marketinglist>",
         {L"tv", L"radio"}},
        {"no size", "<marketinglist>" + tv + "</marketinglist>", {}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Gives Load something to replace in each round, so the cases that expect an empty list
        // also show that old campaigns are dropped.
        MARKETINGSYSTEM()->StartCampaign(L"stale");
        XMLDocument document;
        ASSERT_TRUE(document.OpenText(entry.text));
        // Damage is not reported as a failure: Load answers true for each of these documents, and
        // only the resulting list differs.
        EXPECT_TRUE(MARKETINGSYSTEM()->Load(document));
        EXPECT_EQ(RunningCampaigns(), entry.running);
    }
}
