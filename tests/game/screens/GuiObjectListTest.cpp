// The object list bases through the animal list over a small layout and test hooks: loading and
// bad layouts, rebuilding (rows kept, recycled and created, the caption's count), the filters, the
// comparators, the selection and the sells.
#include "ScreenTest.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiAnimalListEntry.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiObjectListSort.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
// State behind the screen hooks. A test fills it in and the hook lambdas, which capture nothing,
// read it through g_list. An id without an entry in sellValues or maintenance counts as 0.
struct ListWorld
{
    // Id the list takes as the focused object. 0 stands for none: the same-kind filter then lists
    // every kind and a rebuild selects no row.
    std::uint32_t focused = 0;
    bool disposal = true;
    std::map<std::uint32_t, std::int32_t> sellValues;
    std::map<std::uint32_t, std::int32_t> maintenance;
    // Ids for which the canAnimalBreed hook answers no, which is what the list's young filter goes
    // by.
    std::vector<std::uint32_t> young;
    // Ids reported as dead actors. Their objects stay in the manager and stay active, so the list
    // has to ask the hook to leave them out.
    std::vector<std::uint32_t> dead;
    // Ids in the order in which destroyObjectSold received them.
    std::vector<std::uint32_t> sold;
};
// Points at the running fixture's world. SetUp sets it before the hooks are installed, and
// TearDown clears it after they are reset, because the hooks dereference it without a check.
ListWorld* g_list = nullptr;

// Rows of the list's layout under the columns of kTableHeader. The listentry row also fills the
// four Vec columns: 1 by 6 cells with a vertical step of 0.1. The step is larger than the cell
// height of 0.08, so cells do not overlap, and six steps make up the 0.6 height of the list
// container. TheGridFollowsTheRowOrderAndKeepsItsScroll relies on six cells being fewer than its
// twelve rows.
const char* const kListRows[] = {
    "Picture|background||background|0.6|0.1|0.38|0.8\n",
    "Text|captionname|||0.62|0.11|0.3|0.04\n",
    "Button|closelist||button|0.94|0.11|0.03|0.04\n",
    "ScrollableContainer|list|||0.62|0.2|0.32|0.6\n",
    "Picture_Vector|listentry||cell|0.62|0.2|0.32|0.08|1|6|0|0.1\n",
    "Picture|scrollitem_back||cell|0.95|0.2|0.02|0.6\n",
    "Picture|scrollitem_top||cell|0.95|0.2|0.02|0.03\n",
    "Picture|scrollitem_bottom||cell|0.95|0.77|0.02|0.03\n",
    "Picture|scrollitem_thumb||cell|0.95|0.24|0.02|0.05\n",
    "Button|sell||button|0.62|0.85|0.1|0.04\n",
    "Button|sellallselected||button|0.74|0.85|0.1|0.04\n",
    "Button|male_on||button|0.62|0.15|0.03|0.03\n",
    "Button|male_off||button|0.62|0.15|0.03|0.03\n",
    "Button|female_on||button|0.66|0.15|0.03|0.03\n",
    "Button|female_off||button|0.66|0.15|0.03|0.03\n",
    "Button|baby_on||button|0.7|0.15|0.03|0.03\n",
    "Button|baby_off||button|0.7|0.15|0.03|0.03\n",
    "Button|selected_on||button|0.74|0.15|0.03|0.03\n",
    "Button|selected_off||button|0.74|0.15|0.03|0.03\n",
    "Button|sort_alphabetical_on||button|0.8|0.15|0.03|0.03\n",
    "Button|sort_alphabetical_off||button|0.8|0.15|0.03|0.03\n",
    "Button|sort_status_on||button|0.84|0.15|0.03|0.03\n",
    "Button|sort_status_off||button|0.84|0.15|0.03|0.03\n",
    "Button|sort_value_on||button|0.88|0.15|0.03|0.03\n",
    "Button|sort_value_off||button|0.88|0.15|0.03|0.03\n",
    "Button|sort_attractiveness_on||button|0.92|0.15|0.03|0.03\n",
    "Button|sort_attractiveness_off||button|0.92|0.15|0.03|0.03\n",
};

// Rows of the layout of a single list row. The icon part has the texture "cell", which the icon
// test expects wherever neither the object nor its texture list yields an icon.
const char* const kEntryRows[] = {
    "Picture|infoback||cell|0|0|1|1\n",
    "Picture|selecteditem||cell|0|0|1|1\n",
    "Picture|icon||cell|0.01|0.05|0.15|0.9\n",
    "Text|name|||0.18|0.05|0.4|0.4\n",
    "Text|satisfaction|||0.18|0.5|0.2|0.4\n",
    "Text|satisfactionvalue|||0.38|0.5|0.1|0.4\n",
    "Text|saleprice|||0.5|0.5|0.15|0.4\n",
    "Text|salepricevalue|||0.65|0.5|0.1|0.4\n",
    "Picture|attractivenesslevelback||cell|0.78|0.1|0.2|0.3\n",
    "Picture|attractivenesslevel_full||cell|0.78|0.1|0.2|0.3\n",
    "Picture|attractivenesslevel_empty||cell|0.78|0.1|0.2|0.3\n",
    "Picture|male||cell|0.6|0.05|0.05|0.4\n",
    "Picture|female||cell|0.66|0.05|0.05|0.4\n",
};

