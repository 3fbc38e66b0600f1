// The help sheet over its bundled layout and texts: binding the tab columns (and the two bad
// shapes), rows and clearing, showing with and without a focused animal or plant, the exclusive
// set, and the animal and plant pages as a table of objects and the rows they give.
#include "game/screens/GuiHelpMenu.h"
#include "ScreenTest.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/ScreensHooks.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The id the installed focus hook reports, where 0 stands for nothing focused. The hook reads it
// on every call, so a test can move the focus after SetUp by assigning to it.
std::uint32_t g_focused = 0;

using HelpRows = std::vector<std::pair<std::wstring, std::wstring>>;

// Runs the real help menu over its bundled layout and English texts, with the focus replaced by
// g_focused. Tests either set the focus and call Show or Refresh, or hand an object straight to
// ShowObject, then read the sheet back through Rows.
class GuiHelpMenuTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_focused = 0;
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        // Layout and texts have to be in place before Init below, which binds the tab columns from
        // them.
        WriteBundledLayout("help");
        LoadBundledEnglish();
        ScreensHooks hooks;
        // The lambda captures nothing and reaches the focus through the namespace variable.
        hooks.getFocusedObjectId = [] { return g_focused; };
        ScreensHooks::Install(hooks);
        help = GUIHELPMENU();
        ASSERT_TRUE(help->Init(false));
    }
    void TearDown() override
    {
        // The screens go before the hooks and the object manager, and the need and animation
        // tables are released last, in the reverse order of their setup.
        DeleteSingleton<GuiHelpMenu>();
        DeleteSingleton<GuiFrontMenu>();
        DeleteSingleton<ObjectSubordinator>();
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        ScreenTest::TearDown();
    }

    // Makes an object with a fixed id and registers it, so it can be found by id as well as
    // through the returned pointer. The flag "animal", "plant" or "blossom" decides how the help
    // sheet treats it; a null flag gives an object that is none of these.
    static GameObjectPtr Object(std::uint32_t id, const char* flag)
    {
        GameObjectPtr object = new GameObject(L"beast", L"animals");
        object->SetId(id);
        if (flag)
        {
            object->AddBool(flag, true);
        }
        // EXPECT and not ASSERT, since ASSERT_TRUE returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
        return object;
    }
    // The visible rows of a table, caption and value.
    HelpRows Rows(std::int32_t table) const
    {
        HelpRows rows;
        const GuiHelpTable& t = help->GetTable(table);
        for (std::size_t i = 0; i < t.captions.size(); ++i)
        {
            // A hidden caption drops the whole row, so an unused or cleared line does not show up
            // in the result.
            if (t.captions[i] && t.captions[i]->visible)
            {
                // The value column may be shorter than the caption column, so the index is checked
                // first. A missing or hidden value is reported as an empty string, which still
                // differs from a missing row.
                const gui::Text* value = i < t.values.size() ? t.values[i] : nullptr;
                rows.emplace_back(t.captions[i]->text, value && value->visible ? value->text : L"");
            }
        }
        return rows;
    }
    // A text of the layout given the block shape a "_Vector" row would.
    gui::Text* Block(const std::wstring& name, std::int32_t columns, std::int32_t rows)
    {
        // The help menu is the parent because BindTable looks its columns up there by name.
        auto* text = new gui::Text(help);
        text->SetName(name);
        text->vectorSizeX = columns;
        text->vectorSizeY = rows;
        return text;
    }
    // Either flag counts, so a screen that is still on its way to being shown is already open.
    static bool Open(const gui::Container* screen) { return screen->showing || screen->shown; }
    // The unit follows the number directly.
    static std::wstring Celsius()
    {
        // This leaves the folder "global" selected in the shared language object. The help sheet
        // must therefore select its own folder whenever it looks up texts.
        LANGUAGE()->SelectFolder(L"global");
        return LANGUAGE()->GetText(L"Celsius").textual;
    }

    GuiHelpMenu* help = nullptr;
};
} // namespace

