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
