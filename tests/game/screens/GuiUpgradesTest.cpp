// The upgrades screen on the bundled layout: rows from the ride's inventory, switches stored at
// once and put back by every close that is not "ok", the commit's rail warning, guest-book clear
// and speed-scale reset, switches locked by attractiveness, the bad inputs, and the pie menu's
// command reaching the screen.
#include "ScreenTest.h"

#include "BundledDataFolder.h"

#include "ModalScript.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiUpgrades.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/MessageBox.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The state shared between a test and the hooks installed in SetUp. A test sets the first three
// fields to steer what the hooks answer, and the hooks and box handlers append to calls in the
// order they run, so a test can check both what happened and in which sequence.
struct UpgradesWorld
{
    // Stays 0 until Ride() stores the id of the ride it made.
    std::uint32_t focused = 0;
    std::int32_t parkLevel = 1;
    bool trackRoom = true;
    std::vector<std::string> calls;
    // The two switch lists passed with the latest track question: the state before the change and
    // the state asked for. A later question overwrites them, and clearing calls does not touch
    // them.
    std::vector<bool> askedBefore;
    std::vector<bool> askedNow;
};

// The hooks and the message box presenter reach the running test through this pointer, because a
// plain function pointer such as CountSystemBox cannot capture the fixture. It points at the
// fixture's world member from SetUp to TearDown.
UpgradesWorld* g_upgrades = nullptr;

// Takes the place of the system message box, so no window waits for a user. The text goes into
// calls with the same "box " prefix the pump uses, so a test expecting no calls also fails on an
// unexpected box. Copying wide characters into a narrow string keeps ASCII text intact. The result
// 1 is IDOK.
int CountSystemBox(HWND, const std::wstring& text, const std::wstring&, UINT)
{
    if (g_upgrades)
    {
        g_upgrades->calls.push_back("box " + std::string(text.begin(), text.end()));
    }
    return 1;
}

// The smallest parent a pie menu command can be built with: it hands over the object the test
// stored and ignores refreshes.
class UpgradesParent : public GuiCommandItemParent
{
public:
    void Refresh() override {}
    GameObjectPtr GetObject() override { return object; }
    GameObjectPtr object;
};

