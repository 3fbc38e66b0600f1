// The level editor's state holds the park still: the AI time is paused before the location loads
// and the speed the game had comes back when the editor is left.
#include "StateFixture.h"

#include "base/time/AITime.h"
#include "game/shell/StateEditor.h"

#include <gtest/gtest.h>

namespace
{
class StateEditorTest : public StateFixture
{
protected:
    void TearDown() override
    {
        AITIME()->m_Speed = 1;
        StateFixture::TearDown();
    }
};
} // namespace

TEST_F(StateEditorTest, EnteringPausesTheAITimeBeforeTheLoadAndLeavingGivesBackTheSpeed)
{
    WriteLevel('a', "zoo.loc");
    services.loadable.insert({L"zoo.loc", LevelFolder('a')});
    // A park paused before the editor was entered stays paused after it.
    for (const std::int32_t speed : {1, 2, 0})
    {
        SCOPED_TRACE(speed);
        Be("mainmenu");
        AITIME()->m_Speed = speed;
        services.aiSpeedsAtLoad.clear();
        STATEEDITOR()->SetLocation(L"zoo");
        Be("editor");
        ASSERT_FALSE(services.aiSpeedsAtLoad.empty()) << "the editor loads its location";
        EXPECT_EQ(services.aiSpeedsAtLoad.front(), 0) << "the location loads into a paused park";
        EXPECT_EQ(AITIME()->m_Speed, 0);
        Be("mainmenu");
        EXPECT_EQ(AITIME()->m_Speed, speed);
    }
}

TEST_F(StateEditorTest, ASpeedSetWhileEditingIsNotKeptAfterLeaving)
{
    Be("mainmenu");
    STATEEDITOR()->SetLocation(L"zoo");
    Be("editor");
    // The pause key or the speed buttons may run the park in the editor; leaving still puts back
    // what the game had before it.
    AITIME()->m_Speed = 2;
    Be("ingame");
    EXPECT_EQ(AITIME()->m_Speed, 1);
}

TEST_F(StateEditorTest, EachEnteringCataloguesAndLeavingEmptiesTheKinds)
{
    Be("mainmenu");
    STATEEDITOR()->SetLocation(L"zoo");
    std::vector<std::string> kinds;
    std::vector<std::wstring> names;
    for (int entering = 0; entering < 2; ++entering)
    {
        SCOPED_TRACE(entering);
        Be("editor");
        for (const char* category : {"animal", "plant", "staff", "service", "visitor"})
        {
            EXPECT_TRUE(STATEEDITOR()->FindKinds(category, kinds)) << category;
        }
        Be("mainmenu");
        for (const char* category : {"animal", "plant", "staff", "service", "visitor"})
        {
            EXPECT_FALSE(STATEEDITOR()->FindKinds(category, kinds)) << category;
            EXPECT_TRUE(kinds.empty());
            // The names wait for the next entering to replace them.
            EXPECT_TRUE(STATEEDITOR()->FindObjectNames(category, names)) << category;
        }
    }
}
