// The command ring over its bundled layout and test hooks: its parts and items, the scan values,
// the target it chooses, the listener, the busy rule, and talking and operating (a trade office
// greets and opens its shop).
#include "CollisionWorld.h"
#include "FixtureTerrain.h"
#include "ScreenTest.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAvatarCommands.h"
#include "game/screens/GuiCommand.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiShop.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Runs the ring against hooks that answer from one RingWorld and log the turn, play and start
// calls as strings. A test places objects, sets the focus, calls FindTarget, Refresh or Execute,
// and compares ids, applicable items and the log. GuiCommandTest prepares data types, texts and
// layout before a ring is initialised; GuiCommandInViewTest adds terrain and a collision world on
// top and puts another avatar in place. The hooks reach the world through g_ring, which therefore
// has to be set as long as they are installed. In the world's id fields 0 stands for no object.
struct RingWorld
{
    std::uint32_t avatar = 0;
    std::uint32_t focused = 0;
    std::uint32_t interactor = 0;
    std::vector<std::string> calls;
    // What the avatar's take action put into its inventory.
    std::vector<std::uint32_t> taken;
};
RingWorld* g_ring = nullptr;

class GuiCommandTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_ring = &world;
        ScreensHooks hooks;
        // Looked up by id at each call, so a test changes the avatar by storing a new id in the
        // world, as the in-view fixture does, without installing the hooks again.
        hooks.getUserAvatar = [](GameObjectPtr& out) { out = GAMEOBJECTMANAGER()->ObjectOrNull(g_ring->avatar); };
        hooks.getAvatarId = [] { return g_ring->avatar; };
        hooks.getControlledActor = [](GameObjectPtr& out, const GameObjectPtr& actor) { out = actor; };
        hooks.getFocusedObjectId = [] { return g_ring->focused; };
        // Gives the same interactor whatever object is asked about, so it is up to the ring to ask
        // only when the object is indoors.
        hooks.getInteractorId = [](const GameObjectPtr&) { return g_ring->interactor; };
        // Accepts any notice name and leaves the style as it was passed in.
        hooks.findNotice = [](const std::string&, GuiNoticeStyle&) { return true; };
        // Logged as target, difference and animation; the float is left out of the entry.
        hooks.turnActorTo = [](const GameObjectPtr&, float, const GameObjectPtr& target, std::int32_t difference,
                               std::int32_t animation)
        {
            g_ring->calls.push_back("turn " + std::to_string(target->GetId()) + " " + std::to_string(difference) + " " +
                                    std::to_string(animation));
        };
        hooks.playActorAnimation =
            [](const GameObjectPtr&, const GameObjectPtr& target, std::int32_t difference, std::int32_t animation)
        {
            g_ring->calls.push_back("play " + std::to_string(target->GetId()) + " " + std::to_string(difference) + " " +
                                    std::to_string(animation));
        };
        // The avatar's controller walks to the target and, for the take, moves it into the
        // avatar's inventory.
        hooks.startActorAction = [](const GameObjectPtr& actor, const GameObjectPtr& target, std::int32_t action)
        {
            g_ring->calls.push_back("start " + std::to_string(actor->GetId()) + " " + std::to_string(target->GetId()) +
                                    " " + std::to_string(action));
            // Only the take code fills the taken list. Other actions are logged and reported as
            // started all the same.
            if (action == kAnimCodeTake)
            {
                g_ring->taken.push_back(target->GetId());
            }
            return true;
        };
        ScreensHooks::Install(hooks);
        // Must be written before the store's Init. It types both scan values as float, so the
        // "300" the in-view fixture writes later is read back as 300.0.
        temp.Write("init/datatypes.ini", "guiscanrange = float\nguiscanwidth = float\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\n"
                                       L"npc\tmessage\t<value>\n"
                                       L"tradeoffice\tmessage\tHello, I am <value>.\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
        WriteBundledLayout("command");
        world.avatar = Make(L"keeper", 100, 100);
        // Decides what is in reach: from x 100 a bench at 120 is 20 away and applies, one at 400
        // is 300 away and does not.
        Object(world.avatar)->AddFloat("influenceradius", 50.0f);
        Object(world.avatar)->AddBool("actor", true);
        // State and animation must exist from the start, because the tests write through the
        // pointers LongAt and AnimCodeAt return without checking them.
        Object(world.avatar)->AddLong("aistatetarget", 0);
        // With 110 the avatar counts as standing, so the commands are open to it even in the
        // interaction state.
        Object(world.avatar)->AddAnimCode("targetanim", 110);
    }
    void TearDown() override
    {
        // The hooks go before g_ring is cleared, since they use it without a null check.
        ScreensHooks::Reset();
        g_ring = nullptr;
        ScreenTest::TearDown();
    }

    // Passes 0 as the id and returns the one the object then carries, so tests compare against the
    // returned value and not a fixed number. The type is "npc" for all of them; only name and
    // place differ.
    static std::uint32_t Make(const wchar_t* name, std::int32_t x, std::int32_t y)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"npc", 0);
        object->AddPosition("position", PathPosition{x, y, 0});
        return object->GetId();
    }
    static GameObjectPtr Object(std::uint32_t id) { return GAMEOBJECTMANAGER()->ObjectOrNull(id); }
    // Gives the one shared ring, initialised and shown. A failed Init is reported but does not
    // stop here, because ASSERT_TRUE cannot be used in a function that returns a value.
    GuiCommand* OpenRing()
    {
        GuiCommand* ring = GUICOMMAND();
        EXPECT_TRUE(ring->Init(false));
        ring->Show();
        return ring;
    }
    // Reports the outcome of the last refresh, so Refresh has to come first. The names follow the
    // order of the ring's items, which is why the expected lists read take, operate, talk.
    static std::vector<std::wstring> Applicable(const GuiCommand* ring)
    {
        std::vector<std::wstring> names;
        for (const GuiCommandItem* item : ring->GetItems())
        {
            if (item->WasApplicable())
            {
                names.push_back(item->GetElement()->name);
            }
        }
        return names;
    }

    RingWorld world;
};
} // namespace

