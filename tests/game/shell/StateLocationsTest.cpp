// The location states around the park: the new game's avatar, the load game's paused quests,
// the outdoor and airport screens and camera, and the room with its entrance, building, camera,
// ground and portal double click.
#include "BareAvatarMaker.h"
#include "StateFixture.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/RecordSystem.h"
#include "base/audio/AudioSystem.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/quest/QuestSystem.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/screens/GuiAvatarCreate.h"
#include "game/screens/GuiInventory.h"
#include "game/screens/SelectGameObject.h"
#include "game/shell/StateAirport.h"
#include "game/shell/StateLoadGame.h"
#include "game/shell/StateNewGame.h"
#include "game/shell/StateOutdoor.h"
#include "game/shell/StateRoom.h"
#include "game/shell/StateTest.h"

#include <memory>

#include <gtest/gtest.h>

namespace
{
using Loads = std::vector<std::pair<std::wstring, std::wstring>>;

class StateLocationsTest : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        // Probe screens under the names the states look up. They only note Show and Hide, and
        // Shown reads them back.
        for (const wchar_t* name : {L"avatarcreate", L"avatarselection", L"inventory", L"frontmenu_inventory",
                                    L"command", L"deposit", L"frontmenu", L"radarmap"})
        {
            AddScreen(name);
        }
    }
    void TearDown() override
    {
        // The pick function is static and would carry over into later tests, so it is cleared
        // here.
        StateRoom::pickFrontObject = nullptr;
        StateFixture::TearDown();
    }
    // Makes an object and names it as the user's avatar. An earlier avatar object is not removed;
    // only the id moves on.
    GameObjectPtr MakeAvatar()
    {
        GameObjectPtr avatar;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(avatar, L"default", L"user", 0));
        USERMANAGER()->SetAvatarId(avatar->GetId());
        return avatar;
    }
    // A child of the avatar in a clothing slot.
    std::uint32_t Dress(const GameObjectPtr& avatar, const wchar_t* name, const char* slot)
    {
        GameObjectPtr child;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(child, name, L"clothing", 0));
        // The slot tells what kind of clothing the child is; the avatar knows the child only by
        // its id in its child list.
        child->AddStringList("parentslotlist", {slot});
        bool found = false;
        // The first piece creates the list and later ones are appended through the pointer, so the
        // children keep the order in which they were put on.
        if (auto* children = avatar->GetULongList(CHILDIDLIST, &found); found && children)
        {
            children->push_back(child->GetId());
        }
        else
        {
            avatar->AddULongList("childidlist", {child->GetId()});
        }
        return child->GetId();
    }
};
} // namespace

