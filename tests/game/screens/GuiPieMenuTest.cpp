// The pie menu on the bundled layout: which actions it shows for an object, the staff home and
// ground-cell objects it acts on, hiding once its object is gone, dragging, and its one timer
// listener.
#include "ScreenTest.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiPieMenu.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"
#include "game/screens/SelectGroundCell.h"

#include <set>
#include <string>
#include <vector>

namespace
{
// The game the menu asks: the focused object, the ground cell's pseudo object, disposal.
struct PieMenuWorld
{
    // Zero stands for no focused object. Any other value is handed to the menu as it is, even when
    // no object with that id exists.
    std::uint32_t focusedId = 0;
    GameObjectPtr cellObject;
    // Starts at -2 because -1 is the menu's own value for no cell, so a hook that was never asked
    // stays distinguishable from one asked with -1.
    std::int32_t askedCell = -2;
    bool disposal = true;
};

// The hooks capture nothing and reach the running test's world through this pointer, so it has to
// be set for as long as they are installed.
PieMenuWorld* g_menuWorld = nullptr;

// Runs the real menu against a small faked game. A test changes world, calls the menu, and the
// hooks answer from world at that moment, so a change takes effect the next time the menu asks.
class GuiPieMenuTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_menuWorld = &world;
        ScreensHooks hooks;
        hooks.getFocusedObjectId = [] { return g_menuWorld->focusedId; };
        hooks.isDisposalEnabled = [] { return g_menuWorld->disposal; };
        hooks.canRemoveObject = [](const GameObjectPtr&) { return true; };
        hooks.cellGameObject = [](std::int32_t cell)
        {
            // Notes which cell was asked for, then returns the same object whatever the index is.
            g_menuWorld->askedCell = cell;
            return g_menuWorld->cellObject;
        };
        // Selling destroys the focused object, as the build system does.
        hooks.deleteFocusedObjects = [] { GAMEOBJECTMANAGER()->RemoveObject(g_menuWorld->focusedId); };
        ScreensHooks::Install(hooks);
        WriteTable("menu/piemenu.txt", BundledMenuTable("piemenu"));
        AddPicture("cast/menu/piemenu/panel.tga");
        AddPicture("cast/menu/piemenu/anchor.tga", 8, 8);
        for (const char* action : {"stamp", "observe", "open", "close", "addfence", "take", "addrail", "goods",
                                   "increasefieldx", "decreasefieldx", "sterilized", "upgrade", "increasefieldy",
                                   "decreasefieldy", "sell", "layoff", "sendhome"})
        {
            AddPicture(std::string("cast/menu/piemenu/") + action + ".tga");
        }
        menu = GUIPIEMENU();
        // Init is deferred here: loaded stays false until the first Show, so tests fetch items,
        // slots and the background only after showing the menu.
        ASSERT_TRUE(menu->Init(true));
    }
    void TearDown() override
    {
        // The menu goes first, while the hooks and the object manager it works with still exist.
        DeleteSingleton<GuiPieMenu>();
        DeleteSingleton<DirectCameraControllerImpl>();
        DeleteSingleton<CameraSystemImpl>();
        DeleteSingleton<GuiObjectInfo>();
        ScreensHooks::Reset();
        // The world is a fixture member and would otherwise hold its object beyond the deletion of
        // the object manager.
        world.cellObject = GameObjectPtr();
        DeleteSingleton<GameObjectManager>();
        // Cleared only after the hooks are reset, since each of them dereferences it.
        g_menuWorld = nullptr;
        ScreenTest::TearDown();
    }

    // Creates an object under the given id and sets each named flag as a bool property that is
    // true. Flags not named are left absent rather than set to false. Each call in these tests
    // uses an id of its own.
    GameObjectPtr Make(std::uint32_t id, std::initializer_list<const char*> flags)
    {
        GameObjectPtr object;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(object, L"thing", L"test", id));
        // Every object starts with an empty link list, whether or not the test links it later.
        object->AddULongList("linkedobjects", std::vector<std::uint32_t>());
        for (const char* flag : flags)
        {
            object->AddBool(flag, true);
        }
        return object;
    }

    // The layout names of the visible action buttons.
    std::set<std::wstring> Visible() const
    {
        // A set makes the comparison independent of the order of the items; two visible items of
        // one name would count once.
        std::set<std::wstring> names;
        for (const GuiCommandItem* item : menu->GetItems())
        {
            if (item->IsVisible())
            {
                names.insert(item->GetElement()->name);
            }
        }
        return names;
    }

    // Returns a number rather than a yes or no, so that a second subscription under the same name
    // shows up as 2.
    std::size_t UpdateListeners() const
    {
        std::size_t count = 0;
        for (const EventListener* listener : EVENTSYSTEM()->GetListeners(evtTimer))
        {
            count += listener->name == GuiPieMenu::kUpdateListener ? 1 : 0;
        }
        return count;
    }

    PieMenuWorld world;
    // Belongs to the singleton, which TearDown deletes; the fixture only borrows it.
    GuiPieMenu* menu = nullptr;
};
} // namespace