// Twelve columns. A row may stop after UVSizeY, as those without a grid do.
constexpr const char* kTableHeader =
    "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|VecNumX|VecNumY|VecUVOffsetX|VecUVOffsetY\n";

// One animal's variables; unset optionals are left out.
struct AnimalFixture
{
    std::uint32_t id = 0;
    std::optional<std::wstring> name = std::nullopt;
    // 1 shows the male picture and 0 the female one. Any other value, such as 2, shows neither and
    // passes neither of the two sex filters.
    std::optional<std::int16_t> sex = std::nullopt;
    std::optional<float> satisfaction = std::nullopt;
    // An empty string leaves the key out altogether, which makes an animal of no kind.
    std::string kind = "zebra";
    bool active = true;
    // True adds the key that keeps an otherwise valid animal out of the list.
    bool environment = false;
};

// Opens the animal list singleton over the small layouts above, with the game's answers taken from
// world and message boxes replaced by a recorder. A test adds its animals, opens the list and
// calls Rebuild, or a handler that rebuilds, before it looks at the rows.
class GuiObjectListTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_list = &world;
        // The sort direction is a global shared by the object lists, so a value left by an earlier
        // test would reverse the orders expected here. TearDown resets it too.
        ObjectListSortDescending = false;
        // The list and its rows look up their textures in separate folders, so the same three
        // pictures go into both.
        for (const char* picture : {"cell", "button", "background"})
        {
            AddPicture(std::string("cast/menu/animallist/") + picture + ".tga");
            AddPicture(std::string("cast/menu/animallistentry/") + picture + ".tga");
        }
        WriteIconSizes();
        // Done before a test adds objects, so that they are indexed by this flag as they come in.
        GAMEOBJECTMANAGER()->AddIndexFlag(ANIMAL);
        ScreensHooks hooks;
        hooks.getFocusedObjectId = [] { return g_list->focused; };
        hooks.isDisposalEnabled = [] { return g_list->disposal; };
        hooks.getSellValue = [](const GameObjectPtr& object)
        {
            const auto found = g_list->sellValues.find(object->GetId());
            return found != g_list->sellValues.end() ? found->second : 0;
        };
        hooks.computeMaintenance = [](const GameObjectPtr& object)
        {
            const auto found = g_list->maintenance.find(object->GetId());
            return found != g_list->maintenance.end() ? found->second : 0;
        };
        // Inverted on purpose: an id found in young cannot breed, any other id can.
        hooks.canAnimalBreed = [](const GameObjectPtr& object)
        { return std::find(g_list->young.begin(), g_list->young.end(), object->GetId()) == g_list->young.end(); };
        hooks.isDeadActor = [](const GameObjectPtr& object)
        { return std::find(g_list->dead.begin(), g_list->dead.end(), object->GetId()) != g_list->dead.end(); };
        // Records the sale and also removes the object from the manager. Without the removal a
        // rebuild after the sale would list the animal again.
        hooks.destroyObjectSold = [](std::uint32_t id)
        {
            g_list->sold.push_back(id);
            GAMEOBJECTMANAGER()->RemoveObject(id);
        };
        ScreensHooks::Install(hooks);
    }
    // The order matters: the list goes first, while the hooks and the object manager still exist,
    // then the hooks, and g_list is cleared after the hooks that read it. The base fixture is torn
    // down last, as it was set up first.
    void TearDown() override
    {
        DeleteSingleton<GuiAnimalList>();
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        ObjectListSortDescending = false;
        g_list = nullptr;
        ScreenTest::TearDown();
    }

    // Writes both layout tables. The row named by skipped is left out, which stands for a layout
    // without that part.
    void WriteLayouts(const std::string& skipped = "", const std::string& listentryRow = "")
    {
        std::string list = kTableHeader;
        for (const char* row : kListRows)
        {
            const std::string text(row);
            // The bars on both sides make the match exact: "list" does not hit "listentry", and
            // "sell" does not hit "sellallselected". The search covers the whole row, so a texture
            // name such as "button" would drop each row that uses it.
            if (!skipped.empty() && text.find("|" + skipped + "|") != std::string::npos)
            {
                continue;
            }
            if (!listentryRow.empty() && text.find("|listentry|") != std::string::npos)
            {
                list += listentryRow;
                continue;
            }
            list += text;
        }
        WriteTable("menu/animallist.txt", list);
        std::string entry = kTableHeader;
        for (const char* row : kEntryRows)
        {
            entry += row;
        }
        WriteTable("menu/animallistentry.txt", entry);
    }
    // Creates the singleton and loads it from the small layouts. TearDown deletes it, so callers
    // must not.
    GuiAnimalList* OpenList()
    {
        WriteLayouts();
        GuiAnimalList* list = GUIANIMALLIST();
        EXPECT_TRUE(list->Init(false));
        // Stands in for the message box: it keeps the caption and returns the prepared answer at
        // once. The lambda captures the fixture, which outlives the list because TearDown deletes
        // the list.
        list->showMessage =
            [this](const std::wstring& caption, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)
        {
            boxes.push_back(caption);
            return answer;
        };
        return list;
    }
    // Adds a zebra to the object manager, which is where the list finds it. Optionals without a
    // value add no key at all, so a test can tell a missing key from one holding zero or an empty
    // text.
    static std::uint32_t Animal(const AnimalFixture& animal)
    {
        GameObjectPtr object = new GameObject(L"zebra", L"animals");
        object->SetId(animal.id);
        object->AddBool("animal", true);
        object->AddBool("active", animal.active);
        if (animal.environment)
        {
            object->AddBool("environmentanimal", true);
        }
        if (animal.name)
        {
            object->AddWString("objectname", *animal.name);
        }
        if (animal.sex)
        {
            object->AddShort("sex", *animal.sex);
        }
        if (animal.satisfaction)
        {
            object->AddFloat("satisfaction", *animal.satisfaction);
        }
        if (!animal.kind.empty())
        {
            object->AddString("kind", animal.kind);
        }
        EXPECT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
        return animal.id;
    }
    // Object ids in display order, the form in which the tests compare row orders.
    static std::vector<std::uint32_t> Ids(const GuiObjectList* list)
    {
        std::vector<std::uint32_t> ids;
        for (const GuiObjectListEntry* entry : list->GetEntries())
        {
            ids.push_back(entry->GetObjectId());
        }
        return ids;
    }
    static std::wstring Caption(const GuiObjectList* list) { return list->GetCaption()->text; }

    ListWorld world;
    std::vector<std::wstring> boxes;
    // What the message box returns. With 3 the sale of a whole kind goes on;
    // SellingAllOfAKindTakesOnlyListedAnimalsAndAsksFirst sets 4 to refuse it.
    int answer = 3;
};