TEST_F(GuiCommandTest, InitialisationBindsTheSlotsAndMakesTheThreeItemsOnce)
{
    for (const char* part : {"commandback", "button1", "button5"})
    {
        SCOPED_TRACE(part);
        // Replaces the whole table, so in each round exactly one part is missing and the part
        // dropped before is back.
        WriteTable("menu/command.txt", BundledMenuTableWithout("command", part));
        EXPECT_FALSE(GUICOMMAND()->Init(false));
        // The ring that failed is a singleton; without this the next GUICOMMAND() would hand out
        // the same one again.
        DestroySingletons();
        ScreensHooks::Install(ScreensHooks::Get());
    }
    // The table on disk still lacks button5 from the last round, so the full layout has to be
    // written before an Init that should succeed.
    WriteBundledLayout("command");
    GuiCommand* ring = GUICOMMAND();
    ASSERT_TRUE(ring->Init(false));
    ASSERT_EQ(ring->GetItems().size(), 3u);
    EXPECT_NE(ring->FindItem(L"take"), nullptr);
    EXPECT_NE(ring->FindItem(L"operate"), nullptr);
    EXPECT_NE(ring->FindItem(L"talk"), nullptr);
    // A second initialisation must succeed without adding the items again: the count stays 3, not
    // 6.
    EXPECT_TRUE(ring->OnInit());
    EXPECT_EQ(ring->GetItems().size(), 3u);
    // The scan values are added to the configuration with the ring's defaults.
    EXPECT_EQ(ring->GetScanRange(), GuiCommand::kDefaultScanRange);
    EXPECT_EQ(ring->GetScanWidth(), GuiCommand::kDefaultScanWidth);
}

TEST_F(GuiCommandTest, TheFocusedObjectWinsAndIndoorsItsInteractor)
{
    const std::uint32_t bench = Make(L"bench", 120, 100);
    const std::uint32_t house = Make(L"house", 130, 100);
    // This flag is what makes the ring look for the interactor instead of the house itself.
    Object(house)->AddBool("indoor", true);
    const std::uint32_t door = Make(L"door", 110, 100);
    struct Case
    {
        const char* what;
        std::uint32_t focused;
        std::uint32_t interactor;
        std::uint32_t target;
    };
    // The door is also offered as interactor in the first and last rows, where it must be ignored:
    // the bench is not indoors, and without a focused object there is nothing to ask about.
    const Case cases[] = {
        {"the focused object", bench, door, bench},
        {"indoors: its interactor", house, door, door},
        {"indoors without an interactor", house, 0, house},
        // No collision system here: nothing in front of the avatar.
        {"nothing focused", 0, door, 0},
    };
    GuiCommand* ring = OpenRing();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.focused = c.focused;
        world.interactor = c.interactor;
        ring->FindTarget();
        EXPECT_EQ(ring->GetTargetId(), c.target);
    }
    // A target that went is never looked at again.
    world.focused = bench;
    ring->FindTarget();
    // Removed after it was chosen and with no FindTarget in between, so GetObject itself has to
    // notice that the object is gone.
    GAMEOBJECTMANAGER()->RemoveObject(bench);
    EXPECT_EQ(ring->GetObject(), nullptr);
}

