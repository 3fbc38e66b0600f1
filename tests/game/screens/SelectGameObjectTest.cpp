// Selecting and deselecting objects and ground cells: who may be selected in which state, the
// build system's part through its hooks, the information screen's object, cell and page, and
// the cell under a world point.
#include "FixtureTerrain.h"
#include "ScreenTest.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiAvatarStatusQuestlist.h"
#include "game/screens/GuiNewsList.h"
#include "game/screens/GuiNewsMessage.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiTradeShopInfo.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"
#include "game/screens/SelectGroundCell.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Lets a test decide whether an editor dialog counts as open, which the selection rule asks the
// application.
class DialogApplication : public TestApplication
{
public:
    bool IsEditorDialogOpen() override { return dialogOpen; }
    bool dialogOpen = false;
};

// What the build system was asked, in order.
std::vector<std::string>* g_selectCalls = nullptr;
// The avatar id the hook reports. It stays 0, an id none of the objects here has, unless a test
// sets it.
std::uint32_t g_avatarId = 0;
// Only the value 2 is a press that releaseBuildPress can let go. The hook then sets it back to 0
// and returns true, so a second call finds nothing to release.
int g_pressState = 0;
bool g_unplaceable = false;

class SelectGameObjectTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The base fixture's application is destroyed before the new one is built. Passing the new
        // one straight to reset would construct it while the old one still lives.
        application.reset();
        auto* dialogs = new DialogApplication;
        application.reset(dialogs);
        // The base class pointer owns the object. This one only gives access to dialogOpen and
        // must not be deleted.
        app = dialogs;
        g_selectCalls = &calls;
        // These globals outlive a test, so values left by an earlier one are put back before the
        // hooks can read them.
        g_avatarId = 0;
        g_pressState = 0;
        g_unplaceable = false;
        ScreensHooks hooks;
        hooks.getAvatarId = [] { return g_avatarId; };
        hooks.stopBuildTool = [] { g_selectCalls->push_back("stop"); };
        hooks.selectAndFocusObject = [](const GameObjectPtr& object)
        { g_selectCalls->push_back("focus " + std::to_string(object->GetId())); };
        hooks.releaseBuildPress = []
        {
            if (g_pressState != 2)
            {
                return false;
            }
            g_pressState = 0;
            return true;
        };
        hooks.holdsUnplaceableBuildObject = [] { return g_unplaceable; };
        ScreensHooks::Install(hooks);
    }
    void TearDown() override
    {
        // The hooks go while the call list they write to is still set. The object manager goes
        // last of the singletons, after the screens and cameras that work with its objects.
        ScreensHooks::Reset();
        GraphicHooks::Reset();
        DeleteSingleton<GuiAvatarStatusQuestlist>();
        DeleteSingleton<DirectCameraControllerImpl>();
        DeleteSingleton<CameraSystemImpl>();
        DeleteSingleton<GuiObjectInfo>();
        DeleteSingleton<GameObjectManager>();
        g_selectCalls = nullptr;
        ScreenTest::TearDown();
    }
    void Be(const char* state)
    {
        application->RequestState(state, true);
        // The request alone is not enough, so the state machine is updated once and the result
        // checked. Otherwise a state that was refused would make the following expectations test
        // the wrong state.
        application->StringStateMachine::Update();
        ASSERT_EQ(application->GetCurrentStateName(), state);
    }
    GameObjectPtr Make(const char* flag, std::uint32_t id)
    {
        GameObjectPtr object;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(object, L"thing", L"test", id));
        // A null flag makes an object of no particular kind, which the tests use as the rock.
        if (flag)
        {
            object->AddBool(flag, true);
        }
        return object;
    }

    DialogApplication* app = nullptr;
    std::vector<std::string> calls;
};
} // namespace