TEST_F(GuiObjectListTest, ALayoutWithoutARequiredPartLeavesTheListUnloaded)
{
    // A sample of parts: the frame, the grid with its scroll thumb, the sell buttons, and one side
    // of some on/off pairs. One missing half of a pair is enough to fail the load.
    for (const char* part : {"closelist", "captionname", "list", "listentry", "scrollitem_thumb", "sell",
                             "sellallselected", "male_off", "sort_status_on", "sort_attractiveness_off"})
    {
        WriteLayouts(part);
        GuiAnimalList* list = GUIANIMALLIST();
        EXPECT_FALSE(list->Init(false)) << part;
        // A list that failed to load can still be called. Both calls must return without touching
        // the missing parts and leave no rows.
        list->Rebuild();
        list->SelectObject(5, true);
        EXPECT_TRUE(list->GetEntries().empty()) << part;
        // The next pass needs a new list, since GUIANIMALLIST would otherwise hand back the one
        // that has already tried to load.
        DeleteSingleton<GuiAnimalList>();
    }
}

TEST_F(GuiObjectListTest, TheBundledLayoutsLoadWithTheirTextsAndGrid)
{
    WriteTable("menu/animallist.txt", BundledMenuTable("animallist"));
    WriteTable("menu/animallistentry.txt", BundledMenuTable("animallistentry"));
    for (const char* picture : {"caption", "close", "toggle_off", "toggle_on", "listback", "scroll_back", "scroll_top",
                                "scroll_bottom", "scroll_thumb"})
    {
        AddPicture(std::string("cast/menu/animallist/") + picture + ".tga");
    }
    for (const char* picture :
         {"entryback", "selected", "icon", "male", "female", "level_back", "level_full", "level_empty"})
    {
        AddPicture(std::string("cast/menu/animallistentry/") + picture + ".tga");
    }
    // Loaded before Init, so that the caption gets its English text; Rebuild then adds the count,
    // giving "Animals (2)".
    LoadBundledEnglish();
    GuiAnimalList* list = GUIANIMALLIST();
    ASSERT_TRUE(list->Init(false));
    ASSERT_NE(list->GetTemplateEntry(), nullptr);
    EXPECT_TRUE(list->GetTemplateEntry()->loaded);
    // With one column the rows share their x position and differ in y, as checked below.
    EXPECT_EQ(list->GetListContainer()->columnCount, 1);
    Animal({.id = 1, .name = L"Ann", .sex = 0});
    Animal({.id = 2, .name = L"Bob", .sex = 1});
    list->Rebuild();
    EXPECT_EQ(Caption(list), L"Animals (2)");
    ASSERT_EQ(list->GetEntries().size(), 2u);
    // Cloned rows have the template's parts and sit one below the other.
    const GuiObjectListEntry* first = list->GetEntries()[0];
    const GuiObjectListEntry* second = list->GetEntries()[1];
    EXPECT_EQ(first->children.size(), list->GetTemplateEntry()->children.size());
    EXPECT_LT(first->pixelY, second->pixelY);
    EXPECT_EQ(first->pixelX, second->pixelX);
    // Every part lies inside its row's cell: a part laid out over the whole window drew each row
    // over the whole list, and the second row's parts over the first's.
    for (const GuiObjectListEntry* row : {first, second})
    {
        for (const gui::Component* part : row->children)
        {
            SCOPED_TRACE(testing::Message()
                         << "row at " << row->pixelY << ", part " << std::string(part->name.begin(), part->name.end()));
            EXPECT_GE(part->pixelX, row->pixelX);
            EXPECT_GE(part->pixelY, row->pixelY);
            // One pixel of slack, because fractions of the window are rounded to whole pixels and
            // position and size can round apart.
            EXPECT_LE(part->pixelX + part->pixelWidth, row->pixelX + row->pixelWidth + 1);
            EXPECT_LE(part->pixelY + part->pixelHeight, row->pixelY + row->pixelHeight + 1);
        }
    }
    // The first row ends where the second begins or before, again with one pixel for rounding.
    EXPECT_LE(first->pixelY + first->pixelHeight, second->pixelY + 1);
}

