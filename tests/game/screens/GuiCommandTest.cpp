// The command ring over its bundled layout and test hooks: its parts and items, the scan values,
// the target it chooses, the listener, the busy rule, and talking and operating (a trade office
// greets and opens its shop).
#include "ScreenTest.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/gui/controls/Button.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAvatarCommands.h"
#include "game/screens/GuiCommand.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiShop.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct RingWorld
{
    std::uint32_t avatar = 0;
    std::uint32_t focused = 0;
    std::uint32_t interactor = 0;
    std::vector<std::string> calls;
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
        hooks.getUserAvatar = [](GameObjectPtr& out) { out = GAMEOBJECTMANAGER()->ObjectOrNull(g_ring->avatar); };
        hooks.getAvatarId = [] { return g_ring->avatar; };
        hooks.getControlledActor = [](GameObjectPtr& out, const GameObjectPtr& actor) { out = actor; };
        hooks.getFocusedObjectId = [] { return g_ring->focused; };
        hooks.getInteractorId = [](const GameObjectPtr&) { return g_ring->interactor; };
        hooks.findNotice = [](const std::string&, GuiNoticeStyle&) { return true; };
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
        ScreensHooks::Install(hooks);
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
        Object(world.avatar)->AddFloat("influenceradius", 50.0f);
        Object(world.avatar)->AddBool("actor", true);
        Object(world.avatar)->AddLong("aistatetarget", 0);
        Object(world.avatar)->AddAnimCode("targetanim", 110);
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        g_ring = nullptr;
        ScreenTest::TearDown();
    }

    static std::uint32_t Make(const wchar_t* name, std::int32_t x, std::int32_t y)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"npc", 0);
        object->AddPosition("position", PathPosition{x, y, 0});
        return object->GetId();
    }
    static GameObjectPtr Object(std::uint32_t id) { return GAMEOBJECTMANAGER()->ObjectOrNull(id); }
    GuiCommand* OpenRing()
    {
        GuiCommand* ring = GUICOMMAND();
        EXPECT_TRUE(ring->Init(false));
        ring->Show();
        return ring;
    }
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
        std::string table;
        std::istringstream lines(BundledMenuTable("command"));
        for (std::string line; std::getline(lines, line);)
        {
            if (line.find(std::string("|") + part + "|") == std::string::npos)
            {
                table += line + "\n";
            }
        }
        WriteTable("menu/command.txt", table);
        EXPECT_FALSE(GUICOMMAND()->Init(false));
        DestroySingletons();
        ScreensHooks::Install(ScreensHooks::Get());
    }
    WriteBundledLayout("command");
    GuiCommand* ring = GUICOMMAND();
    ASSERT_TRUE(ring->Init(false));
    ASSERT_EQ(ring->GetItems().size(), 3u);
    EXPECT_NE(ring->FindItem(L"take"), nullptr);
    EXPECT_NE(ring->FindItem(L"operate"), nullptr);
    EXPECT_NE(ring->FindItem(L"talk"), nullptr);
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
    Object(house)->AddBool("indoor", true);
    const std::uint32_t door = Make(L"door", 110, 100);
    struct Case
    {
        const char* what;
        std::uint32_t focused;
        std::uint32_t interactor;
        std::uint32_t target;
    };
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
    ring->Refresh();
    EXPECT_EQ(Applicable(ring).size(), 2u);
}

TEST_F(GuiCommandTest, TalkingTurnsTheAvatarAndATradeOfficeGreetsAndOpensItsShop)
{
    WriteNoticeLayout();
    ASSERT_TRUE(GUINOTICE()->Init(false));
    WriteBundledLayout("shopping");
    WriteIconSizes();
    ASSERT_TRUE(GUISHOP()->Init(false));
    const std::uint32_t stranger = Make(L"stranger", 120, 100);
    GuiCommand* ring = OpenRing();
    world.focused = stranger;
    ring->FindItem(L"talk")->Execute();
    EXPECT_EQ(world.calls, std::vector<std::string>{"turn " + std::to_string(stranger) + " 30 434"});
    EXPECT_EQ(*Object(world.avatar)->LongAt(AISTATETARGET), kAvatarInteractionState);
    EXPECT_FALSE(GUINOTICE()->IsShowing("npc"));
    EXPECT_EQ(GUISHOP()->GetShopObject(), 0u);

    // Busy now: nothing more happens until it stands again.
    *Object(world.avatar)->AnimCodeAt(TARGETANIM) = kAnimCodeTalk;
    ring->FindItem(L"operate")->Execute();
    EXPECT_EQ(world.calls.size(), 1u);
    *Object(world.avatar)->AnimCodeAt(TARGETANIM) = 110;

    const std::uint32_t office = Make(L"tradeoffice", 90, 100);
    Object(office)->AddStringList("kontor", {"item\\tool"});
    Object(office)->AddWString("objectname", L"Tom");
    world.focused = office;
    ring->FindItem(L"talk")->Execute();
    EXPECT_TRUE(GUINOTICE()->IsShowing("npc"));
    EXPECT_EQ(GUISHOP()->GetShopObject(), office);
    EXPECT_EQ(GUISHOP()->GetCustomer(), world.avatar);

    world.calls.clear();
    ring->FindItem(L"operate")->Execute();
    EXPECT_EQ(world.calls, std::vector<std::string>{"play " + std::to_string(office) + " 100 410"});
}

TEST_F(GuiCommandTest, ShowingTwiceListensOnceAndHidingStopsIt)
{
    GuiCommand* ring = GUICOMMAND();
    ASSERT_TRUE(ring->Init(false));
    const std::size_t before = EVENTSYSTEM()->GetListenerCount(evtTimer);
    ring->Show();
    ring->Show();
    EXPECT_TRUE(ring->IsListenerRegistered());
    EXPECT_EQ(EVENTSYSTEM()->GetListenerCount(evtTimer), before + 1);
    ring->Hide();
    ring->Hide();
    EXPECT_FALSE(ring->IsListenerRegistered());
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
        ring->gui::Container::Update();
    }
    EXPECT_EQ(talk->pixelX, slot->pixelX);
    EXPECT_EQ(talk->pixelY, slot->pixelY);
    EXPECT_EQ(talk->pixelWidth, slot->pixelWidth);
    EXPECT_EQ(talk->pixelHeight, slot->pixelHeight);
    EXPECT_EQ(ring->HitTest(slot->pixelX + slot->pixelWidth / 2, slot->pixelY + slot->pixelHeight / 2), item);
    const std::vector<gui::Component*>& order = ring->children;
    const auto front = [&](const gui::Component* part)
    { return std::find(order.begin(), order.end(), part) - order.begin(); };
    EXPECT_LT(front(item), front(ring->FindChild(L"commandback", gui::GuiTypePicture, false, false)));
}
