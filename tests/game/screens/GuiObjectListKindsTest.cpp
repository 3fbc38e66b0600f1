// The facility, visitor and plant lists over their bundled layouts and test hooks: what each
// lists, its row values, its selection's buttons, selling, opening and closing, and sending
// visitors home.
#include "ScreenTest.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiFacilityList.h"
#include "game/screens/GuiFacilityListEntry.h"
#include "game/screens/GuiObjectListSort.h"
#include "game/screens/GuiPlantList.h"
#include "game/screens/GuiPlantListEntry.h"
#include "game/screens/GuiVisitorList.h"
#include "game/screens/GuiVisitorListEntry.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The game behind the screen hooks, reduced to plain data: the hooks answer from some of the
// fields and record the lists' requests in the others. A test sets the first kind and checks the
// second.
struct KindsWorld
{
    // Id of the object selected in the world; 0 means none.
    std::uint32_t focused = 0;
    bool disposal = true;
    // Ids that canRemoveObject refuses to have removed.
    std::set<std::uint32_t> fixed;
    // Ids that isDeadActor reports as dead.
    std::set<std::uint32_t> dead;
    // In this map and the two below, an id that is not entered counts as 0.
    std::map<std::uint32_t, std::int32_t> maintenance;
    std::map<std::uint32_t, float> attractiveness;
    std::map<std::uint32_t, float> maxAttractiveness;
    // Ids in the order in which they were destroyed. Selling and sending visitors home both end up
    // here.
    std::vector<std::uint32_t> sold;
    // One entry for each call, holding the amount, so a test can tell one call with 3 from three
    // calls with 1.
    std::vector<std::int32_t> lowered;
    // The object's id and the state asked for, true meaning open.
    std::vector<std::pair<std::uint32_t, bool>> opened;
};
// The hook lambdas capture nothing and reach the running test's world through this pointer. It is
// valid from SetUp until TearDown clears it.
KindsWorld* g_kinds = nullptr;

// Looks up an id without adding it to the map. The result has the type of the fallback, so callers
// pass 0 for whole numbers and 0.0f for fractions.
template <class Map, class Value> Value KindsValue(const Map& map, std::uint32_t id, Value fallback)
{
    const auto found = map.find(id);
    return found != map.end() ? found->second : fallback;
}

// One game object of a list's kind; unset optionals are left out.
struct KindsObject
{
    std::uint32_t id = 0;
    const wchar_t* name = L"kiosk";
    const wchar_t* folder = L"building";
    std::optional<std::string> kind = std::nullopt;
    bool active = true;
    // Names of the variables to add as true; a flag that is not named is missing from the object,
    // not false.
    std::vector<const char*> flags = {};
    std::optional<bool> open = std::nullopt;
    std::optional<float> satisfaction = std::nullopt;
    // Setting this also gives the object a maintenance total of 0.
    std::optional<std::int64_t> incomeTotal = std::nullopt;
    std::optional<std::uint32_t> level = std::nullopt;
    std::optional<std::int32_t> money = std::nullopt;
};