TEST_F(StateLocationsTest, ANewGameStartsFromNothingAndNamesAndDressesTheAvatarOnlyForAStateThatCarriesIt)
{
    GameObjectPtr avatar = MakeAvatar();
    avatar->AddWStringList("defaultbaseattachmentlist", {L"accessory\\hat"});
    Dress(avatar, L"short", "hair");
    Dress(avatar, L"jeans", "pants");
    Dress(avatar, L"tee", "shirt");
    testsupport::InstallBareAvatarMaker();
    ASSERT_TRUE(USERMANAGER()->CreateUser(L"Anna"));
    // Set again after CreateUser, so that the dressed object is the user's avatar whatever the new
    // user started with.
    USERMANAGER()->SetAvatarId(avatar->GetId());

    // The main menu row has to come first: it expects the name and the attachments untouched,
    // while the airport row changes both for good.
    const struct
    {
        const char* next;
        bool written;
        bool soundsKept;
    } cases[] = {{"mainmenu", false, true}, {"airport", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.next);
        Be("mainmenu");
        // The deposit and the preset start away from zero, so that the zeros checked below must
        // come from entering the state.
        ECOSIM()->OverwriteDeposit(5000);
        GUIAVATARCREATE()->presetIndex = 3;
        services.loads.clear();
        Be("newgame");
        // Nothing is loadable in this test, so both level folders are tried in turn. The failure
        // is still reported once, not once per folder.
        EXPECT_EQ(services.loads, (Loads{{L"avatar.loc", LevelFolder('a')}, {L"avatar.loc", LevelFolder('b')}}));
        EXPECT_EQ(CountDebug(L"Could not load location avatar.loc"), 1);
        // Emptied so that the next case counts its own message only.
        debug.clear();
        EXPECT_EQ(ECOSIM()->GetDeposit(), 0);
        EXPECT_EQ(GUIAVATARCREATE()->presetIndex, 0);
        EXPECT_TRUE(Shown(L"avatarcreate"));

        GUIAVATARCREATE()->SetAvatarName(L"Annabel");
        // Gives leaving something to clear: the list is emptied on the way to the airport and kept
        // on the way to the main menu.
        AUDIOSYSTEM()->underwaterSoundList = {L"bubbles"};
        Be(c.next);
        EXPECT_FALSE(Shown(L"avatarcreate"));
        EXPECT_EQ(AUDIOSYSTEM()->underwaterSoundList.empty(), !c.soundsKept);
        bool found = false;
        const std::wstring* name = avatar->GetWString(OBJECTNAME, &found);
        // The name may be absent before the first writing, so all three conditions together count
        // as written.
        EXPECT_EQ(found && name && *name == L"Annabel", c.written);
        const auto* list = avatar->GetWStringList(DEFAULTBASEATTACHMENTLIST, &found);
        ASSERT_TRUE(found && list);
        // Behind what it held; no shoes, no entry for them.
        const std::vector<std::wstring> dressed{L"accessory\\hat", L"clothing\\short", L"clothing\\jeans",
                                                L"clothing\\tee"};
        EXPECT_EQ(*list, c.written ? dressed : std::vector<std::wstring>{L"accessory\\hat"});
        EXPECT_EQ(USERMANAGER()->GetStoredAvatarName(), c.written ? L"Annabel" : L"Anna");
    }
}

TEST_F(StateLocationsTest, LoadingAGamePausesTheQuestsAndWithdrawsTheUsersOnLeaving)
{
    // The quest file has to be there before the quest system starts, and the user can only take
    // the quest after that.
    WriteQuest("first", QuestXml(ListXml("objectivelist", 0, "")));
    StartQuestSystem();
    MakeAvatar();
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->AddQuest(L"first"));
    const std::vector<std::int32_t> ids = users->GetQuestIds();
    ASSERT_EQ(ids.size(), 1u);
    // The level is loadable from the second folder only, so a state that went on to that folder
    // would succeed and show a second load.
    services.loadable = {{L"avatar.loc", LevelFolder('b')}};
    for (const char* next : {"mainmenu", "ingame"})
    {
        SCOPED_TRACE(next);
        services.loads.clear();
        debug.clear();
        Be("loadgame");
        // The first level folder only: the copy in the second is not found.
        EXPECT_EQ(services.loads, (Loads{{L"avatar.loc", LevelFolder('a')}}));
        EXPECT_EQ(CountDebug(L"Could not load location avatar.loc"), 1);
        EXPECT_FALSE(QUESTSYSTEM()->enabled);
        EXPECT_TRUE(Shown(L"avatarselection"));
        // Leave is called directly, so the machine still has loadgame as its current state. The
        // next round relies on the forced request in Be to enter it again.
        STATELOADGAME()->Leave(next, true);
        EXPECT_TRUE(QUESTSYSTEM()->enabled);
        EXPECT_FALSE(Shown(L"avatarselection"));
        QuestHandle quest;
        // The quest is gone from the quest system, while the ids in the user's list remain, as the
        // last check of the round shows.
        EXPECT_FALSE(QUESTSYSTEM()->FindQuest(ids[0], quest));
        EXPECT_EQ(users->GetQuestIds(), ids) << "the user's own list keeps its quests";
    }
}