// No object is focused, so Show serves here only to load the layout. The checks then cover the
// parts that do not depend on an object.
TEST_F(GuiPieMenuTest, TheLayoutGivesSixHiddenPlaceholderGroupsAndTheTwentyNineActions)
{
    menu->Show();
    ASSERT_TRUE(menu->loaded);
    EXPECT_EQ(menu->GetItems().size(), 29u);
    ASSERT_EQ(menu->GetButtonSlots().size(), GuiPieMenu::kSlotCount);
    for (const PieButtonSlot& slot : menu->GetButtonSlots())
    {
        for (const gui::Button* placeholder : {slot.center, slot.left, slot.right, slot.top, slot.bottom})
        {
            ASSERT_NE(placeholder, nullptr);
            EXPECT_FALSE(placeholder->IsVisible()) << placeholder->name;
        }
    }
    EXPECT_FALSE(menu->GetLineAnchor()->IsVisible());
    // Each action lies over its placeholder: "goods" over the fourth group's centre, the
    // work-area arrows over the fourth's sides and the fifth's top and bottom.
    const std::vector<std::pair<std::wstring, const gui::Button*>> places = {
        {L"stamp", menu->GetButtonSlots()[0].center},        {L"goods", menu->GetButtonSlots()[3].center},
        {L"increasefieldx", menu->GetButtonSlots()[3].left}, {L"decreasefieldx", menu->GetButtonSlots()[3].right},
        {L"increasefieldy", menu->GetButtonSlots()[4].top},  {L"decreasefieldy", menu->GetButtonSlots()[4].bottom},
        {L"sendhome", menu->GetButtonSlots()[5].center},
    };
    for (const auto& [name, slot] : places)
    {
        const GuiCommandItem* found = nullptr;
        for (const GuiCommandItem* item : menu->GetItems())
        {
            found = item->GetElement()->name == name ? item : found;
        }
        ASSERT_NE(found, nullptr) << std::string(name.begin(), name.end());
        // The item must refer to the very same placeholder, and the element must also have taken
        // over its position and width.
        EXPECT_EQ(found->GetSlotButton(), slot);
        EXPECT_EQ(found->GetElement()->pixelX, slot->pixelX);
        EXPECT_EQ(found->GetElement()->pixelY, slot->pixelY);
        EXPECT_EQ(found->GetElement()->pixelWidth, slot->pixelWidth);
    }
}

// The cases run one after another on the same open menu, so they also check that actions of the
// previous object disappear. The two kiosks differ only in disposal: with it sell is shown,
// without it just stamp and close remain.
TEST_F(GuiPieMenuTest, OnlyTheActionsThatApplyToTheObjectAreShown)
{
    struct Case
    {
        const char* what;
        std::initializer_list<const char*> flags;
        bool disposal;
        std::set<std::wstring> shown;
    };
    const Case cases[] = {
        {"a visitor", {"visitor", "actor"}, true, {L"observe", L"sendhome"}},
        {"an open kiosk", {"building", "open", "service"}, true, {L"stamp", L"close", L"sell"}},
        {"a kiosk without disposal", {"building", "open", "service"}, false, {L"stamp", L"close"}},
        {"a bench", {"decoration"}, true, {L"stamp", L"take", L"sell"}},
    };
    // Raised before use, so the four cases get the ids 11 to 14 and each focuses a new object.
    std::uint32_t id = 10;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        world.disposal = test.disposal;
        world.focusedId = Make(++id, test.flags)->GetId();
        menu->Show();
        // From the second case on the menu is still open, so the explicit Refresh keeps the check
        // independent of whether a repeated Show reads the focus again.
        menu->Refresh();
        // Either state counts as open, so the test does not depend on the show having finished.
        EXPECT_TRUE(menu->IsShowing() || menu->IsShown());
        EXPECT_EQ(Visible(), test.shown);
        EXPECT_EQ(menu->GetFocusObjectId(), id);
    }
}