TEST_F(GuiHelpMenuTest, TheBundledTabsBindAndRowsFillThemUntilFull)
{
    for (std::int32_t tab = 0; tab < GuiHelpMenu::kTabCount; ++tab)
    {
        EXPECT_TRUE(help->GetTable(tab).bound) << tab;
        EXPECT_NE(help->GetTabCaption(tab), nullptr) << tab;
        // Holds for the bundled layout only; a table may also be bound with fewer values than
        // captions, as the next test shows.
        EXPECT_EQ(help->GetTable(tab).captions.size(), help->GetTable(tab).values.size()) << tab;
    }
    for (std::int32_t i = 0; i < GuiHelpMenu::kPictureCount; ++i)
    {
        ASSERT_NE(help->GetPagePicture(i), nullptr) << i;
        EXPECT_FALSE(help->GetPagePicture(i)->visible) << i;
    }
    // The length is taken from the layout and not written as a number, so the test still fills the
    // table exactly when the layout gains or loses rows.
    const std::size_t length = help->GetTable(0).captions.size();
    for (std::size_t i = 0; i < length; ++i)
    {
        EXPECT_TRUE(help->AddRow(0, L"c" + std::to_wstring(i), L"v"));
    }
    EXPECT_FALSE(help->AddRow(0, L"dropped", L"v"));
    // The second refusal checks that a full table stays full, and that a refused row neither wraps
    // round nor overwrites an earlier one.
    EXPECT_FALSE(help->AddRow(0, L"dropped too", L"v"));
    EXPECT_EQ(Rows(0).size(), length);
    EXPECT_FALSE(help->AddRow(7, L"no such table", L"v"));
    help->ClearTables();
    EXPECT_TRUE(Rows(0).empty());
    EXPECT_TRUE(help->AddRow(0, L"again", L"v"));
    // After clearing, filling starts at the top again: one row is added and exactly one is
    // visible.
    EXPECT_EQ(Rows(0), (HelpRows{{L"again", L"v"}}));
}

TEST_F(GuiHelpMenuTest, ColumnsOfTheWrongShapeLeaveTheTableUnbound)
{
    // BindTable is given the part of the name before "_0_", and the rest is column and row. The
    // three "tallcaption" texts thus form one column of three rows, the two "short" ones a column
    // of two.
    Block(L"wide_0_0", 2, 3);
    Block(L"flat_0_0", 0, 0);
    // Zero columns are accepted as long as there are rows: 0 by 3 binds, while 0 by 0 above is
    // refused.
    Block(L"tall_0_0", 0, 3);
    for (int row = 0; row < 3; ++row)
    {
        Block(L"tallcaption_0_" + std::to_wstring(row), 1, 3);
    }
    Block(L"short_0_0", 1, 2);
    Block(L"short_0_1", 1, 2);
    const struct
    {
        const wchar_t* values;
        const wchar_t* captions;
        bool bound;
        // The line must match the console letter for letter, "colum" included. Null means that the
        // case expects no particular line and checks only the result of binding.
        const wchar_t* line;
    } cases[] = {
        {L"wide", L"tallcaption", false, L"only vectors with 1 colum are allowed here!"},
        {L"flat", L"tallcaption", false, L"dim in both directions smaller than 1"},
        {L"tallcaption", L"wide", false, L"only vectors with 1 colum are allowed here!"},
        {L"missing", L"tallcaption", false, nullptr},
        {L"", L"tallcaption", false, nullptr},
        {L"tall", L"tallcaption", true, nullptr},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so a line written by an earlier case cannot be counted again.
        console.clear();
        GuiHelpTable table;
        EXPECT_EQ(help->BindTable(table, c.values, c.captions), c.bound) << c.values << " " << c.captions;
        EXPECT_EQ(table.bound, c.bound) << c.values;
        std::size_t lines = 0;
        for (const std::wstring& line : console)
        {
            lines += c.line && line.find(c.line) != std::wstring::npos ? 1 : 0;
        }
        // The refusal has to be reported exactly once. For a null line the count stays 0 whatever
        // was written.
        EXPECT_EQ(lines, c.line ? 1u : 0u) << c.values << " " << c.captions;
    }

    // A value column shorter than its captions: the later rows show their caption only.
    GuiHelpTable& table = help->GetTable(1);
    // Bound into the menu's own table 1, since AddRow addresses tables by index and could not
    // reach a local one.
    ASSERT_TRUE(help->BindTable(table, L"short", L"tallcaption"));
    EXPECT_TRUE(help->AddRow(1, L"one", L"1"));
    EXPECT_TRUE(help->AddRow(1, L"two", L"2"));
    EXPECT_TRUE(help->AddRow(1, L"three", L"3"));
    // The captions set the capacity: with three captions and two values the third row is still
    // accepted, and only the fourth is refused.
    EXPECT_FALSE(help->AddRow(1, L"four", L"4"));
    EXPECT_EQ(Rows(1), (HelpRows{{L"one", L"1"}, {L"two", L"2"}, {L"three", L""}}));

    GuiHelpTable unbound;
    // A default-made table is unbound and has no columns, so overwriting a bound one with it is
    // enough to make AddRow refuse.
    help->GetTable(2) = unbound;
    EXPECT_FALSE(help->AddRow(2, L"unbound", L"v"));
}

