// Dropping the selection: the build tool left, the build options' chosen entry and the build hint
// cleared, except in the dressing room; the answer is always false.
#include "ScreenTest.h"

#include "base/GameObject/GameObject.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// Kept at file scope because CountToolStop is a free function and has no fixture to reach; the
// test sets it back to zero before each case.
int g_toolStops = 0;

void CountToolStop()
{
    ++g_toolStops;
}

using DeselectGameObjectTest = ScreenTest;
} // namespace

TEST_F(DeselectGameObjectTest, LeavesTheToolAndClearsTheChoicesExceptInTheDressingRoom)
{
    ScreensHooks hooks;
    hooks.stopBuildTool = &CountToolStop;
    ScreensHooks::Install(hooks);
    WriteBuildoptionsLayout();
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    ASSERT_TRUE(grid->Init(false));
    GuiBuildItem entry;
    entry.name = L"bench";
    WriteOperatorsGuideLayout();
    GuiOperatorsGuide* guide = GUIOPERATORSGUIDE();
    ASSERT_TRUE(guide->Init(false));
    guide->SetObject(0, GameObjectPtr(new GameObject(L"bench", L"decoration")), true);
    // The dressing room appears with both values of keepLists, so the table shows that the state
    // alone decides there, not the argument.
    const struct
    {
        const char* state;
        bool keepLists;
        bool cleared;
    } cases[] = {
        {"ingame", false, true},        {"editor", true, true},        {"mainmenu", false, true},
        {"dressingroom", false, false}, {"dressingroom", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + (c.keepLists ? " keeping lists" : ""));
        application->RequestState(c.state, true);
        // The qualified call runs the state machine's own step and bypasses any override in the
        // application; the assertion below makes sure the requested state was reached.
        application->StringStateMachine::Update();
        ASSERT_EQ(application->GetCurrentStateName(), c.state);
        grid->SelectItem(&entry);
        g_toolStops = 0;
        // The message must differ from kToolHelp, the code found after clearing; otherwise a hint
        // left alone would look the same as a cleared one.
        guide->SetBuildMessage(GuiOperatorsGuide::kBuildOnFlatGround, 0, 0, false);

        EXPECT_FALSE(DeselectGameObject(c.keepLists));
        EXPECT_EQ(g_toolStops, c.cleared ? 1 : 0);
        EXPECT_EQ(GUIBUILDOPTIONS()->GetSelected() == nullptr, c.cleared);
        EXPECT_EQ(guide->GetLastMessageCode() == GuiOperatorsGuide::kToolHelp, c.cleared);
    }
    // The last case keeps the choice, so the grid would still point at the local entry after the
    // test has ended.
    grid->ClearSelection();
    ScreensHooks::Reset();
}

TEST_F(DeselectGameObjectTest, WithoutBuildSystemOrScreensItStillAnswers)
{
    // No hook installed and no screen made: nothing to leave, nothing made on the way.
    EXPECT_FALSE(DeselectGameObject(false));
    // Existence is asked through SingletonExists and not through the screens' getters, since the
    // check must not bring a screen into being.
    EXPECT_FALSE(SingletonExists<GuiBuildoptions>());
    EXPECT_FALSE(SingletonExists<GuiOperatorsGuide>());
}