// Runs the real screen on the bundled layout with its surroundings replaced by hooks. SetUp leaves
// an initialised but not yet shown screen. A test then makes items, makes a ride from them, which
// also gives it the focus, and calls Show.
class GuiUpgradesTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_upgrades = &world;
        ScreensHooks hooks;
        // The hooks read world when they are called, not when they are installed, so a test may
        // change focused, parkLevel or trackRoom at any point before the screen asks.
        hooks.getFocusedObjectId = [] { return g_upgrades->focused; };
        hooks.getParkLevel = [] { return g_upgrades->parkLevel; };
        hooks.clearBlog = [](const GameObjectPtr& object)
        { g_upgrades->calls.push_back("clear blog " + std::to_string(object->GetId())); };
        hooks.canTrackTakeVehicles = [](const GameObjectPtr&, const std::vector<bool>& before,
                                        const std::vector<bool>& now, const std::vector<std::uint32_t>&)
        {
            g_upgrades->askedBefore = before;
            g_upgrades->askedNow = now;
            g_upgrades->calls.push_back("track");
            return g_upgrades->trackRoom;
        };
        ScreensHooks::Install(hooks);
        win32::SetMessageBoxPresenter(&CountSystemBox);
        // A message box the toolkit shows is answered at once and its text noted.
        pump = [this]
        {
            // One turn of the scripted message loop. A message box in front is answered with the
            // Enter key (13) and the turn ends there, which also leaves the walk over
            // foregroundList before closing the box can change that list. Without a box, whatever
            // is in front is hidden.
            for (gui::Component* front : Gui()->foregroundList)
            {
                if (auto* box = dynamic_cast<gui::GuiMessageBox*>(front))
                {
                    // A box without a text control is still noted, as "box " with nothing after
                    // it, so it counts in the checks on calls.
                    const std::wstring text = box->text ? box->text->GetText() : std::wstring();
                    world.calls.push_back("box " + std::string(text.begin(), text.end()));
                    PressKey(13);
                    ReleaseKey(13);
                    return true;
                }
            }
            // Ends only when the list is empty, so it relies on Hide taking the component off
            // foregroundList.
            while (!Gui()->foregroundList.empty())
            {
                Gui()->foregroundList.front()->Hide();
            }
            return true;
        };
        // The callback gets the address of pump, which is why pump is a member and not a local of
        // SetUp. TearDown resets the callback before the fixture goes away.
        Gui()->processMessages.reset(NewCallback<ScriptedLoop>(&pump));
        // The table and its pictures have to be in place before Init, which builds the screen from
        // them.
        WriteLayout(BundledMenuTable("upgrades"));
        screen = GUIUPGRADES();
        ASSERT_TRUE(screen->Init(true));
    }
    void TearDown() override
    {
        // The order matters: the loop callback and the box presenter go first, then the screen,
        // then the hooks and the objects. g_upgrades is cleared after the hooks are reset, because
        // they dereference it without a null check.
        Gui()->processMessages.reset();
        win32::SetMessageBoxPresenter(nullptr);
        DeleteSingleton<GuiUpgrades>();
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        g_upgrades = nullptr;
        ScreenTest::TearDown();
    }

    // Also used within a test to replace the layout by an altered one. The new table takes effect
    // with the next Init, not by itself.
    void WriteLayout(const std::string& table)
    {
        WriteTable("menu/upgrades.txt", table);
        for (const char* picture :
             {"background", "listback", "rowback", "costs", "bar_empty", "bar_full", "switch_on", "switch_off",
              "scroll_back", "scroll_top", "scroll_bottom", "scroll_thumb", "button"})
        {
            AddPicture(std::string("cast/menu/upgrades/") + picture + ".tga");
        }
    }

    // An upgrade item: its running costs, attractiveness and OPEN; a vehicle when asked.
    GameObjectPtr Item(std::uint32_t id, const wchar_t* name, std::int32_t costs, float attractiveness, bool open,
                       bool vehicle = false)
    {
        GameObjectPtr item;
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
        // function that returns something. Ride() has the same limit.
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(item, name, L"upgrade", id));
        item->AddLong("maintenance", costs);
        item->AddFloat("attractiveness", attractiveness);
        item->AddBool("open", open);
        item->AddBool("vehicle", vehicle);
        return item;
    }
    // A ride whose inventory holds the items (and a plain item without running costs); its
    // upgrade list has one entry per upgrade.
    GameObjectPtr Ride(std::uint32_t id, const std::vector<GameObjectPtr>& upgrades, bool rail = false)
    {
        GameObjectPtr ride;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(ride, L"trainstation", L"building", id));
        GameObjectPtr plain;
        // The plain item takes the ride's id plus 50, so ride 10 comes with ticket 60. Ids chosen
        // in a test must leave that one free.
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(plain, L"ticket", L"item", id + 50));
        // The plain item comes first, so positions in the inventory and in the upgrade list
        // differ. With items 11 and 12 on ride 10 the inventory is {60, 11, 12}, while the upgrade
        // list has two entries, and row 0 must belong to item 11.
        std::vector<std::uint32_t> inventory{plain->GetId()};
        std::vector<std::string> names;
        std::vector<bool> open;
        for (const GameObjectPtr& upgrade : upgrades)
        {
            inventory.push_back(upgrade->GetId());
            // Entries have the form folder\name, for example upgrade\stationroof.
            names.push_back("upgrade\\" + std::string(upgrade->GetName().begin(), upgrade->GetName().end()));
            // The ride's list starts as a copy of the items' own flags. From then on the two are
            // separate, and the tests compare them to tell a stored switch from an installed
            // upgrade.
            open.push_back(*upgrade->BoolAt(OPEN));
        }
        ride->AddULongList("inventorylist", inventory);
        ride->AddStringList("upgradelist", names);
        ride->AddBoolList("upgradeopenlist", open);
        // The 2.0 that the tests on locked switches measure the upgrades against.
        ride->AddFloat("attractiveness", 2.0f);
        ride->AddBool("building", true);
        ride->AddBool("rail", rail);
        // The ride made last is the one the next Show opens.
        world.focused = id;
        return ride;
    }
    // A click on a row's switch, as the player gives it.
    void Switch(std::size_t row)
    {
        // The buttons are named after the state they stand for: enableButton is the visible one
        // while the row is on, disableButton while it is off. A click on either flips the row. A
        // row number out of range throws from at().
        GuiUpgrades::GuiUpgradesEntry* entry = screen->GetRows().at(row);
        gui::Button* button = entry->on ? entry->enableButton : entry->disableButton;
        // A failure here leaves only this helper; the calling test goes on with the row unchanged.
        ASSERT_TRUE(button->IsVisible());
        button->FireEvent(gui::GuiEventClicked);
    }
    // Returns a copy of the switches stored on the ride, not the OPEN flags of the items. The ride
    // must have the list, since the result is dereferenced unchecked.
    static std::vector<bool> Open(const GameObjectPtr& ride) { return *ride->BoolListAt(UPGRADEOPENLIST); }

    UpgradesWorld world;
    GuiUpgrades* screen = nullptr;
    std::function<bool()> pump;
};
} // namespace