TEST_F(StateLocationsTest, LeavingTheParkHidesTheScreensItShowed)
{
    // The hide-all of a state change leaves the radar map and the trade panel alone.
    for (const wchar_t* name : {L"frontend", L"undoredo", L"frontend_buildoptions", L"shop"})
    {
        // These come on top of the fixture's screens and have to be registered before the park is
        // entered, or Shown would find nothing under their names.
        AddScreen(name);
    }
    Be("ingame");
    for (const wchar_t* name : {L"radarmap", L"shop", L"undoredo", L"frontmenu"})
    {
        EXPECT_TRUE(Shown(name)) << testing::PrintToString(std::wstring(name));
    }
    Be("mainmenu");
    for (const wchar_t* name : {L"radarmap", L"shop", L"undoredo", L"frontmenu"})
    {
        EXPECT_FALSE(Shown(name)) << testing::PrintToString(std::wstring(name));
    }
}

TEST_F(StateLocationsTest, OutdoorAndAirportFollowTheControlledActorWhenThereIsOne)
{
    // The controller keeps what it is told in the master camera's object.
    GameObjectPtr view;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(view, L"master", L"camera", 0));
    // The fields are made beforehand so that the controller has a place to store the interactor
    // and the look-at target.
    view->AddULong("interactorid", 0u);
    view->AddString("interactornodename", "");
    view->AddLong("interactordiff", 0);
    view->AddULong("lookatid", 0u);
    view->AddString("lookatnode", "");
    CAMERASYSTEM()->SetMaster(view->GetId());
    for (const char* state : {"outdoor", "airport"})
    {
        SCOPED_TRACE(state);
        // Takes away the avatar that the previous round made, so each state is first entered
        // without an actor.
        USERMANAGER()->SetAvatarId(0);
        DirectCameraControllerImpl* camera = DIRECTCAMERACONTROLLER();
        // Markers that belong to no object: 99 must survive entering without an actor, and must
        // give way to the avatar's id later.
        camera->SetInteractor(99, "saddle");
        camera->SetLookAt("head", 98);
        Be(state);
        EXPECT_TRUE(Shown(L"command"));
        EXPECT_TRUE(Shown(L"deposit"));
        EXPECT_TRUE(Shown(L"frontmenu_inventory"));
        // Of the two states only outdoor shows the radar map.
        EXPECT_EQ(Shown(L"radarmap"), std::string(state) == "outdoor");
        EXPECT_EQ(camera->GetInteractorId(), 99u) << "without an actor the camera stays";

        GameObjectPtr avatar = MakeAvatar();
        Be("mainmenu");
        EXPECT_FALSE(Shown(L"command"));
        // The second entering finds an avatar. The camera now follows and looks at it, and the
        // "saddle" node is replaced by an empty name.
        Be(state);
        EXPECT_EQ(camera->GetInteractorId(), avatar->GetId());
        EXPECT_EQ(camera->GetInteractorNode(), "");
        EXPECT_EQ(camera->GetLookAtId(), avatar->GetId());
        Be("mainmenu");
    }
    CAMERASYSTEM()->SetMaster(0);
    EXPECT_EQ(STATEAIRPORT()->GetLocationPath(), L"airport_public.loc");
    // The airport comes last in the loop and nothing is loadable, so the final request is its
    // level in the second folder, after the first had failed.
    EXPECT_EQ(services.loads.back(), (std::pair<std::wstring, std::wstring>{L"airport_public.loc", LevelFolder('b')}));
}