// Shared by the three list tests. SetUp writes the layouts and installs hooks that lead to world,
// Open prepares a list with scripted message boxes, and the Add helpers fill the object manager
// the lists read from.
class GuiObjectListKindsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_kinds = &world;
        // The sort direction is global and outlives a test, so it is set here and again in
        // TearDown.
        ObjectListSortDescending = false;
        WriteIconSizes();
        for (const char* layer : {"facilitylist", "visitorlist", "plantlist"})
        {
            WriteBundled(layer);
            WriteBundled(std::string(layer) + "entry");
        }
        // Done before a test adds its first object, so the flags are in place when the objects
        // arrive.
        for (const KeyId flag : {OPEN, VISITOR, PLANT})
        {
            GAMEOBJECTMANAGER()->AddIndexFlag(flag);
        }
        ScreensHooks hooks;
        hooks.getFocusedObjectId = [] { return g_kinds->focused; };
        hooks.isDisposalEnabled = [] { return g_kinds->disposal; };
        // The id serves as the price, so each row's expected price is known without a table.
        hooks.getSellValue = [](const GameObjectPtr& object) { return static_cast<std::int32_t>(object->GetId()); };
        hooks.computeMaintenance = [](const GameObjectPtr& object)
        { return KindsValue(g_kinds->maintenance, object->GetId(), 0); };
        hooks.computeAttractiveness = [](const GameObjectPtr& object)
        { return KindsValue(g_kinds->attractiveness, object->GetId(), 0.0f); };
        hooks.computeMaxAttractiveness = [](const GameObjectPtr& object)
        { return KindsValue(g_kinds->maxAttractiveness, object->GetId(), 0.0f); };
        hooks.canRemoveObject = [](const GameObjectPtr& object) { return g_kinds->fixed.count(object->GetId()) == 0; };
        hooks.isDeadActor = [](const GameObjectPtr& object) { return g_kinds->dead.count(object->GetId()) != 0; };
        hooks.destroyObjectSold = [](std::uint32_t id)
        {
            g_kinds->sold.push_back(id);
            // The object really leaves the manager, so a list that rebuilds afterwards finds one
            // less, as after a real sale.
            GAMEOBJECTMANAGER()->RemoveObject(id);
        };
        hooks.setObjectOpen = [](const GameObjectPtr& object, bool open)
        {
            // The request is recorded first and then carried out on the object, so that refreshed
            // rows can show the new state. The object must have an OPEN variable, since the write
            // goes straight through it.
            g_kinds->opened.emplace_back(object->GetId(), open);
            *object->BoolAt(OPEN) = open;
        };
        hooks.lowerVisitorTargets = [](std::int32_t amount) { g_kinds->lowered.push_back(amount); };
        ScreensHooks::Install(hooks);
    }
    void TearDown() override
    {
        // The lists go first, while the hooks and the object manager still exist. g_kinds is
        // cleared after the hooks are reset, so none of them can meet a null pointer.
        DeleteSingleton<GuiFacilityList>();
        DeleteSingleton<GuiVisitorList>();
        DeleteSingleton<GuiPlantList>();
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        ObjectListSortDescending = false;
        g_kinds = nullptr;
        ScreenTest::TearDown();
    }

    // The bundled table of a layer without the rows of the named part, with every picture it names.
    void WriteBundled(const std::string& layer, const std::string& skipped = "")
    {
        std::istringstream in(BundledMenuTable(layer));
        std::string table;
        std::string line;
        while (std::getline(in, line))
        {
            // The part has to fill a whole cell between two bars: "selected_on" takes out the row
            // of that name and leaves one such as "sort_value_on" alone.
            if (!skipped.empty() && line.find("|" + skipped + "|") != std::string::npos)
            {
                continue;
            }
            table += line + "\n";
            std::vector<std::string> cells;
            std::istringstream row(line);
            for (std::string cell; std::getline(row, cell, '|');)
            {
                cells.push_back(cell);
            }
            // The fourth cell names the row's picture. Short rows, empty cells and the heading
            // "Texture" name none.
            if (cells.size() > 3 && !cells[3].empty() && cells[3] != "Texture")
            {
                AddPicture("cast/menu/" + layer + "/" + cells[3] + ".tga");
            }
        }
        WriteTable("menu/" + layer + ".txt", table);
    }
    // Loads the list and replaces its message box, which would otherwise wait for a player: the
    // caption goes into boxes and the test's answer comes back at once.
    template <class List> List* Open(List* list)
    {
        EXPECT_TRUE(list->Init(false));
        list->showMessage =
            [this](const std::wstring& caption, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)
        {
            boxes.push_back(caption);
            return answer;
        };
        return list;
    }
    // Makes an object and hands it to the manager. Optionals that are not set add no variable at
    // all, so the tests can tell a missing value from false or 0.
    static std::uint32_t Add(const KindsObject& fixture)
    {
        GameObjectPtr object = new GameObject(fixture.name, fixture.folder);
        object->SetId(fixture.id);
        object->AddBool("active", fixture.active);
        for (const char* flag : fixture.flags)
        {
            object->AddBool(flag, true);
        }
        if (fixture.open)
        {
            object->AddBool("open", *fixture.open);
        }
        if (fixture.kind)
        {
            object->AddString("kind", *fixture.kind);
        }
        if (fixture.satisfaction)
        {
            object->AddFloat("satisfaction", *fixture.satisfaction);
        }
        if (fixture.incomeTotal)
        {
            object->AddInt64("incometotal", *fixture.incomeTotal);
            // With a maintenance total of 0 the profit a row shows is the income itself.
            object->AddInt64("maintenancetotal", 0);
        }
        if (fixture.level)
        {
            object->AddULong("attractivenesslevel", *fixture.level);
        }
        if (fixture.money)
        {
            object->AddLong("money", *fixture.money);
        }
        EXPECT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
        return fixture.id;
    }
    // A kiosk (a vendor with an open state) and a visitor and a plant of the given kind.
    static std::uint32_t Facility(std::uint32_t id, bool open = true, bool active = true,
                                  const wchar_t* name = L"kiosk", const wchar_t* folder = L"building")
    {
        return Add({.id = id,
                    .name = name,
                    .folder = folder,
                    .kind = "food",
                    .active = active,
                    .flags = {"vendor"},
                    .open = open});
    }
    static std::uint32_t Visitor(std::uint32_t id, bool active = true)
    {
        return Add({.id = id, .name = L"adult", .folder = L"visitor", .active = active, .flags = {"visitor"}});
    }
    static std::uint32_t Plant(std::uint32_t id, const char* kind, bool active = true,
                               std::optional<float> satisfaction = std::nullopt)
    {
        return Add({.id = id,
                    .name = L"oak",
                    .folder = L"plant",
                    .kind = std::string(kind),
                    .active = active,
                    .flags = {"plant"},
                    .satisfaction = satisfaction});
    }
    // Gives the ids in the order of the rows, so it also serves to check the sorting.
    static std::vector<std::uint32_t> Ids(const GuiObjectList* list)
    {
        std::vector<std::uint32_t> ids;
        for (const GuiObjectListEntry* entry : list->GetEntries())
        {
            ids.push_back(entry->GetObjectId());
        }
        return ids;
    }
    // For checks where only the set of ids matters and the order of rows or sales does not.
    static std::vector<std::uint32_t> Sorted(std::vector<std::uint32_t> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Finds the row of an object. The cast is not checked, so Entry has to be the row class of the
    // list passed in. An id without a row fails the test and gives null.
    template <class Entry> static const Entry* Row(const GuiObjectList* list, std::uint32_t id)
    {
        for (const GuiObjectListEntry* entry : list->GetEntries())
        {
            if (entry->GetObjectId() == id)
            {
                return static_cast<const Entry*>(entry);
            }
        }
        ADD_FAILURE() << "no row for " << id;
        return nullptr;
    }

    // A new world for each test, since the fixture is built anew each time.
    KindsWorld world;
    // Captions of the message boxes in the order in which they came up.
    std::vector<std::wstring> boxes;
    // What the message box returns: 3 goes ahead and 4 declines.
    int answer = 3;
};

