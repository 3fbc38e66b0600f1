// The value text of the day-change objectives: what each setter writes, and that the quest list
// is refreshed only when the text changes.
#include "base/quest/DayChange.h"
#include "base/quest/QuestHooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace
{
int g_refreshes = 0;

void CountRefresh()
{
    ++g_refreshes;
}

class DayChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_refreshes = 0;
        QuestHooks hooks;
        hooks.refreshQuestList = &CountRefresh;
        QuestHooks::Install(hooks);
    }
    void TearDown() override { QuestHooks::Reset(); }
};

TEST_F(DayChangeTest, SettersWriteTheFigure)
{
    struct Case
    {
        std::function<void(DayChange&)> set;
        std::wstring text;
    };
    const Case cases[] = {
        {[](DayChange& d) { d.SetValueText(std::int64_t{-1234567890123}); }, L"-1234567890123"},
        {[](DayChange& d) { d.SetValueText(std::int32_t{57}, true); }, L"57%"},
        {[](DayChange& d) { d.SetValueText(std::int32_t{-57}, false); }, L"-57"},
        {[](DayChange& d) { d.SetValueText(std::numeric_limits<std::uint32_t>::max()); }, L"4294967295"},
        {[](DayChange& d) { d.SetValueText(12); }, L"12"},
        {[](DayChange& d) { d.SetValueFraction(3u, 10u); }, L"3/10"},
        {[](DayChange& d) { d.SetValueFraction(std::int32_t{-3}, std::int32_t{10}); }, L"-3/10"},
        {[](DayChange& d) { d.SetValueFraction(std::int16_t{7}, std::int16_t{-8}); }, L"7/-8"},
    };
    for (const Case& entry : cases)
    {
        DayChange objective;
        entry.set(objective);
        EXPECT_EQ(objective.GetValueText(), entry.text);
    }
}

TEST_F(DayChangeTest, TheListIsRefreshedOnlyWhenTheTextChanges)
{
    DayChange objective;
    objective.SetValueText(5);
    objective.SetValueText(5);
    EXPECT_EQ(g_refreshes, 1);
    // The same digits through another setter are the same text.
    objective.SetValueText(std::uint32_t{5});
    objective.SetValueText(std::int32_t{5}, false);
    EXPECT_EQ(g_refreshes, 1);
    objective.SetValueText(std::int32_t{5}, true);
    EXPECT_EQ(g_refreshes, 2);
    // Without an installed hook nothing is refreshed, and the text still changes.
    QuestHooks::Reset();
    objective.SetValueText(6);
    EXPECT_EQ(objective.GetValueText(), L"6");
    EXPECT_EQ(g_refreshes, 2);
}
} // namespace