TEST_F(SelectGameObjectTest, TheSelectionRuleFollowsStateAvatarKindModeAndEditorDialogs)
{
    const GameObjectPtr animal = Make("actor", 10);
    const GameObjectPtr building = Make("building", 11);
    const GameObjectPtr plant = Make("plant", 12);
    const GameObjectPtr trap = Make("plant", 13);
    // The trap and the emitter are plants with one addition each. They are selectable in the local
    // mode below, in which the bare plant is refused outdoors.
    trap->AddBool("trap", true);
    const GameObjectPtr emitter = Make("plant", 14);
    emitter->AddStringList("emittertarget", {"seed"});
    const GameObjectPtr rock = Make(nullptr, 15);
    const GameObjectPtr avatar = Make("actor", 16);
    g_avatarId = avatar->GetId();
    // In the park, the editor and the stress test the rows allow even the rock and the avatar.
    // Stabling, training, the new game and the main menu refuse unless an editor dialog is open.
    // Outdoors the kind decides: animal and building pass, rock and avatar do not, and a plain
    // plant passes only in the client and location service modes.
    const struct
    {
        const char* state;
        std::uint32_t mode;
        bool dialog;
        const GameObjectPtr* object;
        bool selectable;
    } cases[] = {
        {"ingame", kAppModeLocal, false, &rock, true},       {"editor", kAppModeLocal, false, &avatar, true},
        {"stresstest", kAppModeLocal, false, &plant, true},  {"stabling", kAppModeLocal, false, &animal, false},
        {"newgame", kAppModeLocal, false, &building, false}, {"training", kAppModeClient, false, &animal, false},
        {"stabling", kAppModeLocal, true, &rock, true},      {"mainmenu", kAppModeLocal, false, &animal, false},
        {"mainmenu", kAppModeLocal, true, &rock, true},      {"outdoor", kAppModeLocal, false, &animal, true},
        {"outdoor", kAppModeLocal, false, &building, true},  {"outdoor", kAppModeLocal, false, &rock, false},
        {"outdoor", kAppModeLocal, false, &avatar, false},   {"outdoor", kAppModeClient, false, &avatar, false},
        {"outdoor", kAppModeLocal, true, &avatar, true},     {"outdoor", kAppModeLocal, false, &plant, false},
        {"outdoor", kAppModeClient, false, &plant, true},    {"outdoor", kAppModeLocationService, false, &plant, true},
        {"room", kAppModeLocal, false, &trap, true},         {"room", kAppModeLocal, false, &emitter, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + " mode " + std::to_string(c.mode) + (c.dialog ? " dialog" : "") +
                     " object " + std::to_string((*c.object)->GetId()));
        Be(c.state);
        application->SetAppModeFlags(c.mode);
        // State, mode and dialog are all set anew for each row, so an open dialog cannot carry
        // over and make the next row selectable.
        app->dialogOpen = c.dialog;
        EXPECT_EQ(IsObjectSelectable(*c.object), c.selectable);
    }
    // A null object is refused. The last row's state is still in force here.
    EXPECT_FALSE(IsObjectSelectable(GameObjectPtr()));
}

TEST_F(SelectGameObjectTest, SelectingDeselectsThenFocusesAndShowsTheObjectOnTheSamePage)
{
    Be("outdoor");
    const GameObjectPtr animal = Make("actor", 20);
    const GameObjectPtr rock = Make(nullptr, 21);
    GuiObjectInfo* info = GUIOBJECTINFO();
    // A page other than the first is needed to see that selecting a new object turns it back to 0.
    info->selectedPage = 3;

    EXPECT_FALSE(SelectGameObject(999, false)) << "no object";
    EXPECT_FALSE(SelectGameObject(rock->GetId(), false)) << "not selectable here";
    // Both refusals come before any side effect: the build tool is not stopped and nothing is
    // focused.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(GetSelectedObjectId(), 0u);

    EXPECT_TRUE(SelectGameObject(animal->GetId(), false));
    // The order matters: "stop" comes from the deselection that runs first, "focus 20" from the
    // new selection. The other way round, the deselection would drop the object just chosen.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "focus 20"}));
    EXPECT_EQ(GetSelectedObjectId(), 20u);
    EXPECT_EQ(info->heldObject, animal);
    // -1 means that no ground cell is shown. The panel holds either an object or a cell.
    EXPECT_EQ(info->terrainCell, -1);
    EXPECT_EQ(info->selectedPage, 0) << "a new object starts on the first page";

    // Hiding after a selection keeps the page once; a plain hide turns back to the first.
    WriteObjectInfoLayout();
    ASSERT_TRUE(info->Init(false));
    info->selectedPage = 2;
    // The flag works once. The first Hide keeps page 2 and clears the flag, so the second Hide
    // goes back to page 0.
    info->keepPageOnHide = true;
    info->Hide();
    EXPECT_EQ(info->selectedPage, 2);
    EXPECT_FALSE(info->keepPageOnHide);
    info->Hide();
    EXPECT_EQ(info->selectedPage, 0);
}