TEST_F(GuiCommandTest, ItemsApplyInReachAndNeverWhileTheAvatarIsBusy)
{
    const std::uint32_t near = Make(L"bench", 120, 100);
    const std::uint32_t far = Make(L"bench", 400, 100);
    GuiCommand* ring = OpenRing();
    world.focused = near;
    ring->Refresh();
    EXPECT_EQ(Applicable(ring), (std::vector<std::wstring>{L"operate", L"talk"})) << "not a plant: no take";
    // While the GUI manager is switched off the ring stands still.
    gui::GUIMANAGER()->guiEnabled = false;
    world.focused = far;
    ring->Refresh();
    EXPECT_EQ(Applicable(ring).size(), 2u);
    gui::GUIMANAGER()->guiEnabled = true;
    // The same far object as before, so the different result comes from the manager being on
    // again.
    world.focused = far;
    ring->Refresh();
    EXPECT_TRUE(Applicable(ring).empty());
    world.focused = 0;
    ring->Refresh();
    EXPECT_TRUE(Applicable(ring).empty());

    // Interacting with a target animation other than "stand": busy.
    world.focused = near;
    *Object(world.avatar)->LongAt(AISTATETARGET) = kAvatarInteractionState;
    *Object(world.avatar)->AnimCodeAt(TARGETANIM) = kAnimCodeTalk;
    ring->Refresh();
    EXPECT_TRUE(Applicable(ring).empty());
    *Object(world.avatar)->AnimCodeAt(TARGETANIM) = 110;
    // Only the animation is put back while the interaction state stays, which shows that the state
    // alone does not make the avatar busy.
    ring->Refresh();
    EXPECT_EQ(Applicable(ring).size(), 2u);
}

TEST_F(GuiCommandTest, TalkingTurnsTheAvatarAndATradeOfficeGreetsAndOpensItsShop)
{
    // Notice and shop are singletons of their own with their own layouts. They are initialised
    // before any talk so that the office has a greeting and a shop to open.
    WriteNoticeLayout();
    ASSERT_TRUE(GUINOTICE()->Init(false));
    WriteBundledLayout("shopping");
    WriteIconSizes();
    ASSERT_TRUE(GUISHOP()->Init(false));
    const std::uint32_t stranger = Make(L"stranger", 120, 100);
    GuiCommand* ring = OpenRing();
    world.focused = stranger;
    // No Refresh comes between the new focus and the command, yet the log names the stranger: the
    // target is found when the command runs.
    ring->FindItem(L"talk")->Execute();
    EXPECT_EQ(world.calls, std::vector<std::string>{"turn " + std::to_string(stranger) + " 30 434"});
    EXPECT_EQ(*Object(world.avatar)->LongAt(AISTATETARGET), kAvatarInteractionState);
    // An ordinary stranger gets the turn and the interaction state but neither a notice nor a
    // shop.
    EXPECT_FALSE(GUINOTICE()->IsShowing("npc"));
    EXPECT_EQ(GUISHOP()->GetShopObject(), 0u);

    // Busy now: nothing more happens until it stands again.
    *Object(world.avatar)->AnimCodeAt(TARGETANIM) = kAnimCodeTalk;
    // The talk has already set the interaction state, so the talk animation is enough to make the
    // avatar busy. The log keeps the single entry of the talk.
    ring->FindItem(L"operate")->Execute();
    EXPECT_EQ(world.calls.size(), 1u);
    *Object(world.avatar)->AnimCodeAt(TARGETANIM) = 110;

    // Ten units from the avatar and so in reach. The avatar is still in the interaction state, but
    // with animation 110 the talk goes through.
    const std::uint32_t office = Make(L"tradeoffice", 90, 100);
    Object(office)->AddStringList("kontor", {"item\\tool"});
    Object(office)->AddWString("objectname", L"Tom");
    world.focused = office;
    ring->FindItem(L"talk")->Execute();
    EXPECT_TRUE(GUINOTICE()->IsShowing("npc"));
    EXPECT_EQ(GUISHOP()->GetShopObject(), office);
    EXPECT_EQ(GUISHOP()->GetCustomer(), world.avatar);

    // Drops whatever the office's talk logged, so that the entry of the operate command stands
    // alone.
    world.calls.clear();
    ring->FindItem(L"operate")->Execute();
    // Operating goes through the play hook, where talking went through the turn hook.
    EXPECT_EQ(world.calls, std::vector<std::string>{"play " + std::to_string(office) + " 100 410"});
}