TEST_F(GuiHelpMenuTest, ShowingFollowsTheFocusedObjectAndHidesTheOtherExclusiveScreens)
{
    auto* other = new GuiAppContainer(nullptr, L"other", gui::GuiTypeContainer);
    // A header without rows is a valid layout with no controls, which is all this second screen
    // needs for Init to succeed.
    WriteTable("menu/other.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n");
    ASSERT_TRUE(other->Init(false));
    GUIFRONTMENU()->RegisterExclusiveScreen(other);
    other->Show();
    // The test registers only the other screen, so the help menu must have registered itself by
    // now.
    EXPECT_TRUE(GUIFRONTMENU()->IsExclusiveScreen(help));

    // Nothing focused: shown, every row hidden.
    help->AddRow(0, L"stale", L"row");
    help->Show();
    EXPECT_TRUE(Open(help));
    // Both screens are in the exclusive set, so showing the help has to close the one that was
    // open.
    EXPECT_FALSE(Open(other));
    for (std::int32_t tab = 0; tab < GuiHelpMenu::kTabCount; ++tab)
    {
        EXPECT_TRUE(Rows(tab).empty()) << tab;
    }

    // An animal fills the sheet; a building hides it at once.
    g_focused = Object(1, "animal")->GetId();
    help->Refresh();
    EXPECT_TRUE(Open(help));
    EXPECT_FALSE(Rows(GuiHelpMenu::kSocialTable).empty());
    // An object with neither the "animal" nor the "plant" flag has no page, so the sheet closes
    // instead of showing empty tables.
    g_focused = Object(2, nullptr)->GetId();
    help->Refresh();
    EXPECT_FALSE(Open(help));
    // An empty pointer must be accepted; no state is checked afterwards.
    help->ShowObject(GameObjectPtr());
    delete other;
}