TEST_F(GuiObjectListTest, AClickedRowKeepsItsListInFrontOfTheScreensTheSelectionOpens)
{
    Animal({.id = 1});
    GuiAnimalList* list = OpenList();
    list->Rebuild();
    ASSERT_EQ(list->GetEntries().size(), 1u);
    // A screen shown over the list, as the world's selection shows its information and commands.
    auto* over = new gui::Container(gui::GUIMANAGER(), gui::GuiTypeContainer);
    gui::GUIMANAGER()->BringChildToFront(over);
    // Proves that the list really is covered before the click. Without it the last check could
    // pass with the list in front all along.
    ASSERT_EQ(gui::GUIMANAGER()->children.front(), over);
    // Calls the click handler directly; it has to select the row and then bring the list back to
    // the front of the manager's children.
    list->OnEntryClicked(list->GetEntries().front());
    EXPECT_EQ(list->GetSelectedEntry(), list->GetEntries().front());
    EXPECT_EQ(gui::GUIMANAGER()->children.front(), list);
    delete over;
}

TEST_F(GuiObjectListTest, RowsAreKeptRecycledAndCreatedAndTheCaptionCountsThem)
{
    GuiAnimalList* list = OpenList();
    // Read before the first Rebuild, while it has no count. Later captions are compared with this
    // base, which shows that a rebuild replaces the count and does not append a second one.
    const std::wstring base = Caption(list);
    list->Rebuild();
    EXPECT_EQ(Caption(list), base + L" (0)");
    EXPECT_TRUE(list->GetEntries().empty());
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);

    // Without a comparator the rows are not sorted, so the order seen below is the one the rebuild
    // itself produces.
    list->SetComparator(nullptr);
    for (std::uint32_t id : {30u, 10u, 20u})
    {
        Animal({.id = id});
    }
    list->Rebuild();
    // The animals were added as 30, 10, 20, yet new rows come out by id.
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{10, 20, 30}));
    EXPECT_EQ(list->GetCreatedEntryCount(), 3u);
    EXPECT_EQ(Caption(list), base + L" (3)");
    const GuiObjectListEntry* kept = list->GetEntries()[2];

    // One leaves and another comes: its row is reused, the others stay in their order.
    GAMEOBJECTMANAGER()->RemoveObject(20);
    Animal({.id = 5});
    list->Rebuild();
    // 5 is the smallest id but comes last: rows that are kept hold their places, and the newcomer
    // goes behind them.
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{10, 30, 5}));
    // Still 3, so animal 5 got the row that animal 20 left free.
    EXPECT_EQ(list->GetCreatedEntryCount(), 3u);
    // The same pointer as before, now at index 1: the row of animal 30 moved up and was not
    // rebuilt.
    EXPECT_EQ(list->GetEntries()[1], kept);

    Animal({.id = 40});
    Animal({.id = 41});
    list->Rebuild();
    // No row was free this time, so the two new animals add two to the three created before.
    EXPECT_EQ(list->GetCreatedEntryCount(), 5u);
    EXPECT_EQ(Caption(list), base + L" (5)");
    for (const GuiObjectListEntry* entry : list->GetEntries())
    {
        EXPECT_EQ(entry->parent, static_cast<gui::Container*>(list->GetListContainer()));
        EXPECT_TRUE(entry->loaded);
    }
}

TEST_F(GuiObjectListTest, ARowWhoseAnimalVanishedLogsAndGoesAtTheNextRebuild)
{
    GuiAnimalList* list = OpenList();
    Animal({.id = 1, .name = L"Ann"});
    Animal({.id = 2, .name = L"Bob"});
    list->Rebuild();
    ASSERT_EQ(list->GetEntries().size(), 2u);
    GuiObjectListEntry* first = list->GetEntries()[0];
    // The list is not told. Its row holds just the id, so the loss shows when the row next looks
    // its object up.
    GAMEOBJECTMANAGER()->RemoveObject(first->GetObjectId());
    first->UpdateValues();
    EXPECT_EQ(DebugLinesWith(L"Can't update empty entry!"), 1u);
    // The update stops before it touches the texts, so the row keeps its last name until the
    // rebuild removes it.
    EXPECT_FALSE(first->GetNameText()->text.empty());
    list->Rebuild();
    EXPECT_EQ(list->GetEntries().size(), 1u);
}