TEST_F(SelectGameObjectTest, DeselectingLetsGoOfAPressAndKeepsAnUnplaceablePreviewAndTheDressingRoom)
{
    Be("ingame");
    const GameObjectPtr animal = Make("actor", 30);
    ASSERT_TRUE(SelectGameObject(animal->GetId(), false));
    // The selection has recorded its own "stop" and "focus 30", which would hide whether the
    // deselection below adds anything.
    calls.clear();

    g_pressState = 2;
    // Releasing the press uses up the whole call: the tool is not stopped and the animal stays
    // selected. It takes another call to deselect.
    EXPECT_FALSE(DeselectGameObject(false));
    EXPECT_EQ(g_pressState, 0) << "the press is let go";
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(GetSelectedObjectId(), 30u);

    // The press is back at 0 by now, so only the unplaceable preview can hold this deselection
    // back.
    g_unplaceable = true;
    EXPECT_FALSE(DeselectGameObject(false));
    EXPECT_TRUE(calls.empty()) << "a preview that cannot be put down stays in hand";
    g_unplaceable = false;

    // Press and preview are both cleared, which leaves the state alone as the reason to keep the
    // selection.
    Be("dressingroom");
    EXPECT_FALSE(DeselectGameObject(false));
    EXPECT_EQ(GetSelectedObjectId(), 30u);

    Be("ingame");
    // This call does deselect, yet it returns false like the three before it. The recorded "stop"
    // and the selected id of 0 tell them apart, not the return value.
    EXPECT_FALSE(DeselectGameObject(false));
    EXPECT_EQ(calls, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(GetSelectedObjectId(), 0u);
}

TEST_F(SelectGameObjectTest, TheCameraKeepsChasingOnlyAnAvatarThatStillExists)
{
    Be("ingame");
    const GameObjectPtr camera = Make("chasemode", 40);
    camera->AddULong("interactorid", 0);
    camera->AddString("interactornodename", std::string());
    camera->AddLong("interactordiff", -1);
    const GameObjectPtr avatar = Make("avatar", 41);
    const GameObjectPtr animal = Make("actor", 42);
    // The camera object has its interactor variables before it becomes master, and it is master
    // before the chase controller is fetched and used.
    CAMERASYSTEM()->SetMaster(camera->GetId());
    DirectCameraControllerImpl* chase = DIRECTCAMERACONTROLLER();
    // Object 41 carries the avatar flag and keeps the chase through selecting and deselecting.
    // Object 42 is a mere actor and loses it, as do 99, which does not exist, and 0. Deselecting
    // with the lists kept leaves the chase alone even for 42. The row that starts without a chase
    // checks that selecting does not begin one.
    const struct
    {
        std::uint32_t chased;
        bool chasing;
        bool viaDeselect;
        bool keepLists;
        bool stillChasing;
    } cases[] = {
        {41, true, false, false, true}, {42, true, false, false, false},  {99, true, false, false, false},
        {0, true, false, false, false}, {42, false, false, false, false}, {42, true, true, true, true},
        {42, true, true, false, false}, {41, true, true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("chased " + std::to_string(c.chased) + (c.viaDeselect ? " deselect" : " select") +
                     (c.keepLists ? " keeping lists" : ""));
        // Target and mode are set again for each row, since the row before may have ended the
        // chase.
        chase->SetInteractor(c.chased, "");
        chase->SetChaseMode(c.chasing);
        if (c.viaDeselect)
        {
            DeselectGameObject(c.keepLists);
        }
        else
        {
            // The animal is selected whoever is chased, so the result depends on the chased object
            // and not on the one selected.
            ASSERT_TRUE(SelectGameObject(animal->GetId(), false));
        }
        EXPECT_EQ(chase->GetChaseMode(), c.stillChasing);
    }
}

TEST_F(SelectGameObjectTest, ANewsMessageJumpsTheCameraToItsObjectUnlessItLeadsToAQuest)
{
    WriteIconSizes();
    WriteBundledLayout("objectivelist");
    WriteBundledLayout("objectivelistentry");
    GuiAvatarStatusQuestlist* quests = GUIAVATARSTATUSQUESTLIST();
    // The quest list is initialised up front, after its layouts, because one of the cases expects
    // the message to open it.
    ASSERT_TRUE(quests->Init(true));
    Be("ingame");
    const GameObjectPtr camera = Make(nullptr, 40);
    // This variable separates the two camera cases: false for the flying camera, true for the
    // walking one. The loop changes it per row.
    camera->AddBool("gravitymode", false);
    camera->AddVec3("translation", NiPoint3(0.0f, 0.0f, 500.0f));
    const GameObjectPtr animal = Make("actor", 42);
    animal->AddVec3("translation", NiPoint3(300.0f, 700.0f, 0.0f));
    CAMERASYSTEM()->SetMaster(camera->GetId());
    DIRECTCAMERACONTROLLER();
    GraphicHooks graphics;
    // The flying camera's zoom asks for a move; the walking camera is put down at the object.
    graphics.setTargetMove = [](const GameObjectPtr&, const NiPoint3&, const NiPoint3&, std::int32_t)
    { g_selectCalls->push_back("zoom"); };
    graphics.setTranslation = [](const GameObjectPtr&, const NiPoint3& to)
    {
        // The coordinates are cut to whole numbers and the height is left out, so the animal at
        // (300, 700, 0) gives "put 300,700".
        g_selectCalls->push_back("put " + std::to_string(static_cast<int>(to.x)) + "," +
                                 std::to_string(static_cast<int>(to.y)));
    };
    // From here on the camera moves are only recorded, in the same list as the build system's
    // calls. This lets a row check their order against "stop" and "focus".
    GraphicHooks::Install(graphics);
    const struct
    {
        const char* name;
        std::uint32_t objectId;
        bool quest;
        bool cameraJump;
        bool gravity;
        std::vector<std::string> calls;
        bool questListOpen;
    } cases[] = {
        {"flying: looks at the object, zooms all the way, selects it",
         42,
         false,
         true,
         false,
         {"zoom", "stop", "focus 42"},
         false},
        {"walking: put down at the object without a zoom",
         42,
         false,
         true,
         true,
         {"put 300,700", "stop", "focus 42"},
         false},
        {"a quest message wins over the camera flag", 42, true, true, false, {}, true},
        {"no camera flag", 42, false, false, false, {}, false},
        {"object id 0", 0, false, true, false, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Selection, quest list and recorded calls are cleared for each row, so what is found
        // afterwards comes from this message alone.
        ForgetSelectedObject();
        quests->Hide();
        *camera->VariableAtByName<VariableMap::Bool>("gravitymode") = c.gravity;
        calls.clear();
        GuiNewsMessage message;
        message.objectId = c.objectId;
        message.questFlag = c.quest;
        // The kind is set in all rows, also those without the quest flag, so the flag alone
        // decides whether the list opens.
        message.questKind = 14;
        message.cameraJump = c.cameraJump;
        OpenNewsMessageTarget(message);
        EXPECT_EQ(calls, c.calls);
        // The rows that expect calls all end in "focus 42", so their object must be selected. The
        // rows without calls must leave nothing selected.
        EXPECT_EQ(GetSelectedObjectId(), c.calls.empty() ? 0u : c.objectId);
        EXPECT_EQ(quests->shown || quests->showing, c.questListOpen);
        if (c.questListOpen)
        {
            EXPECT_EQ(quests->GetShownKind(), 14);
        }
    }
}

// The actor flag rules the rectangle out for the animal, and a collision radius does so for a
// building. A building without one gets it, and a null object does not.
TEST_F(SelectGameObjectTest, RectangularFocusIsForObjectsWithoutActorFlagOrCollisionRadius)
{
    const GameObjectPtr animal = Make("actor", 40);
    const GameObjectPtr round = Make("building", 41);
    round->AddFloat("collisionradius", 20.0f);
    const GameObjectPtr box = Make("building", 42);
    EXPECT_FALSE(UsesRectangularFocus(animal));
    EXPECT_FALSE(UsesRectangularFocus(round));
    EXPECT_TRUE(UsesRectangularFocus(box));
    EXPECT_FALSE(UsesRectangularFocus(GameObjectPtr()));
}

TEST_F(SelectGameObjectTest, TheCellUnderAWorldPoint)
{
    // 2 tiles of 9 points: 16 cells of 100 per side, 17 grid points per side, 1600 wide.
    TerrainImpl* terrain = testsupport::MakeFixtureTerrain(2, 9, 100.0f);
    ASSERT_TRUE(terrain);
    // The cell numbers below use this 17 as row length, one more than the 16 cells on a side.
    ASSERT_EQ(terrain->GetNumGridPoints(), 17);
    // These values have no matching integer, so they must be turned down before a conversion to a
    // cell number, which the language leaves undefined for them.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    // A cell is its column plus 17 times its row. The point (250, 130) lies in column 2 and row 1,
    // so exact gives 19. Without exact, half a cell of 50 is added first: (300, 180) is column 3
    // and row 1, which gives 20. In the same way -1 becomes 49 and lands in column 0. The far edge
    // at 1600 is column 16, accepted only when inclusive.
    const struct
    {
        const char* name;
        float x, y;
        bool exact, inclusive;
        std::int32_t cell;
    } cases[] = {
        {"origin", 0.0f, 0.0f, true, false, 0},
        {"inside", 250.0f, 130.0f, true, false, 2 + 1 * 17},
        {"half a cell on", 250.0f, 130.0f, false, false, 3 + 1 * 17},
        {"far edge", 1600.0f, 0.0f, true, false, -1},
        {"far edge inclusive", 1600.0f, 0.0f, true, true, 16},
        {"beyond inclusive", 1700.0f, 0.0f, true, true, -1},
        {"negative", -1.0f, 10.0f, true, false, -1},
        {"just below 0, moved on", -1.0f, 10.0f, false, false, 0},
        {"not a number", nan, 10.0f, true, false, -1},
        {"huge", huge, huge, false, true, -1},
        {"infinite", std::numeric_limits<float>::infinity(), 0.0f, true, true, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(WorldPositionToCell(c.x, c.y, terrain, c.exact, c.inclusive), c.cell) << c.name;
    }
    EXPECT_EQ(WorldPositionToCell(10.0f, 10.0f, nullptr, true, false), -1) << "no terrain";

    GuiObjectInfo* info = GUIOBJECTINFO();
    // The panel starts with an object and a later page, so that the ground selection has something
    // to replace.
    info->heldObject = Make("actor", 50);
    info->selectedPage = 4;
    EXPECT_TRUE(SelectGroundCell(250.0f, 130.0f));
    // Cell 19 and not 20 shows that the selection takes the cell the point lies in, without the
    // half cell added.
    EXPECT_EQ(info->terrainCell, 2 + 17);
    EXPECT_FALSE(info->heldObject);
    EXPECT_EQ(info->selectedPage, 0);
    info->selectedPage = 1;
    // A point off the terrain returns false but still changes the panel: the former cell is
    // dropped and the page goes back to the first.
    EXPECT_FALSE(SelectGroundCell(-5.0f, 130.0f));
    EXPECT_EQ(info->terrainCell, -1);
    EXPECT_EQ(info->selectedPage, 0);
    // TearDown does not drop the terrain, so the test that made it has to.
    testsupport::DropFixtureTerrain();
}

TEST_F(SelectGameObjectTest, TheSelectionOpensTheObjectInformationNotTheTradePanelOfTheSameLayer)
{
    Be("outdoor");
    const GameObjectPtr animal = Make("actor", 30);
    WriteObjectInfoLayout();
    GuiObjectInfo* info = GUIOBJECTINFO();
    // The order of the two Init calls is the point of the test: the trade panel comes second under
    // the same layer name, so a lookup by that name could find the wrong screen.
    ASSERT_TRUE(info->Init(false));
    // Entered under "objectinfo" after the object information, as at start-up.
    GuiTradeShopInfo* trade = GUITRADESHOPINFO();
    ASSERT_TRUE(trade->Init(false));
    // The trade panel is given the same animal that is selected below, so the object cannot tell
    // the two panels apart.
    trade->heldObject = animal;
    trade->Show();
    ASSERT_TRUE(trade->IsShown());

    // The selection first deselects, which closes the open trade panel, and then shows the
    // information screen.
    EXPECT_TRUE(SelectGameObject(animal->GetId(), false));
    EXPECT_TRUE(info->IsShown());
    EXPECT_FALSE(trade->IsShown()) << "no build options open: the deselection closed it";
    // TearDown does not delete this singleton. It is removed here, while the object manager behind
    // the animal it was given still exists.
    DeleteSingleton<GuiTradeShopInfo>();
}