TEST_F(GuiUpgradesTest, RowsShowTheRideUpgradesWithTheirCostsAndSwitches)
{
    const GameObjectPtr roof = Item(11, L"stationroof", 7, 2.5f, true);
    const GameObjectPtr lamps = Item(12, L"lamps", 3, 10.0f, false);
    Ride(10, {roof, lamps});
    EXPECT_EQ(FindGuiScreen(L"upgrades"), screen);
    screen->Show();
    ASSERT_TRUE(screen->loaded);
    EXPECT_EQ(screen->GetUpgradeIds(), (std::vector<std::uint32_t>{11, 12})) << "the item without costs is left out";
    ASSERT_EQ(screen->GetRows().size(), 2u);
    const GuiUpgrades::GuiUpgradesEntry& first = *screen->GetRows()[0];
    const GuiUpgrades::GuiUpgradesEntry& second = *screen->GetRows()[1];
    EXPECT_EQ(first.costsText->GetText(), L"+7");
    EXPECT_EQ(second.costsText->GetText(), L"+3");
    // The numbers fit a bar that is full at 5: 2.5 / 5 gives 0.5, while 10 / 5 would give 2 and is
    // cut to 1.
    EXPECT_FLOAT_EQ(first.attractivenessBar->fillFraction, 0.5f);
    EXPECT_FLOAT_EQ(second.attractivenessBar->fillFraction, 1.0f) << "cut to a full bar";
    EXPECT_TRUE(first.enableButton->IsVisible());
    EXPECT_FALSE(first.disableButton->IsVisible());
    EXPECT_FALSE(second.enableButton->IsVisible());
    EXPECT_TRUE(second.disableButton->IsVisible());
    // Rows count from 0, so the second row, index 1, is the first with a background.
    EXPECT_EQ(first.background, nullptr) << "only odd rows have a background";
    EXPECT_NE(second.background, nullptr);
    EXPECT_GT(second.pixelY, first.pixelY);
}

TEST_F(GuiUpgradesTest, ASwitchIsStoredAtOnceAndEveryCloseButOkPutsItBack)
{
    // The ways of leaving without ok. Cancel and hide call the screen directly; the deselection
    // goes through the global function and has to find the open screen itself.
    const struct
    {
        const char* what;
        std::function<void(GuiUpgrades&)> close;
    } closes[] = {
        {"cancel", [](GuiUpgrades& s) { s.Restore(); }},
        {"deselection", [](GuiUpgrades&) { DeselectGameObject(false); }},
        {"hide", [](GuiUpgrades& s) { s.Hide(); }},
    };
    const GameObjectPtr roof = Item(11, L"stationroof", 7, 1.0f, false);
    const GameObjectPtr lamps = Item(12, L"lamps", 3, 1.0f, true);
    const GameObjectPtr ride = Ride(10, {roof, lamps});
    // A marker for an unwanted commit: installing an upgrade rewrites this value, as the next test
    // shows, so 2.0 must survive all the rounds.
    ride->AddFloat("scaleminspeed", 2.0f);
    for (const auto& close : closes)
    {
        SCOPED_TRACE(close.what);
        world.calls.clear();
        world.focused = 10;
        screen->Show();
        Switch(0);
        Switch(1);
        // The ride began with {false, true}, and one click on each row turns both around.
        EXPECT_EQ(Open(ride), (std::vector<bool>{true, false})) << "stored at once";
        EXPECT_FALSE(*roof->BoolAt(OPEN)) << "the items follow only on ok";
        close.close(*screen);
        // Both states are asked, because a screen on its way in would otherwise pass as closed.
        EXPECT_FALSE(screen->IsShowing() || screen->IsShown());
        EXPECT_EQ(Open(ride), (std::vector<bool>{false, true}));
        EXPECT_FALSE(*roof->BoolAt(OPEN));
        EXPECT_TRUE(*lamps->BoolAt(OPEN));
        // The next ok without a change compares with what the ride really has: nothing happens.
        screen->Show();
        screen->Commit();
        EXPECT_TRUE(world.calls.empty());
        EXPECT_FLOAT_EQ(*ride->FloatAt(SCALEMINSPEED), 2.0f);
    }
}