TEST_F(GuiCommandTest, ShowingTwiceListensOnceAndHidingStopsIt)
{
    GuiCommand* ring = GUICOMMAND();
    ASSERT_TRUE(ring->Init(false));
    // Counted after Init and before Show, so listeners that were there already do not matter. If
    // the second Show registered again, the count would be before + 2.
    const std::size_t before = EVENTSYSTEM()->GetListenerCount(evtTimer);
    ring->Show();
    ring->Show();
    EXPECT_TRUE(ring->IsListenerRegistered());
    EXPECT_EQ(EVENTSYSTEM()->GetListenerCount(evtTimer), before + 1);
    ring->Hide();
    // Runs with no listener left and must leave it that way.
    ring->Hide();
    EXPECT_FALSE(ring->IsListenerRegistered());
}

namespace
{
// The ring over the small collision world: what stands in front of the avatar is found by the
// scan, and the take needs an interaction place beside the plant on the ground mesh.
class GuiCommandInViewTest : public GuiCommandTest
{
protected:
    // The order matters: the terrain takes the base fixture's data store with it and the collision
    // world takes the application, so each is made again right after the step that removed it. The
    // avatar comes last because Place needs the running collision system.
    void SetUp() override
    {
        GuiCommandTest::SetUp();
        ASSERT_NE(testsupport::MakeFixtureTerrain(1, 9, 100.0f), nullptr);
        // The terrain's own store went with it: the ring's store again, with a scan that ends on
        // the 800 x 800 ground mesh (a scan line's end off the mesh meets nothing).
        temp.Write("init/menucontrollers/command.ini", "guiscanrange = 300\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        ASSERT_TRUE(testsupport::StartCollisionWorld());
        // The world's start-up application is gone: the screens' one runs again.
        application = std::make_unique<TestApplication>();
        // Set before the new avatar is entered, so that the actor index can take it up.
        GAMEOBJECTMANAGER()->AddIndexFlag(ACTOR);
        // The base fixture's avatar has no collision attributes, so one made by Place takes over.
        // The hooks follow through the new id in world.avatar.
        GAMEOBJECTMANAGER()->RemoveObject(world.avatar);
        // Facing along x from 200, a scan of 300 ends at 500, well inside the 800 wide mesh, and
        // passes a bush at 320.
        world.avatar = Place(L"keeper", 200.0f, 400.0f, 10.0f, true)->GetId();
        GameObjectPtr avatar = Object(world.avatar);
        // The new avatar needs the attributes the base fixture gave the old one. The reach is
        // larger here, 300, so the bush 120 away lies within it.
        avatar->AddFloat("influenceradius", 300.0f);
        avatar->AddLong("aistatetarget", 0);
        avatar->AddAnimCode("targetanim", 110);
    }
    void TearDown() override
    {
        // The objects go while the collision system they were added to still runs; that world is
        // stopped last, after the screens are down.
        GAMEOBJECTMANAGER()->Clear();
        GuiCommandTest::TearDown();
        testsupport::StopCollisionWorld();
    }

    // An object of the collision world at (x, y), facing along x.
    static GameObjectPtr Place(const wchar_t* name, float x, float y, float radius, bool actor)
    {
        GameObjectPtr object;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(object, name, L"npc", 0));
        // CreateObject has entered the object before this flag exists, which is why it is removed
        // and added again once its attributes are complete.
        object->AddBool("actor", actor);
        object->AddVec3("translation", Vec3f(x, y, 0.0f));
        object->AddVec3("rotation", Vec3f(0.0f, 0.0f, 0.0f));
        // Width and depth are twice the radius, so a bush of radius 15 covers 30 by 30.
        object->AddVec3("dimension", Vec3f(radius * 2.0f, radius * 2.0f, 50.0f));
        object->AddFloat("collisionradius", radius);
        // Taken from the mesh, so the path position agrees with the translation set above.
        object->AddPosition("position", COLLISIONSYSTEM()->MeshPositionAtFloat(x, y));
        object->AddFloat("fineposx", 0.0f);
        object->AddFloat("fineposy", 0.0f);
        object->AddInt("cell", -1);
        object->AddStringList("collisioncontextadd", {"standard", "animal", "visitor"});
        object->AddString("collisiontype", std::string("visitor"));
        object->AddULongList("colliderlist", {});
        // Entered again so that the manager's actor index holds it.
        GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
        GAMEOBJECTMANAGER()->AddObject(object);
        // Comes after place, size and collision lists are set, so the system receives a complete
        // object.
        EXPECT_TRUE(COLLISIONSYSTEM()->AddGameObject(object));
        return object;
    }
    static GameObjectPtr Plant(float x, float y)
    {
        GameObjectPtr plant = Place(L"berrybush", x, y, 15.0f, false);
        // The take item asks for this flag; with it set to false the same object only offers
        // operate and talk.
        plant->AddBool("plant", true);
        plant->AddStringList("emittertarget", {"berries"});
        return plant;
    }
};
} // namespace