// The menu keeps two objects apart: the focused one and the one its actions apply to. Outdoors
// these are home 21 and keeper 20; indoors both are home 22.
TEST_F(GuiPieMenuTest, AnOutdoorStaffHomeActsThroughItsStaffMemberWhileTheLinePointsAtTheHome)
{
    GameObjectPtr keeper = Make(20, {"staff", "actor"});
    // The sizes are set on the keeper and not on the homes, and the increasefieldx action is
    // expected only in the round where the menu acts on the keeper.
    keeper->AddFloat("influencerectwidth", 30.0f);
    keeper->AddFloat("influencerectheight", 30.0f);
    for (const bool indoor : {false, true})
    {
        SCOPED_TRACE(indoor ? "indoor" : "outdoor");
        GameObjectPtr home = Make(indoor ? 22 : 21, {"building"});
        home->AddString("kind", "staffhome");
        home->AddBool("indoor", indoor);
        LinkObjectPtrs(home, keeper);
        world.focusedId = home->GetId();
        menu->Show();
        EXPECT_EQ(menu->GetFocusObjectId(), home->GetId()) << "the line points at the home";
        ASSERT_TRUE(menu->GetObject());
        EXPECT_EQ(menu->GetObject()->GetId(), indoor ? home->GetId() : keeper->GetId());
        const std::set<std::wstring> shown = Visible();
        EXPECT_EQ(shown.contains(L"layoff"), !indoor);
        EXPECT_EQ(shown.contains(L"increasefieldx"), !indoor);
        // Closes the menu so that the indoor round starts from a fresh show.
        menu->Hide();
    }
}

TEST_F(GuiPieMenuTest, AGroundClickActsOnTheCellObjectAndAClickOffTheTerrainHides)
{
    world.cellObject = Make(900, {});
    // The cell is stored before Show, which then asks the hook for the object of cell 37.
    menu->SetCellIndex(37);
    menu->Show();
    EXPECT_EQ(world.askedCell, 37);
    EXPECT_TRUE(menu->IsShowing() || menu->IsShown());
    EXPECT_EQ(menu->GetFocusObjectId(), 900u);
    ASSERT_TRUE(menu->GetObject());
    EXPECT_EQ(menu->GetObject()->GetId(), 900u);

    // A focused object comes before the cell.
    world.focusedId = Make(901, {"decoration"})->GetId();
    // Cell 37 is still stored at this point, yet object 901 replaces 900 as soon as the menu
    // refreshes.
    menu->Refresh();
    EXPECT_EQ(menu->GetFocusObjectId(), 901u);
    world.focusedId = 0;

    menu->Hide();
    EXPECT_EQ(menu->GetCellIndex(), -1) << "a hide forgets the cell";
    menu->SetCellIndex(-1);
    // The hook would still return object 900 for any index, so the hidden menu shows that -1 does
    // not lead to acting on a cell object.
    menu->Show();
    EXPECT_FALSE(menu->IsShowing() || menu->IsShown()) << "nothing to act on: hidden in the first update";
    EXPECT_EQ(menu->GetFocusObjectId(), 0u);

    // A focused id without an object acts on nothing either, whatever cell is stored.
    world.focusedId = 4711;
    // Cell 37 could supply object 900 again, but a nonzero focused id rules out falling back to
    // the cell.
    menu->SetCellIndex(37);
    menu->Show();
    EXPECT_FALSE(menu->IsShowing() || menu->IsShown());
}

TEST_F(GuiPieMenuTest, SellingHidesTheMenuInTheUpdateRightAfterTheAction)
{
    world.focusedId = Make(30, {"animal"})->GetId();
    menu->Show();
    GuiCommandItem* sell = nullptr;
    for (GuiCommandItem* item : menu->GetItems())
    {
        sell = item->GetElement()->name == L"sell" ? item : sell;
    }
    ASSERT_NE(sell, nullptr);
    ASSERT_TRUE(sell->IsVisible());
    // The click reaches the delete hook, which removes object 30. The focused id stays 30, so the
    // menu has to notice that the object behind it is gone. The test runs no timer between the
    // click and the checks.
    sell->OnClicked();
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(30)) << "sold";
    EXPECT_FALSE(menu->IsShowing() || menu->IsShown());
    EXPECT_EQ(menu->GetFocusObjectId(), 0u);
    EXPECT_EQ(UpdateListeners(), 0u);
}