TEST_F(StateLocationsTest, TheRoomSelectsTheCamphutTakesItsCameraHidesTheGroundAndListensOnce)
{
    GameObjectPtr hut;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(hut, L"hut", L"building", 0));
    hut->AddWString("objectmarker", L"camphut");
    hut->AddBool("building", true);
    // A second object with another marker, so that selecting just anything near would not pass.
    GameObjectPtr shed;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(shed, L"shed", L"building", 0));
    shed->AddWString("objectmarker", L"shed");

    // The avatar's inventory screen is reached by its role; the registry's "inventory" (the probe)
    // is left alone.
    struct RoomInventory : Screen, GuiCategoryScreen
    {
        RoomInventory() : Screen(L"roominventory") {}
        std::int32_t GetCategory() const override { return category; }
        // Keeps the category and goes through Show, so that shownNow also covers a screen opened
        // by its role.
        void ShowCategory(std::int32_t shown) override
        {
            category = shown;
            Show();
        }
        GuiAppContainer* GetScreen() override { return this; }
        bool IsShown() const { return shownNow; }
        std::int32_t category = 0;
    };
    // Made after the game's own screen (the state change's hide-all makes it), so it is the role's
    // current screen.
    GUIINVENTORY();
    const auto inventory = std::make_unique<RoomInventory>();
    EventSystem* events = EVENTSYSTEM();
    // The count before the first visit is the base for the later checks, since others may already
    // listen to double clicks.
    const std::size_t listeners = events->GetListenerCount(evtDoubleClick);
    STATEROOM()->SetLocation(L"tent");
    // The second visit shows that nothing is left over: a listener forgotten after the first would
    // make the count listeners + 2.
    for (int visit = 0; visit < 2; ++visit)
    {
        // Clears the selection, so that the hut found selected afterwards was chosen by entering
        // the room.
        SelectGameObject(0, false);
        Be("room");
        EXPECT_EQ(GetSelectedObjectId(), hut->GetId());
        EXPECT_EQ(services.masterCameras.back(), L"dressingroom");
        EXPECT_FALSE(GRAPHICSYSTEM()->drawGround);
        EXPECT_TRUE(inventory->IsShown());
        EXPECT_FALSE(Shown(L"inventory")) << "the room opened a screen by its registry name";
        EXPECT_TRUE(Shown(L"frontmenu_inventory"));
        // Removed listeners leave the list at the next delivery.
        events->Update(events->GetCurrentTime() + events->GetTickInterval());
        EXPECT_EQ(events->GetListenerCount(evtDoubleClick), listeners + 1);
        Be("mainmenu");
        // The delivery has to run before the count is read, because a listener removed on leaving
        // is still in the list until then.
        events->Update(events->GetCurrentTime() + events->GetTickInterval());
        EXPECT_TRUE(GRAPHICSYSTEM()->drawGround);
        EXPECT_FALSE(inventory->IsShown());
        EXPECT_EQ(events->GetListenerCount(evtDoubleClick), listeners);
    }
}

TEST_F(StateLocationsTest, TheAvatarEntersTheRoomAtTheDressingRoomAndItsRiddenActorIdlesWhenItIsLeft)
{
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    // The flag is indexed before the entrances are added, so that they are entered into the index
    // as they arrive.
    objects->AddIndexFlag(LOCATIONENTRANCE);
    // Two entrances, the other one first: only the name picks the dressing room.
    const auto entrance = [objects](std::uint32_t id, const wchar_t* name, float x)
    {
        GameObjectPtr spot(new GameObject(L"spot", L"entrance"));
        spot->SetId(id);
        spot->AddBool("locationentrance", true);
        spot->AddWString("objectname", name);
        spot->AddVec3("translation", Vec3f(x, 20.0f, 0.0f));
        EXPECT_TRUE(objects->AddObject(spot));
    };
    // The hall stands at x 100 and the dressing room at x 300, so the x of the placement tells
    // which entrance was used. Taking the first one found would give 100.
    entrance(9001, L"hall", 100.0f);
    entrance(9002, L"dressingroom", 300.0f);
    GameObjectPtr avatar = MakeAvatar();
    avatar->AddBool("actor", true);
    GameObjectPtr horse;
    ASSERT_TRUE(objects->CreateObject(horse, L"horse", L"animal", 0));
    // A value other than the 2 expected after leaving, so that both the untouched and the changed
    // target can be told apart.
    horse->AddLong("aistatetarget", 5);
    avatar->AddULongList("linkedobjects", {horse->GetId()});

    // Static because the hook below captures nothing and could not reach a local variable.
    static NiPoint3 placedAt;
    AppGameObjectHooks hooks;
    hooks.placeEnteringActor = [](const GameObjectPtr&, const NiPoint3& at, float) { placedAt = at; };
    AppGameObjectHooks::Install(hooks);
    STATEROOM()->SetLocation(L"tent");
    Be("room");
    EXPECT_EQ(placedAt, NiPoint3(300.0f, 20.0f, 0.0f));
    EXPECT_EQ(*horse->LongAt(AISTATETARGET), 5) << "the actor is left alone while the room is current";
    Be("mainmenu");
    EXPECT_EQ(*horse->LongAt(AISTATETARGET), 2) << "back to idling and deciding";
    // The fixture's TearDown does not reset these hooks, so the test has to do it itself.
    AppGameObjectHooks::Reset();
}