TEST_F(GuiUpgradesTest, OkInstallsTheSwitchedUpgradesAndResetsTheRide)
{
    const GameObjectPtr train = Item(11, L"secondtrain", 20, 1.0f, false, true);
    const GameObjectPtr roof = Item(12, L"stationroof", 7, 1.0f, false);
    roof->AddFloat("maxacceleration", 3.0f);
    roof->AddWString("indicationobjectvisualisation", L"scaffold");
    // The ride is a rail ride and one of the switched items is a vehicle, the combination for
    // which the commit asks whether the track has room.
    const GameObjectPtr ride = Ride(10, {train, roof}, true);
    ride->AddFloat("scaleminspeed", 1.0f);
    ride->AddFloat("maxmountedvelocity", 800.0f);
    ride->AddFloat("maxmountedacceleration", 40.0f);
    // The second round refuses the room. The player is warned, but the installation and the resets
    // must come out the same as in the first.
    for (const bool room : {true, false})
    {
        SCOPED_TRACE(room ? "room on the track" : "a full track");
        world.trackRoom = room;
        world.calls.clear();
        *train->BoolAt(OPEN) = *roof->BoolAt(OPEN) = false;
        *ride->BoolListAt(UPGRADEOPENLIST) = {false, false};
        // The flags and the list were set back to off before this Show, so the rows start switched
        // off in both rounds and the clicks below turn them on.
        screen->Show();
        Switch(0);
        Switch(1);
        screen->Commit();
        // With room the calls are "track" and "clear blog 10"; on a full track a box comes between
        // them, which makes three. The ASSERT protects the access to calls[1].
        ASSERT_EQ(world.calls.size(), room ? 2u : 3u);
        EXPECT_EQ(world.calls.front(), "track");
        // rfind with position 0 tests for a prefix. With room, calls[1] is already the guest-book
        // entry, so it must not begin with "box".
        EXPECT_EQ(world.calls[1].rfind("box", 0) == 0, !room) << world.calls[1];
        EXPECT_EQ(world.calls.back(), "clear blog 10");
        EXPECT_EQ(world.askedBefore, (std::vector<bool>{false, false}));
        EXPECT_EQ(world.askedNow, (std::vector<bool>{true, true}));
        EXPECT_TRUE(*train->BoolAt(OPEN)) << "installed in spite of the warning";
        EXPECT_TRUE(*roof->BoolAt(OPEN));
        EXPECT_TRUE(roof->WStringAt(INDICATIONOBJECTVISUALISATION)->empty());
        EXPECT_FLOAT_EQ(*ride->FloatAt(SCALEMINSPEED), 3.0f);
        EXPECT_FLOAT_EQ(*ride->FloatAt(MAXMOUNTEDVELOCITY), 0.0f);
        EXPECT_FLOAT_EQ(*ride->FloatAt(MAXMOUNTEDACCELERATION), 0.0f);
        EXPECT_FALSE(screen->IsShowing() || screen->IsShown());
        // Hidden by ok: nothing is put back.
        EXPECT_EQ(Open(ride), (std::vector<bool>{true, true}));
    }
}

TEST_F(GuiUpgradesTest, SwitchesAboveTheRideAndTheParkAreLocked)
{
    // A switch is locked when its upgrade lies above both the ride and the park level; reaching
    // one of them is enough. At 3.0 the ride's 2.0 is too low, so level 4 unlocks it and level 2
    // does not.
    const struct
    {
        float attractiveness;
        std::int32_t parkLevel;
        bool enabled;
    } cases[] = {
        {1.0f, 1, true},  // below both
        {3.0f, 4, true},  // above the ride (2), within the park level
        {2.0f, 1, true},  // equal to the ride
        {3.0f, 2, false}, // above both
    };
    std::uint32_t id = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attractiveness);
        world.parkLevel = c.parkLevel;
        const GameObjectPtr upgrade = Item(id + 1, L"lamps", 1, c.attractiveness, false);
        Ride(id, {upgrade});
        // Leaves room for the three ids of a round: 10, 11 and 60, then 110, 111 and 160.
        id += 100;
        screen->Show();
        ASSERT_EQ(screen->GetRows().size(), 1u);
        // The lock applies to both buttons of the row, although one of them is hidden, so it holds
        // whichever state the row shows.
        EXPECT_EQ(screen->GetRows()[0]->disableButton->enabled, c.enabled);
        EXPECT_EQ(screen->GetRows()[0]->enableButton->enabled, c.enabled);
        screen->Hide();
    }
}