TEST_F(GuiPieMenuTest, DraggingTheBackgroundMovesTheMenuAndTheLineAnchor)
{
    world.focusedId = Make(40, {"decoration"})->GetId();
    menu->Show();
    gui::Picture* back = menu->GetBackground();
    std::int32_t anchorX = 0;
    std::int32_t anchorY = 0;
    menu->GetLineAnchorPoint(anchorX, anchorY);
    // The line starts at the middle of the anchor's top edge.
    EXPECT_EQ(anchorX, menu->GetLineAnchor()->pixelX + menu->GetLineAnchor()->pixelWidth / 2);
    EXPECT_EQ(anchorY, menu->GetLineAnchor()->pixelY);
    const gui::Button* slot = menu->GetButtonSlots()[0].center;
    const std::int32_t slotX = slot->pixelX;

    const std::int32_t backX = back->pixelX;
    const std::int32_t backY = back->pixelY;
    // The press point lies 5 pixels inside the background's lower left corner.
    const std::int32_t pressX = back->pixelX + 5;
    const std::int32_t pressY = back->pixelY + back->pixelHeight - 5;
    PlaceMouse(0, 0);
    MoveMouse(pressX, pressY);
    PressKey(kKeyMouseLeft);
    MoveMouse(pressX - 100, pressY - 50);
    ReleaseKey(kKeyMouseLeft);
    // The real shift is measured instead of assuming the full -100 and -50, with up to 10 pixels
    // of slack. Anchor and placeholders must then follow by exactly this amount.
    const std::int32_t dx = back->pixelX - backX;
    const std::int32_t dy = back->pixelY - backY;
    EXPECT_LT(dx, -90);
    EXPECT_LT(dy, -40);

    std::int32_t movedX = 0;
    std::int32_t movedY = 0;
    menu->GetLineAnchorPoint(movedX, movedY);
    EXPECT_EQ(movedX, anchorX + dx);
    EXPECT_EQ(movedY, anchorY + dy);
    EXPECT_EQ(slot->pixelX, slotX + dx) << "the places move with it";

    // The position is kept for the next show.
    menu->Hide();
    menu->Show();
    menu->GetLineAnchorPoint(movedX, movedY);
    EXPECT_EQ(movedX, anchorX + dx);
}

TEST_F(GuiPieMenuTest, ShowingAndHidingRepeatedlyKeepsOneTimerListenerOfOneSecond)
{
    // The hide-all of a state change reaches the menu before it was ever loaded.
    ASSERT_FALSE(menu->loaded);
    // Hiding a menu that was never loaded must neither start a hide nor touch the timer.
    menu->Hide();
    EXPECT_FALSE(menu->IsHiding());
    EXPECT_EQ(UpdateListeners(), 0u);

    world.focusedId = Make(50, {"decoration"})->GetId();
    for (int round = 0; round < 3; ++round)
    {
        menu->Show();
        // The second Show meets an open menu and must not subscribe again; the count would
        // otherwise be 2.
        menu->Show();
        EXPECT_EQ(UpdateListeners(), 1u);
        EXPECT_TRUE(menu->IsUpdateSubscribed());
        menu->Hide();
        EXPECT_EQ(UpdateListeners(), 0u);
        EXPECT_FALSE(menu->IsUpdateSubscribed());
        EXPECT_EQ(menu->GetFocusObjectId(), 0u);
    }
    menu->Show();
    // The report gives the interval in ticks; 50 ticks for one second makes a tick 20
    // milliseconds.
    EXPECT_NE(EVENTSYSTEM()->GetListenerReport(evtTimer).find("interval = 50 ticks"), std::string::npos);
}

TEST_F(GuiPieMenuTest, SelectingShowsTheMenuAndDeselectingOrAClickOffTheTerrainEndsIt)
{
    application->RequestState("ingame", true);
    // The qualified call runs the state machine's own Update, which carries out the requested
    // change, and bypasses any override.
    application->StringStateMachine::Update();
    ASSERT_EQ(application->GetCurrentStateName(), "ingame");
    const GameObjectPtr bench = Make(60, {"decoration"});
    world.focusedId = bench->GetId();
    ASSERT_TRUE(SelectGameObject(bench->GetId(), false));
    EXPECT_TRUE(menu->IsShowing() || menu->IsShown());
    EXPECT_EQ(menu->GetFocusObjectId(), bench->GetId());
    EXPECT_TRUE(Visible().contains(L"take"));

    // The world still reports bench 60 as focused, so it is the deselection itself that closes the
    // menu.
    DeselectGameObject(false);
    EXPECT_FALSE(menu->IsShowing() || menu->IsShown());
    EXPECT_EQ(UpdateListeners(), 0u);

    // Without a terrain every point lies off it: the stored cell is dropped.
    menu->SetCellIndex(12);
    // Cell 12 was stored just before, so the -1 read afterwards cannot be left over from the
    // earlier hide.
    EXPECT_FALSE(SelectGroundCell(5.0f, 5.0f));
    EXPECT_EQ(menu->GetCellIndex(), -1);
}