// The grid's items are the rows in display order, one cell below the other; a rebuild that keeps
// them in place keeps the scroll, and a value that moves a row reorders the grid.
TEST_F(GuiObjectListTest, TheGridFollowsTheRowOrderAndKeepsItsScroll)
{
    GuiAnimalList* list = OpenList();
    list->SetComparator(&CompareByName);
    for (std::uint32_t id = 1; id <= 12; ++id)
    {
        // Ids 1 to 12 give the letters b to m, so the order by name equals the order by id.
        Animal({.id = id, .name = L"Animal " + std::wstring(1, static_cast<wchar_t>(L'a' + id))});
    }
    list->Rebuild();
    gui::ScrollableContainer* grid = list->GetListContainer();
    // Compares the grid's items with the list's rows, one by one and in order. A failed ASSERT
    // leaves just this lambda, and the trace names the step it was called for.
    const auto expectGridInRowOrder = [&](const char* step)
    {
        SCOPED_TRACE(step);
        std::vector<const gui::Component*> items;
        for (const gui::Component* child : grid->children)
        {
            // The grid's children can include parts that are not rows, such as its scroll bar, and
            // these do not count.
            if (grid->IsItem(child))
            {
                items.push_back(child);
            }
        }
        ASSERT_EQ(items.size(), list->GetEntries().size());
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ(items[i], list->GetEntries()[i]) << i;
            if (i > 0)
            {
                // Strictly greater, so two rows in one cell fail as well.
                EXPECT_GT(items[i]->pixelY, items[i - 1]->pixelY) << i;
            }
        }
    };
    expectGridInRowOrder("first fill");
    ASSERT_NE(grid->verticalBar, nullptr);
    ASSERT_TRUE(grid->verticalBar->enabled) << "twelve rows overflow the six cells";
    grid->SetScrollPosition(0.5f);
    // Where the first row stands at half scroll. Whichever row is first later must stand at the
    // same height if the scroll was kept.
    const std::int32_t scrolledY = list->GetEntries()[0]->pixelY;

    list->Rebuild();
    expectGridInRowOrder("unchanged");
    EXPECT_FLOAT_EQ(grid->GetScrollPosition(), 0.5f);
    EXPECT_EQ(list->GetEntries()[0]->pixelY, scrolledY);

    // The last row's animal is renamed to sort first.
    GuiObjectListEntry* last = list->GetEntries().back();
    *GAMEOBJECTMANAGER()->ObjectOrNull(last->GetObjectId())->WStringAt(OBJECTNAME) = L"Aardvark";
    list->Rebuild();
    EXPECT_EQ(list->GetEntries().front(), last);
    expectGridInRowOrder("reordered");
    EXPECT_FLOAT_EQ(grid->GetScrollPosition(), 0.5f);
    // The renamed animal's row has taken over the first place at the scrolled height, so the
    // reorder moved the row without moving the view.
    EXPECT_EQ(last->pixelY, scrolledY);

    GAMEOBJECTMANAGER()->RemoveObject(last->GetObjectId());
    list->Rebuild();
    EXPECT_EQ(list->GetEntries().size(), 11u);
    expectGridInRowOrder("one gone");
}

TEST_F(GuiObjectListTest, FiltersListOnlyLivingActiveZooAnimalsOfTheirMode)
{
    Animal({.id = 1, .sex = 1});
    Animal({.id = 2, .sex = 0});
    Animal({.id = 3, .sex = 2});
    Animal({.id = 4, .sex = 1, .kind = "lion"});
    Animal({.id = 5, .sex = 0, .active = false});
    Animal({.id = 6, .sex = 1, .environment = true});
    Animal({.id = 7, .sex = 0, .kind = ""});
    // A dead animal (a cadaver) is still active until it is cleared away.
    Animal({.id = 8, .sex = 1});
    // Animal 8 is male, young and dead. If the check for dead actors were missing it would turn up
    // in the unfiltered, male and young cases.
    world.young = {2, 3, 8};
    world.dead = {8};
    GuiAnimalList* list = OpenList();
    list->SetComparator(nullptr);
    // A toggle of -1 means that none is checked. Animals 5, 6 and 8 appear in no case, being
    // inactive, an environment animal and dead.
    const struct
    {
        std::int32_t toggle;
        std::uint32_t focused;
        std::vector<std::uint32_t> ids;
    } cases[] = {
        {-1, 0, {1, 2, 3, 4, 7}},
        {GuiAnimalList::kFilterMale, 0, {1, 4}},
        {GuiAnimalList::kFilterFemale, 0, {2, 7}},
        {GuiAnimalList::kFilterYoung, 0, {2, 3}},
        // Without a focused object, or with one of no kind, every animal.
        {GuiAnimalList::kFilterSameKind, 0, {1, 2, 3, 4, 7}},
        {GuiAnimalList::kFilterSameKind, 7, {1, 2, 3, 4, 7}},
        // Animals of no kind stay with any focused kind.
        {GuiAnimalList::kFilterSameKind, 4, {4, 7}},
    };
    for (const auto& row : cases)
    {
        world.focused = row.focused;
        for (std::int32_t mode = 0; mode < 4; ++mode)
        {
            // Sets the state of the four toggles by hand so that at most one is checked, as
            // OnFilterToggled takes the mode from them.
            list->GetFilterToggle(mode)->SetChecked(mode == row.toggle);
        }
        list->OnFilterToggled();
        list->Rebuild();
        EXPECT_EQ(list->GetFilterMode(), row.toggle < 0 ? GuiAnimalList::kFilterNone : row.toggle) << row.toggle;
        std::vector<std::uint32_t> ids = Ids(list);
        // Rows are reused from one case to the next and kept rows hold their places, so the
        // display order depends on the cases before. Just the set of ids matters here.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, row.ids) << "filter " << row.toggle << " focused " << row.focused;
    }
}