TEST_F(GuiHelpMenuTest, AnimalPagesAsATable)
{
    const std::wstring yes = L"Yes";
    const struct
    {
        const char* name;
        // Adds the case's values to a fresh animal. What is not given stays unset, so each case
        // also shows how missing values are treated.
        std::function<void(GameObject&)> give;
        std::int32_t table;
        // The complete visible contents of the one table named, in order; the other tables of the
        // sheet are not compared.
        HelpRows rows;
    } cases[] = {
        {"nothing: sympathy", [](GameObject&) {}, GuiHelpMenu::kSocialTable, {{L"Likes people", L"No"}}},
        {"nothing: plants", [](GameObject&) {}, GuiHelpMenu::kEnvironmentTable, {{L"Plants in the enclosure", L"No"}}},
        {"nothing: rest", [](GameObject&) {}, GuiHelpMenu::kGeneralTable, {{L"Rests", L"none"}}},
        {"herd without its maximum",
         [](GameObject& o) { o.AddLong("minherdsize", 3); },
         GuiHelpMenu::kSocialTable,
         {{L"Likes people", L"No"}}},
        {"herd of up to eight",
         [](GameObject& o)
         {
             // A missing minimum counts as 1, giving "1 to 8", whereas the case above with only a
             // minimum gives no herd row at all. Any sympathy above zero, here 0.1, reads "Yes".
             o.AddLong("maxherdsize", 8);
             o.AddFloat("needsympathy", 0.1f);
         },
         GuiHelpMenu::kSocialTable,
         {{L"Herd size", L"1 to 8"}, {L"Likes people", L"Yes"}}},
        {"births, gestation and lactation",
         [](GameObject& o)
         {
             // Equal bounds collapse to one number, so 2 and 2 give "2". The two durations treat
             // zero differently: gestation 0 leaves its row out, lactation 0 is shown as "0
             // months". The age has no singular form, hence "1 years".
             o.AddLong("agepubescence", 1);
             o.AddLong("minbirth", 2);
             o.AddLong("maxbirth", 2);
             o.AddLong("durationgestation", 0);
             o.AddLong("durationlactation", 0);
         },
         GuiHelpMenu::kSocialTable,
         {{L"Grown up at", L"1 years"},
          {L"Young per birth", L"2"},
          {L"Suckling", L"0 months"},
          {L"Likes people", L"No"}}},
        {"a range of births, one month",
         [](GameObject& o)
         {
             o.AddLong("minbirth", 1);
             o.AddLong("maxbirth", 3);
             // Gestation does have a singular: 1 gives "1 month".
             o.AddLong("durationgestation", 1);
         },
         GuiHelpMenu::kSocialTable,
         {{L"Young per birth", L"1 to 3"}, {L"Gestation", L"1 month"}, {L"Likes people", L"No"}}},
        {"movement hours",
         [](GameObject& o)
         {
             // Exactly 1 takes the singular "hour", while 1.5 keeps its fraction and takes the
             // plural.
             o.AddFloat("needjump", 1.0f);
             o.AddFloat("needswim", 1.5f);
             o.AddFloat("needrun", 2.0f); // run is no flagged need
         },
         GuiHelpMenu::kMovementTable,
         {{L"Jumping", L"1 hour"}, {L"Swimming", L"1.5 hours"}}},
        {"food: litres for water and milk",
         [](GameObject& o)
         {
             o.AddFloat("usewater", 12.0f);
             o.AddFloat("useflesh", 7.5f);
             // Fish has a need but no "usefish" amount, so its caption appears with an empty
             // value. The foods with an amount show it, water and milk in litres and meat in
             // kilograms.
             o.AddFloat("needfish", 0.1f);
             o.AddFloat("usemilk", 2.0f);
         },
         GuiHelpMenu::kFoodTable,
         {{L"Water", L"12 litres"}, {L"Meat", L"7.5 kg"}, {L"Fish", L""}, {L"Milk", L"2 litres"}}},
        {"only the highest temperature",
         [](GameObject& o) { o.AddFloat("maxtemperature", 25.0f); },
         GuiHelpMenu::kEnvironmentTable,
         {{L"Plants in the enclosure", L"No"}, {L"Temperature", L"-30 to 25" + Celsius()}}},
        {"ground, plants and swimming",
         [](GameObject& o)
         {
             // The share is cut off and not rounded: 0.257 is 25.7 percent and shows as "25 %".
             // With only the upper ground hardness given, the lower end becomes 0, just as the
             // missing lowest temperature above became -30.
             o.AddFloat("minplants", 0.257f);
             o.AddLong("maxgroundhardness", 60);
             o.AddBool("waternavigator", true);
             o.AddFloat("swimdepth", 120.0f);
         },
         GuiHelpMenu::kEnvironmentTable,
         {{L"Plants in the enclosure", L"25 %"},
          {L"Ground hardness", L"0 to 60"},
          {L"Swimming depth", L"120 centimetres"}}},
        {"general",
         [](GameObject& o)
         {
             // An "offer" amount of an animal lands on the general page, unlike the "use" amounts
             // on the food page. The strength is a fraction, so 0.5 becomes "50 %".
             o.AddFloat("offerflesh", 40.0f);
             o.AddLong("agedead", 1);
             o.AddFloat("strength", 0.5f);
             o.AddString("relaxtype", "lie");
         },
         GuiHelpMenu::kGeneralTable,
         {{L"Meat", L"40 kg"}, {L"Life span", L"1 Year"}, {L"Strength", L"50 %"}, {L"Rests", L"lying down"}}},
    };
    // Counted up before use, so the first animal gets 101. Animals of earlier cases are still
    // registered, so every case needs an id of its own.
    std::uint32_t id = 100;
    for (const auto& c : cases)
    {
        GameObjectPtr animal = Object(++id, "animal");
        c.give(*animal);
        help->ShowObject(animal);
        // One menu serves all the cases, so this exact comparison also fails if ShowObject leaves
        // rows of the previous animal behind.
        EXPECT_EQ(Rows(c.table), c.rows) << c.name;
        EXPECT_TRUE(help->GetPagePicture(4)->visible) << c.name;  // environment
        EXPECT_FALSE(help->GetPagePicture(5)->visible) << c.name; // plant_general
        EXPECT_EQ(help->GetTabCaption(1)->text, L"Food") << c.name;
    }
}