TEST_F(GuiUpgradesTest, ShownAgainWhileOpenTheUnconfirmedSwitchesGoBackFirst)
{
    const GameObjectPtr train = Item(11, L"secondtrain", 20, 1.0f, false, true);
    const GameObjectPtr ride = Ride(10, {train}, true);
    screen->Show();
    Switch(0);
    EXPECT_EQ(Open(ride), (std::vector<bool>{true}));
    // The pie menu stays up: its "upgrade" clicked a second time shows the open screen again.
    screen->Show();
    // The putting back must come before the rows are read. Had the second showing taken {true} as
    // its starting point, the row would show as on and a commit would find no change to install.
    EXPECT_EQ(Open(ride), (std::vector<bool>{false})) << "the first showing's switch was never confirmed";
    ASSERT_EQ(screen->GetRows().size(), 1u);
    EXPECT_FALSE(screen->GetRows()[0]->on);
    // Switched and confirmed now, the install runs the whole commit: the track asked, the guest
    // book cleared.
    Switch(0);
    screen->Commit();
    EXPECT_TRUE(*train->BoolAt(OPEN));
    ASSERT_FALSE(world.calls.empty());
    EXPECT_EQ(world.calls.front(), "track");
    EXPECT_EQ(world.calls.back(), "clear blog 10");
}

TEST_F(GuiUpgradesTest, AHideKeepsWhatTheGameDidToTheInventoryAndOnlyCancelPutsItBack)
{
    const GameObjectPtr roof = Item(11, L"stationroof", 7, 1.0f, false);
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "cancel" : "hide");
        const GameObjectPtr ride = Ride(cancel ? 20 : 10, {roof});
        // Copied before the purchase below. Hiding ride 10 has to leave {60, 11, 99}, while
        // cancelling on ride 20 writes back the {70, 11} it was shown with.
        const std::vector<std::uint32_t> shown = *ride->ULongListAt(INVENTORYLIST);
        screen->Show();
        Switch(0);
        // Bought while the screen is open.
        ride->ULongListAt(INVENTORYLIST)->push_back(99);
        if (cancel)
        {
            screen->Restore();
        }
        else
        {
            screen->Hide();
        }
        // The switch goes back in both rounds; the difference between the two closes lies in the
        // inventory alone.
        EXPECT_EQ(Open(ride), (std::vector<bool>{false}));
        std::vector<std::uint32_t> expected = shown;
        if (!cancel)
        {
            expected.push_back(99);
        }
        EXPECT_EQ(*ride->ULongListAt(INVENTORYLIST), expected);
    }
}

TEST_F(GuiUpgradesTest, AnAttractivenessOutOfAllMeasureNeitherStallsNorUnlocks)
{
    world.parkLevel = 1;
    const GameObjectPtr cheap = Item(11, L"lamps", 1, 1.0f, true);
    // Beyond 16777216 a float no longer grows when 1 is added, so a count going up in steps of one
    // would never arrive at 3.0e7. Infinity cannot be reached by counting at all. Both must simply
    // come out as above the ride and the park.
    const GameObjectPtr huge = Item(12, L"fountain", 1, 3.0e7f, false);
    const GameObjectPtr endless = Item(13, L"tower", 1, std::numeric_limits<float>::infinity(), false);
    Ride(10, {cheap, huge, endless});
    screen->Show();
    ASSERT_EQ(screen->GetRows().size(), 3u);
    EXPECT_TRUE(screen->GetRows()[0]->enableButton->enabled);
    EXPECT_FALSE(screen->GetRows()[1]->disableButton->enabled);
    EXPECT_FALSE(screen->GetRows()[2]->disableButton->enabled);
}