TEST_F(GuiObjectListTest, SortingPutsMissingAndNotANumberLastAndKeepsEqualRowsInOrder)
{
    // NaN compares false with any number, itself included. A plain less-than would make it equal
    // to every value and break the ordering that sorting requires.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Animal({.id = 1, .name = L"b", .satisfaction = 0.5f});
    Animal({.id = 2, .name = L"a", .satisfaction = nan});
    Animal({.id = 3, .satisfaction = 0.2f});
    Animal({.id = 4, .name = L"c"});
    Animal({.id = 5, .name = L"ab", .satisfaction = 0.5f});
    Animal({.id = 6, .satisfaction = 0.9f});
    GuiAnimalList* list = OpenList();
    list->Rebuild();
    // The list starts on satisfaction, ascending.
    EXPECT_TRUE(list->GetSortButton(1)->IsChecked());
    EXPECT_EQ(list->GetComparator(), &CompareBySatisfaction);
    // 0.2, then the two 0.5 rows in the order 1, 5, then 0.9. The NaN of animal 2 and the missing
    // value of animal 4 count as equal and follow in their previous order.
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{3, 1, 5, 6, 2, 4}));
    // Unchecked again: descending, the rows without a value still last.
    list->GetSortButton(1)->SetChecked(false);
    list->OnSortButton(list->GetSortButton(1));
    EXPECT_TRUE(ObjectListSortDescending);
    // The values are reversed to 0.9, 0.5, 0.5, 0.2, but 1 stays before 5: equal rows are not
    // swapped by the direction, and 2 and 4 remain at the end.
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{6, 1, 5, 3, 2, 4}));
    // By name: rows without OBJECTNAME have the empty name, equal, in their previous order.
    list->GetSortButton(0)->SetChecked(true);
    list->OnSortButton(list->GetSortButton(0));
    EXPECT_FALSE(ObjectListSortDescending);
    // The nameless 6 and 3 come first, in the order of the previous result, then "a", "ab", "b"
    // and "c".
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{6, 3, 2, 5, 1, 4}));
    // A direction set by another list is used by the next rebuild of this one.
    ObjectListSortDescending = true;
    list->Rebuild();
    // Here the rows with an empty name go last, since an empty name is an ordinary value and not a
    // missing one. 6 and 3 still keep their order.
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{4, 1, 5, 2, 6, 3}));
    // Anything else than a sort button leaves the rows as they are.
    list->OnSortButton(list->GetSellButton());
    EXPECT_EQ(list->GetComparator(), nullptr);
}