TEST_F(GuiHelpMenuTest, TheFoodLoopStopsAtTheFirstRefusedRow)
{
    GameObjectPtr animal = Object(1, "animal");
    const char* foods[] = {"water", "soilage", "fruit", "vegetable", "grain", "flesh", "fish", "seafood", "mineral"};
    for (const char* food : foods)
    {
        // All nine foods get an amount, so each of them would give a row if there were room.
        animal->AddFloat((std::string("use") + food).c_str(), 1.0f);
    }
    help->ShowObject(animal);
    // The sizes can agree only if the table is completely filled, so the bundled food table must
    // hold nine rows or fewer.
    EXPECT_EQ(Rows(GuiHelpMenu::kFoodTable).size(), help->GetTable(GuiHelpMenu::kFoodTable).captions.size());
    // The overflow drops the last foods and keeps the first, so water stays on top.
    EXPECT_EQ(Rows(GuiHelpMenu::kFoodTable).front().first, L"Water");
}

TEST_F(GuiHelpMenuTest, PlantPagesAndTheFirstBlossom)
{
    GameObjectPtr plant = Object(1, "plant");
    plant->AddFloat("offerfruit", 3.0f);
    plant->AddFloat("needwater", 2.0f);
    plant->AddFloat("minfeedheight", 40.0f);
    plant->AddFloat("mintemperature", 4.0f);
    // Only the lower bounds are set for ground hardness and temperature. The missing upper ends
    // are filled in as 100 and 50, giving "10 to 100" and "4 to 50".
    plant->AddLong("mingroundhardness", 10);
    // The first blossom below the plant has no duration: no row, though a later one has one.
    GameObjectPtr leaf = Object(2, nullptr);
    GameObjectPtr early = Object(3, "blossom");
    GameObjectPtr late = Object(4, "blossom");
    late->AddLong("durationgestation", 2);
    for (const GameObjectPtr& member : {plant, leaf, early, late})
    {
        // The family fields are set on every member before Attach links them. The plant gets no
        // "parentnodename", as it is the root.
        member->AddULong("parentid", 0);
        member->AddULongList("childidlist", {});
        if (member != plant)
        {
            member->AddString("parentnodename", "");
        }
    }
    // Attached in the order leaf, early, late. The leaf carries no "blossom" flag, so the first
    // blossom is the second child and the search must pass over the leaf.
    for (const std::uint32_t child : {2u, 3u, 4u})
    {
        ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(1, child));
    }
    help->ShowObject(plant);
    EXPECT_EQ(Rows(GuiHelpMenu::kOfferTable), (HelpRows{{L"Fruit", L"3 kg"}}));
    EXPECT_EQ(Rows(GuiHelpMenu::kGeneralTable), (HelpRows{{L"Water", L"2 litres/day"}, {L"Feeding height", L"40 cm"}}));
    EXPECT_EQ(Rows(GuiHelpMenu::kConditionTable),
              (HelpRows{{L"Ground hardness", L"10 to 100"}, {L"Temperature", L"4 to 50" + Celsius()}}));
    EXPECT_TRUE(help->GetPagePicture(5)->visible);
    EXPECT_FALSE(help->GetPagePicture(4)->visible);
    // Tab 1 is the one captioned "Food" for animals; a plant has no such page, so the caption is
    // hidden.
    EXPECT_FALSE(help->GetTabCaption(1)->visible);
    EXPECT_EQ(help->GetTabCaption(3)->text, L"Offers");

    // Now the first blossom has a duration, and the row shows its 1 month and not the 2 of the
    // later blossom.
    early->AddLong("durationgestation", 1);
    help->ShowObject(plant);
    EXPECT_EQ(Rows(GuiHelpMenu::kGeneralTable).back(),
              (std::pair<std::wstring, std::wstring>{L"Blossom lasts", L"1 month"}));
}
