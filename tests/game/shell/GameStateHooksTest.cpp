// What the game does around every state change: the "mounted" veto, the avatar told where it
// goes, the screens of the state left hidden and the notices dropped, the inventory bar's buttons
// enabled for the state entered.
#include "QuestFixture.h"

#include "NoticeScreenSupport.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Button.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiFrontMenuInventory.h"
#include "game/screens/GuiNotice.h"
#include "game/shell/Game.h"

#include <gtest/gtest.h>

namespace
{
class TestLocation : public LocationState
{
public:
    explicit TestLocation(const std::string& name) : LocationState(name) {}
};

constexpr std::uint32_t kAvatar = 7;
constexpr std::uint32_t kActor = 8;

// A screen that counts how often it was hidden.
class CountingScreen : public GuiAppContainer
{
public:
    explicit CountingScreen(const wchar_t* name) : GuiAppContainer(nullptr, name, gui::GuiTypeContainer) {}
    void Hide() override { ++hides; }
    int hides = 0;
};

class GameStateHooks : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        GameObjectManager* objects = GAMEOBJECTMANAGER();
        objects->CreateObject(avatar, L"avatar", L"avatar", kAvatar);
        objects->CreateObject(actor, L"horse", L"animal", kActor);
        avatar->AddBool("animalowner", true);
        avatar->AddULongList("useractorlist", {kActor});
        avatar->AddULongList("linkedobjects", {});
        USERMANAGER()->SetAvatarId(kAvatar);
        outdoor.SetLocation(L"Savanna");
        game.AddState(&outdoor);
        PrepareNoticeScreen();
    }
    void TearDown() override
    {
        ResetNoticeScreen();
        avatar = GameObjectPtr();
        actor = GameObjectPtr();
        QuestFixture::TearDown();
    }

    // The player rides the actor: it is the avatar's linked object.
    void Ride(bool riding)
    {
        *avatar->ULongListAt(LINKEDOBJECTS) =
            riding ? std::vector<std::uint32_t>{kActor} : std::vector<std::uint32_t>{};
    }

    TestLocation outdoor{"outdoor"}; // outlives the game that holds it
    Game game;
    GameObjectPtr avatar;
    GameObjectPtr actor;
};
} // namespace

TEST_F(GameStateHooks, OnlyAMountedPlayerGoesToTheStablesOrTheTrainingGround)
{
    struct Case
    {
        const char* to;
        const char* from;
        bool hasActor;
        bool animal;
        bool allowed;
    };
    const Case cases[] = {
        {"stabling", "ingame", true, false, false},   {"stabling", "ingame", false, false, false},
        {"training", "outdoor", true, false, false},  {"stabling", "loadgame", true, false, true},
        {"training", "outdoor", true, true, true},    {"stabling", "mainmenu", false, false, true},
        {"training", "stabling", true, false, false}, {"outdoor", "ingame", false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " actor " << c.hasActor << c.animal);
        if (actor->HasBool(ANIMAL))
        {
            *actor->BoolAt(ANIMAL) = c.animal;
        }
        else
        {
            actor->AddBool("animal", c.animal);
        }
        Ride(c.hasActor);
        GUINOTICE()->Hide();
        EXPECT_EQ(game.OnStateChanging(c.to, c.from), c.allowed);
        EXPECT_EQ(GUINOTICE()->IsShowing("mounted"), !c.allowed);
    }
}

TEST_F(GameStateHooks, TheAvatarAndItsActiveActorLearnWhereTheyGo)
{
    GameObjectPtr other;
    GAMEOBJECTMANAGER()->CreateObject(other, L"pony", L"animal", 9);
    avatar->ULongListAt(USERACTORLIST)->push_back(9);
    Ride(true);

    ASSERT_TRUE(game.OnStateChanging("outdoor", "ingame"));
    for (const GameObjectPtr& told : {avatar, actor})
    {
        EXPECT_EQ(*told->StringAt(APPSTATE), "outdoor");
        EXPECT_EQ(*told->WStringAt(APPLOCATION), L"Savanna");
        EXPECT_TRUE(told->TestBool(APPLOCATIONCHANGE));
    }
    EXPECT_FALSE(other->HasString(APPSTATE)); // an actor the player does not play through

    // A target that hosts no location leaves the location empty; a non-location target tells nothing.
    ASSERT_TRUE(game.OnStateChanging("replay", "outdoor"));
    EXPECT_EQ(*avatar->StringAt(APPSTATE), "replay");
    EXPECT_EQ(*avatar->WStringAt(APPLOCATION), L"");
    ASSERT_TRUE(game.OnStateChanging("mainmenu", "replay"));
    EXPECT_EQ(*avatar->StringAt(APPSTATE), "replay");
}

TEST_F(GameStateHooks, ScreensOfTheStateLeftAreHiddenAndNoticesDropped)
{
    struct Case
    {
        const char* to;
        const char* from;
        int inventoryHides;
    };
    const Case cases[] = {
        {"outdoor", "ingame", 1},  // between location states: the state's own screens
        {"mainmenu", "ingame", 1}, // out of the locations: those and every screen of the game
        {"ingame", "mainmenu", 0}, // from the front end: none
        {"mainmenu", "Ingame", 0}, // names compare exactly
    };
    CountingScreen inventory(L"inventory");
    inventory.Init(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        inventory.hides = 0;
        GuiNoticeEntry entry("news");
        ShowNoticeWithParameters(*GUINOTICE(), entry, L"", L"");
        ASSERT_TRUE(GUINOTICE()->IsShowing(""));

        EXPECT_TRUE(game.OnStateChanging(c.to, c.from));
        EXPECT_EQ(inventory.hides, c.inventoryHides);
        EXPECT_FALSE(GUINOTICE()->IsShowing(""));
        EXPECT_TRUE(GUINOTICE()->GetRequested().empty());
    }
}

TEST_F(GameStateHooks, TheStateEnteredDecidesWhichInventoryButtonsAreEnabled)
{
    GuiFrontMenuInventory* bar = GUIFRONTMENUINVENTORY();
    ASSERT_TRUE(bar->OnInit()); // no layout: the buttons are made empty
    for (const auto& record : bar->GetButtons())
    {
        record->activeStates = {"outdoor"};
    }
    bar->FindButton(L"tool")->activeStates = {"mainmenu"};
    const struct
    {
        const char* state;
        bool toolEnabled;
        bool othersEnabled;
    } cases[] = {{"outdoor", false, true}, {"mainmenu", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        game.RequestState(c.state, true);
        game.StringStateMachine::Update();
        ASSERT_EQ(game.GetCurrentStateName(), c.state);
        for (const auto& record : bar->GetButtons())
        {
            EXPECT_EQ(!record->button->IsDisabled(), record->name == L"tool" ? c.toolEnabled : c.othersEnabled)
                << testing::PrintToString(record->name);
        }
    }
}