TEST_F(GuiObjectListTest, ComparatorsAreStrictWeakOrdersOverMissingObjectsAndKeys)
{
    GuiAnimalList* list = OpenList();
    list->SetComparator(nullptr);
    GameObjectPtr rich = new GameObject(L"shop", L"shops");
    rich->SetId(100);
    rich->AddInt64("incometotal", 5'000'000'000LL);
    rich->AddInt64("maintenancetotal", 1);
    GameObjectPtr poor = new GameObject(L"shop", L"shops");
    poor->SetId(101);
    poor->AddLong("income", 10);
    poor->AddLong("maintenance", 1);
    // The maintenance hook's answers differ from the values stored in the objects, so the results
    // below show which source was used.
    world.maintenance = {{100, 7}, {101, 3}};
    GAMEOBJECTMANAGER()->AddObject(rich);
    GAMEOBJECTMANAGER()->AddObject(poor);
    // With totals present these alone count: 5,000,000,000 - 1. The hook's 7 is not subtracted,
    // and the result needs more than 32 bits.
    EXPECT_EQ(ObjectListProfit(rich), 4'999'999'999LL);
    // Without totals it is the income less what the hook computes, 10 - 3 = 7. The stored
    // maintenance of 1 would have given 9.
    EXPECT_EQ(ObjectListProfit(poor), 7);

    // Rows built on the stack and not part of the list's entries. The comparators need no more
    // than the id, through which they look the object up.
    GuiAnimalListEntry a(list);
    GuiAnimalListEntry b(list);
    GuiAnimalListEntry gone(list);
    a.SetObjectId(100);
    b.SetObjectId(101);
    // No object has this id, so the row stands for one whose animal has been removed.
    gone.SetObjectId(999);
    const struct
    {
        const char* name;
        ObjectListComparator compare;
        bool descending;
        bool aBeforeB;
        bool bBeforeA;
        // Whether row a has a value for this comparator. If not, it ranks equal to a row without
        // an object and neither comes first. A missing salary reads as 0 and counts as a value; a
        // missing satisfaction or work need does not.
        bool keyed;
    } cases[] = {
        {"profit above 2^31", &CompareByProfit, false, false, true, true},
        {"profit descending", &CompareByProfit, true, true, false, true},
        // The highest maintenance comes first in the ascending direction.
        {"maintenance", &CompareByMaintenance, false, true, false, true},
        {"maintenance descending", &CompareByMaintenance, true, false, true, true},
        {"satisfaction missing on both", &CompareBySatisfaction, false, false, false, false},
        {"salary 0 on both", &CompareBySalary, false, false, false, true},
        {"work need missing", &CompareByWorkNeed, false, false, false, false},
    };
    for (const auto& row : cases)
    {
        // The comparators take the direction from the global, so it is set before each group of
        // calls.
        ObjectListSortDescending = row.descending;
        EXPECT_EQ(row.compare(&a, &b), row.aBeforeB) << row.name;
        EXPECT_EQ(row.compare(&b, &a), row.bBeforeA) << row.name;
        // A row whose object is gone, or no row, sorts after any row with the key, and is never
        // before another such row.
        EXPECT_EQ(row.compare(&a, &gone), row.keyed) << row.name;
        EXPECT_FALSE(row.compare(&gone, &a)) << row.name;
        EXPECT_FALSE(row.compare(&gone, nullptr)) << row.name;
        EXPECT_FALSE(row.compare(nullptr, &gone)) << row.name;
        // An item must not come before itself, or std::sort and its relatives have undefined
        // behaviour.
        EXPECT_FALSE(row.compare(&a, &a)) << row.name;
    }
}

TEST_F(GuiObjectListTest, SelectionFollowsIdsAndOnlyTheNotifiedOneReachesTheWorld)
{
    Animal({.id = 1});
    Animal({.id = 2});
    GuiAnimalList* list = OpenList();
    list->Rebuild();
    // No object is focused, so the rebuild selects nothing and there is nothing to sell.
    EXPECT_FALSE(list->GetSellButton()->enabled);

    list->SelectObject(2, false);
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetSelectedEntry()->GetObjectId(), 2u);
    EXPECT_TRUE(static_cast<GuiAnimalListEntry*>(list->GetSelectedEntry())->GetHighlight()->visible);
    EXPECT_TRUE(list->GetSellButton()->enabled);
    EXPECT_TRUE(list->GetSellAllButton()->enabled);

    // The same id again changes nothing; an unknown id leaves no selection; 0 only drops it.
    GuiObjectListEntry* selected = list->GetSelectedEntry();
    list->SelectObject(2, true);
    EXPECT_EQ(list->GetSelectedEntry(), selected);
    list->SelectObject(77, false);
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    // The row that lost the selection must also lose its highlight, or two rows could look
    // selected later.
    EXPECT_FALSE(static_cast<GuiAnimalListEntry*>(selected)->GetHighlight()->visible);
    EXPECT_FALSE(list->GetSellButton()->enabled);
    // Selects a row first, so that the following 0 has a selection to drop.
    list->SelectObject(1, false);
    list->SelectObject(0, false);
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);

    // A rebuild selects the focused object's row quietly.
    world.focused = 1;
    list->Rebuild();
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetSelectedEntry()->GetObjectId(), 1u);
}

TEST_F(GuiObjectListTest, RowValuesShowSexSatisfactionAndSalePrice)
{
    // 0.857 is 85.7 per cent and is rounded to 86, not cut to 85.
    Animal({.id = 1, .name = L"Zed", .sex = 1, .satisfaction = 0.857f});
    // No satisfaction key: the row shows 100%. Its negative sale price is shown as it is.
    Animal({.id = 2, .sex = 0});
    Animal({.id = 3, .sex = 2, .satisfaction = 1.0f});
    // Out of all measure: still a whole number, capped.
    Animal({.id = 4, .satisfaction = 1.0e30f});
    world.sellValues = {{1, 1250}, {2, -5}};
    GuiAnimalList* list = OpenList();
    list->SetComparator(nullptr);
    list->Rebuild();
    ASSERT_EQ(list->GetEntries().size(), 4u);
    const struct
    {
        bool male;
        bool female;
        const wchar_t* satisfaction;
        const wchar_t* price;
    } expected[] = {{true, false, L"86%", L"1250"},
                    {false, true, L"100%", L"-5"},
                    {false, false, L"100%", L"0"},
                    {false, false, L"1000000000000000%", L"0"}};
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const auto* row = static_cast<const GuiAnimalListEntry*>(list->GetEntries()[i]);
        EXPECT_EQ(row->GetMalePicture()->visible, expected[i].male) << i;
        EXPECT_EQ(row->GetFemalePicture()->visible, expected[i].female) << i;
        // The narrow test layout wraps a long value.
        std::wstring satisfaction = row->GetSatisfactionText()->text;
        // Takes the line breaks out again, so that the digits can be compared whatever the width
        // of the text field.
        std::erase(satisfaction, L'\n');
        EXPECT_EQ(satisfaction, expected[i].satisfaction) << i;
        EXPECT_EQ(row->GetSalePriceText()->text, expected[i].price) << i;
    }
    EXPECT_EQ(list->GetEntries()[0]->GetNameText()->text, L"Zed");
}