TEST_F(GuiUpgradesTest, BadInputGivesAnEmptyScreenAndWritesNothing)
{
    const GameObjectPtr roof = Item(11, L"stationroof", 7, 1.0f, false);
    const GameObjectPtr ride = Ride(10, {roof});
    // Lists of unequal length: no rows, and no close writes anything.
    ride->BoolListAt(UPGRADEOPENLIST)->push_back(true);
    // The upgrade list has one entry and the switch list two, {false, true}, so the entries cannot
    // be paired.
    screen->Show();
    EXPECT_TRUE(screen->GetRows().empty());
    // Even with no rows, ok closes the screen; it just stores nothing, asks nothing and clears
    // nothing.
    screen->Commit();
    EXPECT_EQ(Open(ride), (std::vector<bool>{false, true}));
    EXPECT_FALSE(*roof->BoolAt(OPEN));
    EXPECT_TRUE(world.calls.empty());
    EXPECT_FALSE(screen->IsShowing() || screen->IsShown());

    // The ride vanished between show and ok: nothing changes and the screen stays.
    ride->BoolListAt(UPGRADEOPENLIST)->pop_back();
    screen->Show();
    Switch(0);
    // Removed after the switch was stored, so the screen is left with an id that no longer leads
    // to an object. Both ok and cancel have to cope with that, and neither closes the screen.
    GAMEOBJECTMANAGER()->RemoveObject(10);
    screen->Commit();
    screen->Restore();
    EXPECT_FALSE(*roof->BoolAt(OPEN));
    EXPECT_TRUE(world.calls.empty());
    EXPECT_TRUE(screen->IsShowing() || screen->IsShown());
}

TEST_F(GuiUpgradesTest, ALayoutWithoutItsRowTemplatesLeavesTheScreenUnloaded)
{
    std::string table = BundledMenuTable("upgrades");
    const std::size_t row = table.find("Button|enable|");
    ASSERT_NE(row, std::string::npos);
    // Cuts from the start of the entry through its line break, so the following line moves up
    // whole. An entry at 100 with its line break at 130 takes 31 characters.
    table.erase(row, table.find('\n', row) - row + 1);
    WriteLayout(table);
    Item(11, L"stationroof", 7, 1.0f, false);
    Ride(10, {});
    // SetUp has already initialised this screen with the full layout; this second Init reads the
    // cut one and must report the failure.
    EXPECT_FALSE(screen->Init(false));
    screen->Show();
    EXPECT_FALSE(screen->loaded);
    EXPECT_FALSE(screen->IsShowing() || screen->IsShown());
    // Counted after both Init and Show, so the missing template is reported a single time.
    EXPECT_EQ(ConsoleLinesWith(L"could not get [enable]"), 1u);
}

TEST_F(GuiUpgradesTest, ThePieMenuCommandShowsTheScreenForItsObject)
{
    const GameObjectPtr ride = Ride(10, {Item(11, L"stationroof", 7, 1.0f, true)});
    // Lives on the stack and is passed by address, so it has to be there when OnClicked asks it
    // for the object.
    UpgradesParent parent;
    parent.object = ride;
    auto* owner = new gui::Container(nullptr, gui::GuiTypeContainer);
    Gui()->AddChild(owner, true, false);
    auto* item =
        CreateGuiCommandItem<GuiPieMenuUpgrade>(new gui::Button(owner), new gui::Button(owner), &parent, false);
    ASSERT_NE(item, nullptr);
    owner->AddChild(item, true, false);
    // Runs the command's handler directly, without a mouse event. The screen must then be up for
    // the ride that parent holds.
    item->OnClicked();
    EXPECT_TRUE(screen->IsShowing() || screen->IsShown());
    EXPECT_EQ(screen->GetObjectId(), 10u);
    EXPECT_EQ(screen->GetRows().size(), 1u);
}