using GuiFacilityListTest = GuiObjectListKindsTest;
using GuiVisitorListTest = GuiObjectListKindsTest;
using GuiPlantListTest = GuiObjectListKindsTest;

// First the complete layouts have to load and give an empty list with its caption; then one row at
// a time is left out, and Init has to refuse the layout.
TEST_F(GuiObjectListKindsTest, TheBundledLayoutsLoadAndEachMissingPartLeavesItsListUnloaded)
{
    LoadBundledEnglish();
    const std::vector<GuiObjectList*> lists = {GUIFACILITYLIST(), GUIVISITORLIST(), GUIPLANTLIST()};
    const wchar_t* captions[] = {L"Facilities (0)", L"Visitors (0)", L"Plants (0)"};
    for (std::size_t i = 0; i < lists.size(); ++i)
    {
        ASSERT_TRUE(lists[i]->Init(false)) << i;
        ASSERT_NE(lists[i]->GetTemplateEntry(), nullptr);
        EXPECT_TRUE(lists[i]->GetTemplateEntry()->loaded) << i;
        lists[i]->Rebuild();
        EXPECT_EQ(lists[i]->GetCaption()->text, captions[i]);
        EXPECT_EQ(lists[i]->startPosMovingIn[0], 1.5f);
    }
    // The lists above are loaded already. Deleting them makes the accessors below build new ones
    // that read the changed tables.
    DeleteSingleton<GuiFacilityList>();
    DeleteSingleton<GuiVisitorList>();
    DeleteSingleton<GuiPlantList>();

    const struct
    {
        const char* layer;
        const char* part;
    } cases[] = {
        {"facilitylist", "openallselected"}, {"facilitylist", "closeallselected"}, {"facilitylist", "sort_decay_on"},
        {"facilitylist", "selected_off"},    {"visitorlist", "sendhome"},          {"visitorlist", "sort_status_off"},
        {"plantlist", "sellallselected"},    {"plantlist", "sort_value_on"},       {"plantlist", "selected_on"},
        {"plantlist", "listentry"},
    };
    for (const auto& c : cases)
    {
        WriteBundled(c.layer, c.part);
        GuiObjectList* list =
            std::string(c.layer) == "facilitylist"
                ? static_cast<GuiObjectList*>(GUIFACILITYLIST())
                : (std::string(c.layer) == "visitorlist" ? static_cast<GuiObjectList*>(GUIVISITORLIST())
                                                         : static_cast<GuiObjectList*>(GUIPLANTLIST()));
        EXPECT_FALSE(list->Init(false)) << c.layer << " without " << c.part;
        // A list that failed to load must still survive a rebuild and simply stay empty.
        list->Rebuild();
        EXPECT_TRUE(list->GetEntries().empty());
        // One of the three was created in this round; deleting all of them saves finding out
        // which.
        DeleteSingleton<GuiFacilityList>();
        DeleteSingleton<GuiVisitorList>();
        DeleteSingleton<GuiPlantList>();
        // Puts the complete table back, so the next case lacks its own part and nothing else.
        WriteBundled(c.layer);
    }
}