TEST_F(GuiObjectListTest, RowIconsTakeTheObjectsIconThenTheListedTextureThenTheLayoutsIcon)
{
    // Icons exist for "spots" and "zebra". There is none for "okapi" or "stripes", which forces
    // the fallbacks in the cases below.
    AddPicture("cast/menu/icon/animals/spots.tga");
    AddPicture("cast/menu/icon/animals/zebra.tga");
    // Runs after the two pictures have been added, so that it finds them.
    ASSERT_TRUE(GuiLoadGameIcons());
    const struct
    {
        std::uint32_t id;
        const wchar_t* name;
        std::optional<std::int32_t> textureIndex;
        const wchar_t* icon;
    } cases[] = {
        // The object's own icon comes before its texture's.
        {1, L"zebra", 1, L"zebra"},
        {2, L"okapi", 1, L"spots"},
        // No icon file for the listed texture, an index outside the list or none: the layout's.
        {3, L"okapi", 0, L"cell"},
        {4, L"okapi", 2, L"cell"},
        {5, L"okapi", -1, L"cell"},
        {6, L"okapi", std::nullopt, L"cell"},
    };
    for (const auto& row : cases)
    {
        // The object's name is what its own icon is looked up by, so the cases vary it between
        // "zebra" and "okapi".
        GameObjectPtr object = new GameObject(row.name, L"animals");
        object->SetId(row.id);
        object->AddBool("animal", true);
        object->AddBool("active", true);
        // Two entries, so 0 and 1 are valid indices and 2 is the first one past the end.
        object->AddStringList("texturelist", {"stripes", "spots"});
        if (row.textureIndex)
        {
            object->AddLong("textureindex", *row.textureIndex);
        }
        ASSERT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
    }
    GuiAnimalList* list = OpenList();
    list->SetComparator(nullptr);
    list->Rebuild();
    ASSERT_EQ(list->GetEntries().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const std::wstring texture = TextureOf(list->GetEntries()[i]->GetIcon());
        // Looks for the icon's name inside the texture's, which may carry a folder and an
        // extension.
        EXPECT_NE(texture.find(cases[i].icon), std::wstring::npos) << cases[i].id << ": " << texture;
    }
}

TEST_F(GuiObjectListTest, SellingTheSelectedAnimalSelectsTheFirstRowOrDisablesTheButtons)
{
    Animal({.id = 1});
    Animal({.id = 2});
    GuiAnimalList* list = OpenList();
    list->SetComparator(nullptr);
    list->Rebuild();
    list->SelectObject(2, false);
    // Animal 2 is sold and its row goes; the selection moves to the first remaining row, animal 1,
    // so the next OnSell needs no new selection.
    list->OnSell();
    EXPECT_EQ(world.sold, (std::vector<std::uint32_t>{2}));
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetSelectedEntry()->GetObjectId(), 1u);
    list->OnSell();
    EXPECT_EQ(world.sold, (std::vector<std::uint32_t>{2, 1}));
    EXPECT_TRUE(list->GetEntries().empty());
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    EXPECT_FALSE(list->GetSellButton()->enabled);
    EXPECT_FALSE(list->GetSellAllButton()->enabled);
    // Selling a single animal asks no question.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GuiObjectListTest, SellingAllOfAKindTakesOnlyListedAnimalsAndAsksFirst)
{
    Animal({.id = 1, .sex = 1});
    Animal({.id = 2, .sex = 0});
    Animal({.id = 3, .sex = 1});
    Animal({.id = 4, .sex = 1, .kind = "lion"});
    GuiAnimalList* list = OpenList();
    list->GetFilterToggle(GuiAnimalList::kFilterMale)->SetChecked(true);
    list->OnFilterToggled();
    // The male filter leaves 1, 3 and 4. OnFilterToggled rebuilds by itself, so no Rebuild call is
    // needed before this.
    ASSERT_EQ(list->GetEntries().size(), 3u);

    // No answer but the first goes on.
    list->SelectObject(1, false);
    answer = 4;
    list->OnSellAllSelected();
    EXPECT_TRUE(world.sold.empty());
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"captionsellallanimals"}));

    answer = 3;
    list->SelectObject(1, false);
    list->OnSellAllSelected();
    // The order in which the animals of one kind are sold does not matter here.
    std::sort(world.sold.begin(), world.sold.end());
    // The female zebra is not listed and stays; the lion is of another kind.
    EXPECT_EQ(world.sold, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{4}));
    // Unlike the sale of a single animal, this leaves nothing selected although the lion's row
    // remains, so the sell button goes off.
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    EXPECT_FALSE(list->GetSellButton()->enabled);
}

TEST_F(GuiObjectListTest, WithoutDisposalSellingOnlyInforms)
{
    Animal({.id = 1});
    GuiAnimalList* list = OpenList();
    list->Rebuild();
    list->SelectObject(1, false);
    // Switched off after the row was selected, so both handlers have an animal to sell and
    // disposal is what stops them.
    world.disposal = false;
    list->OnSell();
    list->OnSellAllSelected();
    EXPECT_TRUE(world.sold.empty());
    // One box for each of the two handlers, and the question about selling a whole kind is not
    // asked.
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"captionldisposaldisabled", L"captionldisposaldisabled"}));
    EXPECT_EQ(list->GetEntries().size(), 1u);
}
} // namespace