TEST_F(StateLocationsTest, ADoubleClickOnAPortalLeavesTheRoomOnlyInALocalGameWithoutReplay)
{
    GameObjectPtr portal;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(portal, L"door", L"building", 0));
    portal->AddBool("portal", true);
    portal->AddString("targetstate", std::string("ingame"));
    portal->AddString("targetlocation", std::string("zoo"));
    GameObjectPtr wall;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(wall, L"wall", L"building", 0));
    // Static for the same reason as the placement above: the pick function captures nothing. The
    // loop sets it to the object that the click is to hit.
    static std::uint32_t picked = 0;
    StateRoom::pickFrontObject = [](std::int32_t, std::int32_t) { return picked; };

    // The first row goes through; each later row changes one thing, either the object hit, the
    // replay or the application mode, and each of these alone keeps the avatar in the room.
    const struct
    {
        const char* label;
        std::uint32_t object;
        std::int32_t type;
        std::uint32_t mode;
        bool replay;
        bool through;
    } cases[] = {
        {"a portal", portal->GetId(), evtDoubleClick, kAppModeLocal, false, true},
        {"nothing there", 0, evtDoubleClick, kAppModeLocal, false, false},
        {"no portal", wall->GetId(), evtDoubleClick, kAppModeLocal, false, false},
        {"during a replay", portal->GetId(), evtDoubleClick, kAppModeLocal, true, false},
        {"as client", portal->GetId(), evtDoubleClick, kAppModeClient, false, false},
        {"as location service", portal->GetId(), evtDoubleClick, kAppModeLocationService, false, false},
    };
    STATEROOM()->SetLocation(L"tent");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Be("room");
        picked = c.object;
        // The mode and the replay are set only after the room was entered, so they bear on the
        // click alone.
        game->SetAppModeFlags(c.mode);
        RECORDSYSTEM()->SetReplayActive(c.replay);
        EventData click;
        click.type = c.type;
        click.key = 256;
        EXPECT_FALSE(STATEROOM()->OnDoubleClicked(click)) << "the click goes on to the other listeners";
        // The click only requests the state; the machine has not moved yet, so the check reads the
        // pending request.
        EXPECT_EQ(game->GetRequestedStateName() == "ingame", c.through);
        if (c.through)
        {
            // Going through also hands the portal's target location to the state it leads to, and
            // the portal can be found again from the room by that pair of location and state.
            EXPECT_EQ(STATETEST()->GetLocationName(), L"zoo");
            EXPECT_EQ(LocationState::FindPortal(STATEROOM(), L"zoo", "ingame"), portal->GetId());
        }
        // Local mode and no replay are restored before the room is left. Going to the main menu
        // then replaces the request for ingame that a successful click left pending.
        game->SetAppModeFlags(kAppModeLocal);
        RECORDSYSTEM()->SetReplayActive(false);
        Be("mainmenu");
    }
}