// A row that is given no object has to write its own line to the debug log and return, without
// reading the object.
TEST_F(GuiObjectListKindsTest, EveryRowClassLogsAnObjectThatIsGone)
{
    GuiObjectList* lists[] = {Open(GUIFACILITYLIST()), Open(GUIVISITORLIST()), Open(GUIPLANTLIST())};
    const wchar_t* lines[] = {L"Can't update empty facility entry!", L"Can't update empty visitor entry!",
                              L"Can't update empty plant entry!"};
    for (std::size_t i = 0; i < 3; ++i)
    {
        lists[i]->GetTemplateEntry()->UpdateDetails(GameObjectPtr());
        // Exactly one line: more would mean that the row went on after noticing that the object is
        // gone.
        EXPECT_EQ(DebugLinesWith(lines[i]), 1u) << i;
    }
}

// Eight objects that differ in one or two respects each show what the list goes by: the vendor or
// service flag, the folder, being active and, with the filter on, the kind.
TEST_F(GuiFacilityListTest, ListsActiveVendorsAndServicesOfTheFilteredKind)
{
    Facility(1);
    // Closed but active: the open state does not decide whether a facility is listed.
    Facility(2, false);
    Facility(3, true, false);
    Add({.id = 4, .name = L"toiletblock", .kind = "toilet", .flags = {"service"}, .open = true});
    // This one and the next have the right flags and the kind "food", but lie in the folders
    // "item" and "upgrade", which the list leaves out.
    Add({.id = 5, .name = L"burger", .folder = L"item", .kind = "food", .flags = {"vendor"}, .open = true});
    Add({.id = 6, .name = L"awning", .folder = L"upgrade", .kind = "food", .flags = {"service"}, .open = true});
    // Neither vendor nor service, so its kind and open state do not get it listed.
    Add({.id = 7, .name = L"bench", .folder = L"decoration", .kind = "food", .open = true});
    // Has no kind at all, so the filter has nothing to compare. It stays listed in all four cases.
    Add({.id = 8, .name = L"stall", .flags = {"vendor"}, .open = true});
    GuiFacilityList* list = Open(GUIFACILITYLIST());
    const struct
    {
        bool sameKind;
        std::uint32_t focused;
        std::vector<std::uint32_t> ids;
    } cases[] = {
        {false, 0, {1, 2, 4, 8}},
        // Of the focused kind even when inactive; the ones without a kind only while active.
        {true, 1, {1, 2, 3, 8}},
        // Without a focused facility, or one of no kind, the active ones.
        {true, 0, {1, 2, 4, 8}},
        {true, 8, {1, 2, 4, 8}},
    };
    for (const auto& c : cases)
    {
        world.focused = c.focused;
        list->GetFilterToggle()->SetChecked(c.sameKind);
        // SetChecked alone is not relied on to tell the list; the handler is called here as a
        // click would do, before the rebuild applies the filter.
        list->OnFilterToggled();
        list->Rebuild();
        EXPECT_EQ(list->GetFilterMode(), c.sameKind ? GuiFacilityList::kFilterSameKind : GuiFacilityList::kFilterNone);
        EXPECT_EQ(Sorted(Ids(list)), c.ids) << "same kind " << c.sameKind << " focused " << c.focused;
    }
}