// The bundled swing boat (the meadow's ride) with the upgrades its type installs in its inventory,
// made as the object layer makes them: the screen lists both, switched off, by their bundled names
// and running costs, and both can be switched on (the ride is attractive enough for either).
TEST_F(GuiUpgradesTest, TheBundledSwingBoatListsItsTwoUpgradesByNameAndCosts)
{
    DataImpl* store = DATA();
    // The folders have to be known before Init loads from them.
    store->SetProgramFolder(BundledDataFolder());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    LoadBundledEnglish();
    // At level 0 the park unlocks nothing with an attractiveness above 0, so the enabled switches
    // checked at the end depend on the ride's own attractiveness.
    world.parkLevel = 0;
    GameObjectPtr ride;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(ride, L"swingboat", L"building", 10));
    // Checked first, because the lists are dereferenced below.
    ASSERT_TRUE(ride->HasStringList(DEFAULTINVENTORYLIST) && ride->HasStringList(UPGRADELIST) &&
                ride->HasBoolList(DEFAULTUPGRADEOPENLIST));
    std::vector<std::uint32_t> inventory;
    for (const std::string& entry : *ride->StringListAt(DEFAULTINVENTORYLIST))
    {
        const std::size_t split = entry.find('\\');
        ASSERT_NE(split, std::string::npos) << entry;
        // Splits folder\name at the backslash. In upgrade\stationroof it stands at 7, so the
        // folder is the first seven characters and the name begins at 8.
        const std::wstring folder(entry.begin(), entry.begin() + static_cast<std::ptrdiff_t>(split));
        const std::wstring name(entry.begin() + static_cast<std::ptrdiff_t>(split) + 1, entry.end());
        GameObjectPtr item;
        // The ids follow from the number of items made so far: 11, then 12, next to the ride's 10.
        ASSERT_TRUE(
            GAMEOBJECTMANAGER()->CreateObject(item, name, folder, 11 + static_cast<std::uint32_t>(inventory.size())));
        inventory.push_back(item->GetId());
    }
    EXPECT_EQ(*ride->StringListAt(DEFAULTINVENTORYLIST), *ride->StringListAt(UPGRADELIST))
        << "each upgrade stands in the inventory, in the upgrade list's order";
    // The type brings only defaults. The screen works on the lists of the single ride, so these
    // are filled here from the defaults, under the same keys Ride() uses.
    ride->AddULongList("inventorylist", inventory);
    ride->AddBoolList("upgradeopenlist", *ride->BoolListAt(DEFAULTUPGRADEOPENLIST));
    world.focused = 10;
    screen->Show();
    ASSERT_EQ(screen->GetRows().size(), 2u);
    const struct
    {
        const wchar_t* name;
        const wchar_t* costs;
    } expected[] = {{L"Canopy", L"+3"}, {L"Lights", L"+4"}};
    for (std::size_t i = 0; i < 2; ++i)
    {
        const GuiUpgrades::GuiUpgradesEntry& row = *screen->GetRows()[i];
        EXPECT_EQ(row.nameText->GetText(), expected[i].name);
        EXPECT_EQ(row.costsText->GetText(), expected[i].costs);
        EXPECT_FALSE(row.on);
        EXPECT_TRUE(row.disableButton->IsVisible());
        EXPECT_TRUE(row.disableButton->enabled) << testing::PrintToString(std::wstring(expected[i].name));
    }
}

TEST_F(GuiUpgradesTest, TheBundledTextsNameTheScreensPartsAndTheRailWarning)
{
    LoadBundledEnglish();
    LanguageImpl* language = LANGUAGE();
    const struct
    {
        const wchar_t* folder;
        std::vector<std::wstring> labels;
    } groups[] = {
        {L"upgrades", {L"captiontext", L"ok", L"cancel", L"enable", L"disable", L"costs"}},
        {L"upgrade", {L"stationroof", L"kioskawning", L"tollgateroof"}},
        {L"messagebox", {L"captionrailtracktooshort", L"textrailtracktooshort"}},
        {L"colorsetting", {L"caption", L"slidertext1", L"slidertext2", L"slidertext3", L"applyall"}},
    };
    for (const auto& group : groups)
    {
        // HasText looks in the folder selected last, so the selection has to come before the
        // labels. A missing folder ends the test, while a missing label is reported and the check
        // goes on to the next.
        ASSERT_TRUE(language->SelectFolder(group.folder));
        for (const std::wstring& label : group.labels)
        {
            EXPECT_TRUE(language->HasText(label)) << std::wstring(group.folder) << L"/" << label;
        }
    }
}

// The bar ends of the colour setting are read only when typed.
TEST(GuiColorSettingBundledTypes, TheBarEndsAreTyped)
{
    DataImpl* store = DATA();
    store->SetProgramFolder(BundledDataFolder());
    store->AddTypeFolder(L"init");
    // Loads the type table alone; no objects are needed to ask for a parameter's type.
    ASSERT_TRUE(store->LoadDataTypes(L"init"));
    EXPECT_EQ(store->GetParameterType("guimaxcolor"), "float");
    EXPECT_EQ(store->GetParameterType("guimincolor"), "float");
    // This test has no fixture to clean up after it, so it removes the data store itself and
    // leaves later tests a fresh start.
    DestroySingletons();
}