TEST_F(GuiCommandInViewTest, ThePlantInFrontOfTheAvatarIsTakenIntoItsInventory)
{
    const std::uint32_t bush = Plant(320.0f, 400.0f)->GetId();
    // Behind the avatar: never met by the scan ahead.
    Plant(80.0f, 400.0f);
    GuiCommand* ring = OpenRing();
    ASSERT_EQ(ring->GetScanRange(), 300.0f);
    // No object has the focus in this test, so the target can only come from the scan.
    ring->Refresh();
    EXPECT_EQ(ring->GetTargetId(), bush);
    EXPECT_EQ(Applicable(ring), (std::vector<std::wstring>{L"take", L"operate", L"talk"}));
    // The scan's query area is put back afterwards.
    EXPECT_EQ(COLLISIONSYSTEM()->GetQueryHalfSide(), 0);

    ring->FindItem(L"take")->Execute();
    EXPECT_EQ(world.taken, std::vector<std::uint32_t>{bush});
    ASSERT_EQ(world.calls.size(), 1u);
    EXPECT_EQ(world.calls[0], "start " + std::to_string(world.avatar) + " " + std::to_string(bush) + " " +
                                  std::to_string(kAnimCodeTake));

    // No longer a plant: nothing to take, and nothing is taken.
    *Object(bush)->BoolAt(PLANT) = false;
    ring->Refresh();
    EXPECT_EQ(Applicable(ring), (std::vector<std::wstring>{L"operate", L"talk"}));
    // Executed although the item no longer applies: the command checks the plant again itself, so
    // the list keeps its one entry.
    ring->FindItem(L"take")->Execute();
    EXPECT_EQ(world.taken.size(), 1u);
}

// An item that applies slides its button into its slot, in front of the ring's background and
// empty slots, where it is drawn on top and a click reaches it.
TEST_F(GuiCommandTest, AnApplicableItemSlidesIntoItsSlotInFrontWhereAClickReachesIt)
{
    const std::uint32_t near = Make(L"bench", 120, 100);
    GuiCommand* ring = OpenRing();
    auto* slot = dynamic_cast<gui::Button*>(ring->FindChild(L"button5", gui::GuiTypeButton, false, false));
    ASSERT_NE(slot, nullptr);
    GuiCommandItem* item = ring->FindItem(L"talk");
    gui::Button* talk = item->GetElement();
    world.focused = near;
    ring->Refresh();
    // Long enough for the slide at any configured speed.
    for (int i = 0; i < 200; ++i)
    {
        // The qualified name bypasses virtual dispatch, so the container's own update moves the
        // items even if the ring overrides Update.
        ring->gui::Container::Update();
    }
    EXPECT_EQ(talk->pixelX, slot->pixelX);
    EXPECT_EQ(talk->pixelY, slot->pixelY);
    EXPECT_EQ(talk->pixelWidth, slot->pixelWidth);
    EXPECT_EQ(talk->pixelHeight, slot->pixelHeight);
    // The point is the centre of the slot, and the hit is the item that holds the button, not the
    // button itself or the empty slot.
    EXPECT_EQ(ring->HitTest(slot->pixelX + slot->pixelWidth / 2, slot->pixelY + slot->pixelHeight / 2), item);
    const std::vector<gui::Component*>& order = ring->children;
    // Gives a part's index among the children, where a lower one lies further in front. A part
    // that is not found gives the list's size, so a lost item could not pass as being in front.
    const auto front = [&](const gui::Component* part)
    { return std::find(order.begin(), order.end(), part) - order.begin(); };
    EXPECT_LT(front(item), front(ring->FindChild(L"commandback", gui::GuiTypePicture, false, false)));
}