TEST_F(GuiFacilityListTest, RowsShowProfitInSixtyFourBitsMaintenanceLevelAndTheClosedSign)
{
    // Five thousand million does not fit into 32 bits, so a narrower number anywhere on the way to
    // the text would show up.
    Add({.id = 1, .kind = "food", .flags = {"vendor"}, .open = true, .incomeTotal = 5'000'000'000LL});
    Add({.id = 2, .kind = "food", .flags = {"vendor"}, .open = false, .incomeTotal = -7});
    Facility(3);
    // Facility 2 is left out and counts as 0, which puts it last when sorted by maintenance: 90,
    // 40, 0.
    world.maintenance = {{1, 40}, {3, 90}};
    world.attractiveness = {{1, 2.5f}};
    world.maxAttractiveness = {{1, 4.0f}, {3, 9.0f}};
    GuiFacilityList* list = Open(GUIFACILITYLIST());
    list->Rebuild();
    // It starts on maintenance, the costliest first.
    EXPECT_TRUE(list->GetSortButton(GuiFacilityList::kSortDecay)->IsChecked());
    EXPECT_EQ(list->GetComparator(), &CompareByMaintenance);
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{3, 1, 2}));

    const auto* rich = Row<GuiFacilityListEntry>(list, 1);
    const auto* closed = Row<GuiFacilityListEntry>(list, 2);
    const auto* plain = Row<GuiFacilityListEntry>(list, 3);
    // Ten digits wrap in the row's narrow profit column.
    std::wstring richProfit = rich->GetProfitText()->text;
    std::erase(richProfit, L'\n');
    EXPECT_EQ(richProfit, L"5000000000");
    EXPECT_EQ(closed->GetProfitText()->text, L"-7");
    // Without totals of its own the facility shows a profit of 0 rather than an empty text.
    EXPECT_EQ(plain->GetProfitText()->text, L"0");
    EXPECT_EQ(rich->GetMaintenanceText()->text, L"40");
    EXPECT_FALSE(rich->GetClosedIcon()->visible);
    EXPECT_TRUE(closed->GetClosedIcon()->visible);
    // The bar stands for five levels: 2.5 / 5 gives 0.5, and the greatest level of 4 gives 4 / 5 =
    // 0.8.
    EXPECT_FLOAT_EQ(rich->GetLevelBar()->fillFraction, 0.5f);
    EXPECT_FLOAT_EQ(rich->GetLevelBar()->secondFraction, 0.8f);
    // A greatest level of 9 would give 1.8 and is held at a full bar.
    EXPECT_FLOAT_EQ(plain->GetLevelBar()->secondFraction, 1.0f);

    // Profit, ascending: a total above 2^31 comes last, not first.
    list->GetSortButton(GuiFacilityList::kSortProfit)->SetChecked(true);
    list->OnSortButton(list->GetSortButton(GuiFacilityList::kSortProfit));
    // The profits in order are -7, 0 and 5000000000.
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{2, 3, 1}));
}

// Selling depends on the facility and on the editor, while opening and closing depend on there
// being a selection.
TEST_F(GuiFacilityListTest, SelectionEnablesSellingOnlyForBuildableFacilitiesOutsideTheEditor)
{
    Facility(1);
    // The flag "notbuildable" blocks the sale in the game; with the editor's dialog open the same
    // facility can be sold.
    Add({.id = 2, .name = L"ticketbooth", .kind = "gate", .flags = {"service", "notbuildable"}, .open = true});
    GuiFacilityList* list = Open(GUIFACILITYLIST());
    list->Rebuild();
    const struct
    {
        std::uint32_t id;
        bool editor;
        bool sell;
    } cases[] = {{1, false, true}, {2, false, false}, {2, true, true}};
    for (const auto& c : cases)
    {
        application->editorDialogOpen = c.editor;
        // Clearing the selection first makes the next one a real change, so the buttons are worked
        // out again under the new editor state even when the id is the same.
        list->SelectObject(0, false);
        list->SelectObject(c.id, false);
        EXPECT_EQ(list->GetSellButton()->enabled, c.sell) << c.id << " editor " << c.editor;
        EXPECT_EQ(list->GetSellAllButton()->enabled, c.sell) << c.id << " editor " << c.editor;
        EXPECT_TRUE(list->GetOpenAllButton()->enabled);
        EXPECT_TRUE(list->GetCloseAllButton()->enabled);
    }
    // With nothing selected all four buttons have to go back to disabled.
    list->SelectObject(0, false);
    for (const gui::Button* button :
         {list->GetSellButton(), list->GetSellAllButton(), list->GetOpenAllButton(), list->GetCloseAllButton()})
    {
        EXPECT_FALSE(button->enabled);
    }
}

// The type is the name together with the folder: 1, 2 and 3 share both, 4 differs in its name and
// 5 in its folder.
TEST_F(GuiFacilityListTest, SellingTakesOneOrEveryFacilityOfTheTypeWhenTheBuildSystemAllows)
{
    Facility(1);
    Facility(2);
    Facility(3, true, false);
    Facility(4, true, true, L"snackbar");
    Facility(5, true, true, L"kiosk", L"service");
    GuiFacilityList* list = Open(GUIFACILITYLIST());
    list->Rebuild();

    // Refused by the build system: nothing, and no word about it.
    world.fixed = {1};
    list->SelectObject(1, false);
    list->OnSell();
    EXPECT_TRUE(world.sold.empty());
    EXPECT_TRUE(boxes.empty());
    world.fixed.clear();
    list->OnSell();
    // A single facility is sold without a question, unlike a plant; no caption has been recorded
    // up to here.
    EXPECT_EQ(world.sold, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    EXPECT_FALSE(list->GetSellButton()->enabled);

    // All of the type, the inactive one the list leaves out too; another name or folder stays.
    list->SelectObject(2, false);
    answer = 4;
    // Declined, so the one facility sold earlier remains the only one.
    list->OnSellAllSelected();
    EXPECT_EQ(world.sold.size(), 1u);
    answer = 3;
    list->OnSellAllSelected();
    EXPECT_EQ(Sorted(world.sold), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(Sorted(Ids(list)), (std::vector<std::uint32_t>{4, 5}));
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    // Two entries for the two calls: the question comes before the sale, so the declined one left
    // its caption too.
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"captionsellallfacilitys", L"captionsellallfacilitys"}));

    // Without disposal both only inform, with or without a selection.
    world.disposal = false;
    // The selection is empty here, yet the player is still told that disposal is off: this is
    // checked before the selection.
    list->OnSell();
    list->SelectObject(4, false);
    list->OnSellAllSelected();
    EXPECT_EQ(world.sold.size(), 3u);
    EXPECT_EQ(boxes.back(), L"captionldisposaldisabled");
    // Two questions from before and two notices since.
    EXPECT_EQ(boxes.size(), 4u);
}

// Switching goes by name and folder like selling all, so it reaches the inactive facility 2,
// leaves the snackbar alone and passes over facility 4, which has no open state.
TEST_F(GuiFacilityListTest, OpenAllAndCloseAllSwitchEveryFacilityOfTheTypeAndRefreshTheRows)
{
    Facility(1);
    Facility(2, false, false);
    Facility(3, true, true, L"snackbar");
    Add({.id = 4, .kind = "food", .flags = {"vendor"}});
    GuiFacilityList* list = Open(GUIFACILITYLIST());
    list->Show();
    // Selected in the world too, or the refresh's rebuild would drop the row's selection.
    world.focused = 1;
    list->Rebuild();

    answer = 4;
    list->OnCloseAllSelected();
    // Declining must not reach the hook even once.
    EXPECT_TRUE(world.opened.empty());
    answer = 3;
    list->OnCloseAllSelected();
    // Only those of the name and folder with an open state: the one without stays as it is.
    std::sort(world.opened.begin(), world.opened.end());
    // Facility 2 was closed already and is still switched: the present state is not looked at.
    EXPECT_EQ(world.opened, (std::vector<std::pair<std::uint32_t, bool>>{{1, false}, {2, false}}));
    // The sign shows that the row was refreshed by the action itself; the test does not call
    // Rebuild after it.
    EXPECT_TRUE(Row<GuiFacilityListEntry>(list, 1)->GetClosedIcon()->visible);
    EXPECT_FALSE(Row<GuiFacilityListEntry>(list, 3)->GetClosedIcon()->visible);
    list->OnOpenAllSelected();
    EXPECT_FALSE(Row<GuiFacilityListEntry>(list, 1)->GetClosedIcon()->visible);
    // Closing was asked twice, declined and then accepted, and opening once.
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"captioncloseallfacilitys", L"captioncloseallfacilitys",
                                                L"captionopenallfacilitys"}));

    // Without a selection nothing is asked.
    list->SelectObject(0, false);
    list->OnOpenAllSelected();
    EXPECT_EQ(boxes.size(), 3u);
}

// Each visitor lacks or overdoes something: a missing satisfaction counts as 100%, missing money
// as 0, a missing level as one out of five. Satisfaction is rounded, so 0.857 shows 86%.
TEST_F(GuiVisitorListTest, RowsShowSatisfactionMoneyAndTheLevelOfActiveVisitors)
{
    Add({.id = 1,
         .name = L"adult",
         .folder = L"visitor",
         .flags = {"visitor"},
         .satisfaction = 0.857f,
         .level = 3,
         .money = 120});
    Add({.id = 2, .name = L"child", .folder = L"visitor", .flags = {"visitor"}, .level = 7, .money = -4});
    Add({.id = 3, .name = L"adult", .folder = L"visitor", .flags = {"visitor"}, .level = 0});
    Add({.id = 4, .name = L"adult", .folder = L"visitor", .flags = {"visitor"}});
    // Inactive, so it has to be missing from the rows below.
    Visitor(5, false);
    // From a damaged save: shown capped rather than converted out of range.
    Add({.id = 6, .name = L"adult", .folder = L"visitor", .flags = {"visitor"}, .satisfaction = 1.0e30f});
    GuiVisitorList* list = Open(GUIVISITORLIST());
    list->Rebuild();
    EXPECT_EQ(list->GetComparator(), &CompareBySatisfaction);
    EXPECT_EQ(Sorted(Ids(list)), (std::vector<std::uint32_t>{1, 2, 3, 4, 6}));
    const struct
    {
        std::uint32_t id;
        const wchar_t* satisfaction;
        const wchar_t* money;
        // The level divided by five and held at 1: 3 gives 0.6, and 7 gives 1.0 instead of 1.4.
        float level;
    } cases[] = {
        {1, L"86%", L"120", 0.6f},
        // Five or more fill the bar; none shows one fifth; 0 shows nothing.
        {2, L"100%", L"-4", 1.0f},
        {3, L"100%", L"0", 0.0f},
        {4, L"100%", L"0", 0.2f},
        {6, L"1000000000000000%", L"0", 0.2f},
    };
    for (const auto& c : cases)
    {
        const auto* row = Row<GuiVisitorListEntry>(list, c.id);
        // The narrow test layout may wrap a long number.
        std::wstring shown = row->GetSatisfactionText()->text;
        std::erase(shown, L'\n');
        EXPECT_EQ(shown, c.satisfaction) << c.id;
        EXPECT_EQ(row->GetCreditsText()->text, c.money) << c.id;
        EXPECT_FLOAT_EQ(row->GetLevelBar()->fillFraction, c.level) << c.id;
        // Unlike a facility's bar, a visitor's has no greatest level to show, so both parts end at
        // the same place.
        EXPECT_FLOAT_EQ(row->GetLevelBar()->secondFraction, c.level) << c.id;
    }
}

// A single visitor leaves without a question. The selection moves to a remaining row, so repeated
// clicks can empty the list one by one.
TEST_F(GuiVisitorListTest, SendingOneHomeSelectsTheNextAndTheLastLeavesNoSelection)
{
    Visitor(1);
    Visitor(2);
    GuiVisitorList* list = Open(GUIVISITORLIST());
    // Without a comparator the rows are not sorted, so satisfaction plays no part in which row
    // comes next.
    list->SetComparator(nullptr);
    list->Rebuild();
    EXPECT_FALSE(list->GetSendHomeButton()->enabled);
    // Called directly although the button is disabled: the handler itself has to cope with an
    // empty selection.
    list->OnSendHome();
    EXPECT_TRUE(world.sold.empty());

    list->SelectObject(2, false);
    EXPECT_TRUE(list->GetSendHomeButton()->enabled);
    list->OnSendHome();
    EXPECT_EQ(world.sold, (std::vector<std::uint32_t>{2}));
    // The target number of visitors goes down by the one who left.
    EXPECT_EQ(world.lowered, (std::vector<std::int32_t>{1}));
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetSelectedEntry()->GetObjectId(), 1u);
    list->OnSendHome();
    EXPECT_TRUE(list->GetEntries().empty());
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    EXPECT_FALSE(list->GetSendHomeButton()->enabled);
    // With the last row gone there is nobody left for sending all home either, so this button goes
    // off as well.
    EXPECT_FALSE(list->GetSendHomeAllButton()->enabled);
    EXPECT_TRUE(boxes.empty());
}

// Unlike the rows, sending all home takes in visitors who are not active: three leave although two
// are listed.
TEST_F(GuiVisitorListTest, SendingAllHomeCountsAndRemovesUnlistedVisitorsToo)
{
    GuiVisitorList* list = Open(GUIVISITORLIST());
    list->Rebuild();
    // Nobody to send home.
    EXPECT_FALSE(list->GetSendHomeAllButton()->enabled);
    Visitor(1);
    Visitor(2);
    Visitor(3, false);
    // The rebuild is what notices the new visitors and enables the button.
    list->Rebuild();
    EXPECT_TRUE(list->GetSendHomeAllButton()->enabled);
    list->SelectObject(1, false);

    answer = 4;
    list->OnSendHomeAll();
    EXPECT_TRUE(world.sold.empty());
    EXPECT_TRUE(world.lowered.empty());
    // Declining keeps the selection as well as the visitors.
    EXPECT_NE(list->GetSelectedEntry(), nullptr);

    answer = 3;
    list->OnSendHomeAll();
    // One call with 3 and not three calls with 1; the inactive visitor is counted in.
    EXPECT_EQ(world.lowered, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(Sorted(world.sold), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_TRUE(list->GetEntries().empty());
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    EXPECT_FALSE(list->GetSendHomeButton()->enabled);
    EXPECT_FALSE(list->GetSendHomeAllButton()->enabled);
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"captionkickoutallvisitors", L"captionkickoutallvisitors"}));
}

// Without the filter the active plants are listed. With it, plants of the focused kind are listed
// even when inactive, along with active ones that have no kind; without a usable kind in focus the
// list falls back to the active plants.
TEST_F(GuiPlantListTest, TheSameKindFilterListsInactivePlantsOfTheFocusedKind)
{
    Plant(1, "oak");
    Plant(2, "oak", false);
    Plant(3, "birch");
    Plant(4, "birch", false);
    // Has no kind, so it stays listed in all four cases, and focusing it gives the filter nothing
    // to compare.
    Add({.id = 5, .name = L"bush", .folder = L"plant", .flags = {"plant"}});
    // Withered: never listed, whatever the filter.
    Plant(6, "oak");
    world.dead.insert(6);
    GuiPlantList* list = Open(GUIPLANTLIST());
    const struct
    {
        bool sameKind;
        std::uint32_t focused;
        std::vector<std::uint32_t> ids;
    } cases[] = {
        {false, 1, {1, 3, 5}},
        {true, 1, {1, 2, 5}},
        {true, 0, {1, 3, 5}},
        {true, 5, {1, 3, 5}},
    };
    for (const auto& c : cases)
    {
        world.focused = c.focused;
        list->GetFilterToggle()->SetChecked(c.sameKind);
        list->OnFilterToggled();
        list->Rebuild();
        EXPECT_EQ(Sorted(Ids(list)), c.ids) << "same kind " << c.sameKind << " focused " << c.focused;
    }
}

// The limit itself is not red: 0.5 stays normal and 0.49 turns. A missing satisfaction counts as
// 1, and values outside 0 to 1 are held at the nearer end.
TEST_F(GuiPlantListTest, TheSatisfactionBarTurnsRedBelowOneHalf)
{
    // Comparisons with NaN are false, so a plain pair of limits could let it through to the bar.
    // It has to end as 0 and red.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        std::uint32_t id;
        std::optional<float> satisfaction;
        float value;
        bool red;
    } cases[] = {
        {1, 0.5f, 0.5f, false}, {2, 0.49f, 0.49f, true}, {3, std::nullopt, 1.0f, false},
        {4, 1.7f, 1.0f, false}, {5, -0.2f, 0.0f, true},  {6, nan, 0.0f, true},
    };
    for (const auto& c : cases)
    {
        Plant(c.id, "oak", true, c.satisfaction);
    }
    GuiPlantList* list = Open(GUIPLANTLIST());
    list->Rebuild();
    for (const auto& c : cases)
    {
        const auto* row = Row<GuiPlantListEntry>(list, c.id);
        EXPECT_FLOAT_EQ(row->GetSatisfactionBar()->fillFraction, c.value) << c.id;
        EXPECT_EQ(row->GetSatisfactionRed()->visible, c.red) << c.id;
        // The sell value hook answers with the object's id, so plant 1 costs 1.
        EXPECT_EQ(row->GetSalePriceText()->text, std::to_wstring(c.id)) << c.id;
    }
}

// Both ways of selling ask first, and each ends without a selection. Selling all takes the listed
// plants only, whereas a facility list sells the inactive ones of the type too.
TEST_F(GuiPlantListTest, SellingAsksFirstAndLeavesNoSelection)
{
    Plant(1, "oak");
    Plant(2, "oak");
    Plant(3, "oak", false);
    Plant(4, "birch");
    GuiPlantList* list = Open(GUIPLANTLIST());
    list->Rebuild();
    list->SelectObject(1, false);
    answer = 4;
    // Declined: the plant stays and remains selected, so the next call needs no new selection.
    list->OnSell();
    EXPECT_TRUE(world.sold.empty());
    answer = 3;
    list->OnSell();
    EXPECT_EQ(world.sold, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    // The buttons stay as they were; a further click finds no selection.
    EXPECT_TRUE(list->GetSellButton()->enabled);
    list->OnSell();
    // Neither call may ask or sell without a selection; the two captions checked next come from
    // the declined and the accepted sale of plant 1.
    list->OnSellAllSelected();
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"captionsellselectedplant", L"captionsellselectedplant"}));

    // Every listed plant of the kind: the inactive oak is not listed and stays.
    list->SelectObject(2, false);
    list->OnSellAllSelected();
    // Oak 3 is inactive and missing from the rows, so oak 2 is the only one left to sell.
    EXPECT_EQ(Sorted(world.sold), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(boxes.back(), L"captionsellallplants");

    world.disposal = false;
    list->SelectObject(4, false);
    list->OnSell();
    list->OnSellAllSelected();
    EXPECT_EQ(world.sold.size(), 2u);
    EXPECT_EQ(boxes.back(), L"captionldisposaldisabled");
    // Three questions so far, and then a notice from each of the two calls made with disposal off.
    EXPECT_EQ(boxes.size(), 5u);
}
} // namespace
