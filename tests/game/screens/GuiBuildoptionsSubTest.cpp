// The build option detail panel on its bundled layout: what its layout must hold, the name,
// costs and background of the details, the template objects it reads them from, and how it
// shares the mouse with the grid.
#include "EventPointer.h"
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiSpriteTransformPool.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBuildItem.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiBuildoptionsDataProvider.h"
#include "game/screens/GuiBuildoptionsSub.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The templates the panel asked for, each kept here too so that a test sees whether the panel
// still holds its own reference.
std::vector<GameObjectPtr> g_templates;

// Every test runs on a small game written to a temporary folder: data files, a text table, the
// panel's layout and hooks in place of the program's template maker and way tool. Tests reach the
// panel through its singleton, so the layout must be on disk before Init. Object data, texts and
// hooks stand ready once SetUp returns; the layout does not, and each test that needs the panel
// writes it through WriteLayout or OpenPanel.
class GuiBuildoptionsSubTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_templates.clear();
        // Gives each key used in the object files below its value type, with the list of
        // attachments as a string vector. A key added to one of those files needs its entry here
        // too.
        temp.Write("init/datatypes.ini", "staff = bool\nsalary = long\nprice = long\nmaintenance = long\n"
                                         "sex = short\nkind = string\nbuildtool = string\n"
                                         "buildindex = ulong\nattractiveness = float\n"
                                         "offerdrink = float\nofferwater = float\n"
                                         "plant = bool\nofferflesh = float\nofferfish = float\n"
                                         "mintemperature = float\n"
                                         "defaultattachmentlist = string_vector\n");
        // Seven benches listed out of their build order; the fourth has no attractiveness.
        const int order[] = {5, 1, 7, 3, 2, 6, 4};
        // The price 100 + i tells the benches apart in the cost text: bench4 costs 104. Sorted by
        // buildindex they come out as bench1, 4, 3, 6, 0, 5, 2, the order that
        // VariantsFillTheGridByBuildIndex expects.
        for (int i = 0; i < 7; ++i)
        {
            temp.Write("init/bench/bench" + std::to_string(i) + ".ini",
                       "price = " + std::to_string(100 + i) + "\nbuildindex = " + std::to_string(order[i]) +
                           (i == 3 ? std::string("\n") : std::string("\nattractiveness = 2\n")));
        }
        temp.Write("init/terrain/grass.ini", "price = 1\n");
        temp.Write("init/item/cup.ini", "offerdrink = 0.25\n");
        // Four offers and the plant's own record make a first group of five, one more than a line
        // of four cells holds. The lowest temperature forms a second group, so this one object
        // exercises both the wrap and the group break.
        temp.Write("init/plant/fern.ini", "plant = 1\nofferwater = 1\nofferdrink = 1\nofferflesh = 1\n"
                                          "offerfish = 1\nmintemperature = 4\n");
        // Drink adds up over the attachments: 0.5 of its own and 0.25 from the cup give the 0.75
        // that the panel tests look for. The other two attachments name an object and a folder
        // that are not written here.
        temp.Write("init/shop/kiosk.ini", "offerdrink = 0.5\nofferwater = 2\n"
                                          "defaultattachmentlist = item\\cup, item\\ghost, nowhere\\cup\n");
        temp.Write("init/terrain/sand.ini", "price = 1\n");
        // Salary and price differ so that the cost text shows which one was taken. The trainee
        // below has a price but no salary and must show no costs at all.
        temp.Write("init/staff/keeper.ini", "staff = 1\nkind = keeper\nsalary = 900\nprice = 50\n");
        temp.Write("init/staff/trainee.ini", "staff = 1\nkind = trainee\nprice = 50\n");
        temp.Write("init/staff/nobody.ini", "staff = 1\n");
        temp.Write("init/animal/lioness.ini", "price = 4000\nmaintenance = 12\nsex = 0\n");
        temp.Write("init/animal/lion.ini", "price = 4000\nsex = 1\n");
        // Carries the staff flag inside the animal folder and a sex that is neither 0 nor 1, with
        // no kind, price or salary, so nothing but the caption is left to show.
        temp.Write("init/animal/odd.ini", "sex = 2\nstaff = 1\n");
        temp.Write("init/decoration/stone.ini", "price = 30\n");
        // Gravel and cobble have the same price and tool and differ just in what the cell cost
        // hook answers. The fence's other tool makes the plain price of 70 count.
        temp.Write("init/path/gravel.ini", "price = 70\nbuildtool = waytool\n");
        temp.Write("init/path/cobble.ini", "price = 70\nbuildtool = waytool\n");
        temp.Write("init/path/fence.ini", "price = 70\nbuildtool = fencetool\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // A failed ASSERT leaves SetUp at once; GoogleTest then skips the test body but still runs
        // TearDown, which therefore has to cope with a half-finished setup.
        ASSERT_TRUE(store->Init());
        // The gaps in this table matter. A need such as flesh has no text, and its row falls back
        // to its own name; the lioness has none either, and her name stays empty.
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\n"
                                       L"lion\tanimal\tLion\n"
                                       L"keeper\tstaff\tKeeper\n"
                                       L"to\tglobal\tto\n"
                                       L"min\tglobal\tfrom\n"
                                       L"max\tglobal\tup to\n"
                                       L"celsius\tglobal\t°C\n"
                                       L"kg\tglobal\tkg\n"
                                       L"liter\tglobal\tl\n"
                                       L"water\tneed\tWater\n"
                                       L"drink\tneed\tDrinking\n"
                                       L"grass\tterrain\tGrass\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));

        // The need tables are filled before a test builds any rows, and TearDown releases them
        // again.
        NeedCodes::InitializeTables();
        ScreensHooks hooks;
        // Stands in for the program's way of making templates. The object is built directly from
        // name and folder, and the copy in g_templates adds one reference, so a count of 1 later
        // means that the panel has let go.
        hooks.createTemplateObject = [](const std::wstring& name, const std::wstring& folder)
        {
            GameObjectPtr object(new GameObject(name, folder));
            g_templates.push_back(object);
            return object;
        };
        // A cost of 3 is known for gravel alone. Cobble gets 0, which must be shown as "0" and not
        // hide the cost text.
        hooks.buildToolCellCost = [](const std::wstring& type) { return type == L"gravel" ? 3 : 0; };
        ScreensHooks::Install(hooks);
    }
    void TearDown() override
    {
        // Drops the last references to the templates while the object manager, the hooks and the
        // need tables are still in place. After that the setup is undone roughly backwards, with
        // the base class last.
        g_templates.clear();
        GAMEOBJECTMANAGER()->Clear();
        ScreensHooks::Reset();
        NeedCodes::ReleaseTables();
        ScreenTest::TearDown();
    }

    // The bundled layout with its rows changed: each pair replaces the row beginning with its
    // first text ("Type|Name|") by its second (nothing: the row goes).
    void WriteLayout(const std::vector<std::pair<std::string, std::string>>& changes = {})
    {
        // The bundled layout goes in first; the table with the changed rows is then built from the
        // same bundled text and written as menu/buildoptionssub.txt. Without changes the table
        // keeps all its rows.
        WriteBundledLayout("buildoptionssub");
        std::istringstream lines(BundledMenuTable("buildoptionssub"));
        std::string table;
        std::string line;
        while (std::getline(lines, line))
        {
            // Searching from position 0 makes rfind a test for a prefix. The closing bar in the
            // key matters: "Picture_Vector|indication|" leaves the "indicationback" row alone. The
            // first matching change wins, and a change that matches no row has no effect, so a
            // mistyped key leaves the layout as it was.
            const auto change = std::find_if(changes.begin(), changes.end(),
                                             [&line](const auto& entry) { return line.rfind(entry.first, 0) == 0; });
            if (change == changes.end())
            {
                table += line + "\n";
            }
            else if (!change->second.empty())
            {
                table += change->second + "\n";
            }
        }
        WriteTable("menu/buildoptionssub.txt", table);
    }

    // Init is checked with EXPECT because a function that returns a value cannot use ASSERT. A
    // caller that depends on a loaded panel checks that itself.
    GuiBuildoptionsSub* OpenPanel()
    {
        WriteLayout();
        GuiBuildoptionsSub* panel = GUIBUILDOPTIONSSUB();
        EXPECT_TRUE(panel->Init(false));
        return panel;
    }

    // Fills the caller's item and returns the same object, so that &Item(...) is the address of
    // the caller's variable and not of a temporary. The panel hands this very pointer back from
    // GetShownItem, so the item has to live as long as the panel works with it. Other fields, such
    // as hasVariants, keep their values.
    static GuiBuildItem& Item(GuiBuildItem& item, const wchar_t* folder, const wchar_t* name)
    {
        item.folder = folder;
        item.objectName = name;
        return item;
    }
};

// A part that does not exist counts as hidden. Just the part's own flag is read, so a visible part
// inside a hidden parent still counts as shown.
bool Shown(const gui::Component* part)
{
    return part && part->visible;
}

// Counts the parts at every depth without the container itself: two children, one of them holding
// three more, give 2 + 3 = 5. A part added deep inside the panel is thus noticed as well as one
// added directly to it.
std::size_t CountDescendants(const gui::Container& container)
{
    std::size_t count = container.children.size();
    for (const gui::Component* child : container.children)
    {
        if (const auto* inner = dynamic_cast<const gui::Container*>(child))
        {
            count += CountDescendants(*inner);
        }
    }
    return count;
}
} // namespace

TEST_F(GuiBuildoptionsSubTest, TheLayoutGivesTheGridsTheirShapes)
{
    GuiBuildoptionsSub* panel = OpenPanel();
    ASSERT_TRUE(panel->loaded);
    // Three columns and two rows make six cells, one fewer than there are benches; later tests on
    // this layout rely on the seventh variant finding no place.
    EXPECT_EQ(panel->GetVariantColumns(), 3);
    EXPECT_EQ(panel->GetVariantRows(), 2);
    EXPECT_EQ(panel->GetIndicationColumns(), 4);
    // Four cells to a line and four lines: the group breaks tested further down and the mismatched
    // vectors of the next test are all measured against this shape.
    EXPECT_EQ(panel->GetIndicationLines(), 4);
    EXPECT_GT(panel->GetRowSpacing(), 0.0f);
    EXPECT_EQ(ConsoleLinesWith(L"buildoptionssubback vector size x should be 1"), 0u);
}

TEST_F(GuiBuildoptionsSubTest, MissingOrDisagreeingVectorsFailTheLayout)
{
    // Each case spoils one row and leaves the rest of the layout intact. Columns and rows stand
    // after the position and size, so "1|3" gives three line backgrounds for four indication
    // lines, and "3|4" gives values for three of the four columns.
    const struct
    {
        const char* what;
        std::string row;
        std::string replacement;
    } cases[] = {
        {"no variant cells", "Picture_Vector|item|", ""},
        {"variant cell without a vector", "Picture_Vector|item|", "Picture|item_0_0||cell|0.01|0.08|0.05|0.05"},
        {"no background strips", "Picture_Vector|buildoptionssubback|", ""},
        {"no indication cells", "Picture_Vector|indication|", ""},
        {"line backgrounds for fewer lines", "Picture_Vector|indicationback|",
         "Picture_Vector|indicationback||line|0.004|0|0.212|0.05|1|3|0|0.052"},
        {"two columns of line backgrounds", "Picture_Vector|indicationback|",
         "Picture_Vector|indicationback||line|0.004|0|0.1|0.05|2|4|0.1|0.052"},
        {"values of another shape", "Text_Vector|indicationvalue|",
         "Text_Vector|indicationvalue|||0.008|0.034|0.046|0.014|3|4|0.052|0.052"},
    };
    const std::wstring failure = L"buildoptionssub: unusable layout";
    for (const auto& entry : cases)
    {
        // Written before the panel is asked for, as the layout is read when the panel loads.
        WriteLayout({{entry.row, entry.replacement}});
        GuiBuildoptionsSub* panel = GUIBUILDOPTIONSSUB();
        // Loaded on the first hover, as the program does; the hovers after it neither load again
        // nor add parts, and the failure is logged once.
        ASSERT_TRUE(panel->Init(true));
        // The console keeps the messages of the earlier cases, so the test compares against this
        // count. It is taken before the first hover, the one that loads the layout and logs the
        // failure.
        const std::size_t logged = ConsoleLinesWith(failure);
        std::size_t parts = 0;
        for (int hover = 0; hover < 3; ++hover)
        {
            // Opening the unusable panel changes nothing and never reaches its empty tables.
            GuiBuildItem item;
            panel->ShowForItem(&Item(item, L"animal", L"lion"), 10, 20);
            panel->Show();
            EXPECT_EQ(panel->GetShownItem(), nullptr) << entry.what;
            EXPECT_FALSE(panel->IsShowing() || panel->IsShown()) << entry.what;
            // The first hover may add parts while it loads, so its result is the baseline. The
            // second and third hovers are the ones that prove nothing piles up.
            if (hover == 0)
            {
                parts = CountDescendants(*panel);
            }
            EXPECT_EQ(CountDescendants(*panel), parts) << entry.what << ", hover " << hover;
        }
        EXPECT_EQ(ConsoleLinesWith(failure), logged + 1) << entry.what;
        // Comes after the count of messages, so whatever this further Init logs cannot disturb
        // that check. The failure must stick: a direct load reports it too.
        EXPECT_FALSE(panel->Init(false)) << entry.what;
        EXPECT_FALSE(panel->loaded) << entry.what;
        // The panel gave up before it asked the hook for a template, although the lion has data
        // that could be shown.
        EXPECT_TRUE(g_templates.empty()) << entry.what;
        // The panel is a singleton, and the next case needs one that has not tried its layout yet.
        // Without the delete the failed panel would meet the next layout.
        delete panel;
    }
}

TEST_F(GuiBuildoptionsSubTest, BackgroundStripsOfTwoColumnsAreOnlyLogged)
{
    WriteLayout({{"Picture_Vector|buildoptionssubback|",
                  "Picture_Vector|buildoptionssubback||strip|0.004|0.075|0.1|0.06|2|2|0.1|0.062"}});
    // Unlike the mismatches above, a strip vector of two columns does not make the layout
    // unusable: Init succeeds, and one message is all that comes of it.
    EXPECT_TRUE(GUIBUILDOPTIONSSUB()->Init(false));
    EXPECT_EQ(ConsoleLinesWith(L"buildoptionssubback vector size x should be 1"), 1u);
}

TEST_F(GuiBuildoptionsSubTest, DetailsShowNameCostsGenderAndOneBackground)
{
    GuiBuildoptionsSub* panel = OpenPanel();
    // One row per object. A null text means that the part must be hidden, which is different from
    // an empty text in a visible part: a name is shown in every case, even when it is empty.
    const struct
    {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* shownName;
        const wchar_t* costs; // null: hidden
        const wchar_t* maintenance;
        int gender; // -1 none, 0 female, 1 male
        bool full;
    } cases[] = {
        // A staff member's salary wins over its price, and it has no price of its own. Without
        // its own text the name is its kind's text (the kind itself when that has none).
        {L"staff", L"keeper", L"Keeper", L"900", nullptr, -1, true},
        {L"staff", L"trainee", L"trainee", nullptr, nullptr, -1, true},
        // Nothing to show and no kind: the caption alone.
        {L"staff", L"nobody", L"", nullptr, nullptr, -1, false},
        {L"animal", L"lioness", L"", L"4000", L"12", 0, true},
        {L"animal", L"lion", L"Lion", L"4000", nullptr, 1, true},
        // Gender 2 shows no sign and alone does not make the background full.
        {L"animal", L"odd", L"", nullptr, nullptr, -1, false},
        {L"decoration", L"stone", L"", L"30", nullptr, -1, true},
        // Ways are paid per cell, 0 without tool settings; other tools keep the price.
        {L"path", L"gravel", L"", L"3", nullptr, -1, true},
        {L"path", L"cobble", L"", L"0", nullptr, -1, true},
        {L"path", L"fence", L"", L"70", nullptr, -1, true},
    };
    // All cases run on one panel, so each also checks that the details of the one before are gone:
    // the lion follows the lioness and must not keep her maintenance of 12 or her sign.
    for (const auto& entry : cases)
    {
        GuiBuildItem item;
        panel->ShowForItem(&Item(item, entry.folder, entry.name), 40, 50);
        const std::wstring what = std::wstring(entry.folder) + L"\\" + entry.name;
        EXPECT_TRUE(Shown(panel->GetNameText())) << what;
        EXPECT_EQ(panel->GetNameText()->GetText(), entry.shownName) << what;
        EXPECT_EQ(Shown(panel->GetCostsText()), entry.costs != nullptr) << what;
        // Comparing a string with a null pointer is not allowed, hence the guard. For a hidden
        // text its content is left unchecked.
        if (entry.costs)
        {
            EXPECT_EQ(panel->GetCostsText()->GetText(), entry.costs) << what;
        }
        EXPECT_EQ(Shown(panel->GetMaintenanceText()), entry.maintenance != nullptr) << what;
        if (entry.maintenance)
        {
            EXPECT_EQ(panel->GetMaintenanceText()->GetText(), entry.maintenance) << what;
        }
        EXPECT_EQ(Shown(panel->GetFemalePicture()), entry.gender == 0) << what;
        EXPECT_EQ(Shown(panel->GetMalePicture()), entry.gender == 1) << what;
        // The two backgrounds exclude each other. The full one goes with something to show below
        // the name, such as a cost or a staff member's kind; otherwise the caption's background
        // stands alone.
        EXPECT_EQ(Shown(panel->GetFullBackground()), entry.full) << what;
        EXPECT_EQ(Shown(panel->GetCaptionBackground()), !entry.full) << what;
        // The panel stands exactly at the point it was given.
        EXPECT_EQ(panel->pixelX, 40) << what;
        EXPECT_EQ(panel->pixelY, 50) << what;
    }
}

// Counts references to prove that the panel reads a template and lets it go within the same
// update, including the update for a hovered variant.
TEST_F(GuiBuildoptionsSubTest, TemplateObjectsGoWithEveryUpdate)
{
    GuiBuildoptionsSub* panel = OpenPanel();
    GuiBuildItem lion;
    GuiBuildItem missing;
    GuiBuildItem stone;
    panel->ShowForItem(&Item(lion, L"animal", L"lion"), 0, 0);
    panel->ShowForItem(&Item(missing, L"animal", L"ghost"), 0, 0);
    panel->ShowForItem(&Item(stone, L"decoration", L"stone"), 0, 0);
    // With a hovered variant set, one more update makes one more template. The three are those of
    // the lion, the stone and this update; the ghost has no data and adds none.
    panel->SetHoveredVariant(&lion);
    panel->UpdateDetails();
    ASSERT_EQ(g_templates.size(), 3u) << "the missing object is never made";
    for (const GameObjectPtr& object : g_templates)
    {
        // The reference left is the one in g_templates. A higher count would mean that the panel
        // still holds the object after its update.
        EXPECT_EQ(object->GetRefCount(), 1) << "the panel kept its template of " << object->GetName();
        EXPECT_EQ(object->GetId(), 0u);
    }
    // Together with the id of 0 this shows that a template never enters the manager: reading
    // details must not add objects to the game.
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), 0u);
    // The missing object leaves every detail hidden.
    panel->ShowForItem(&missing, 0, 0);
    EXPECT_FALSE(Shown(panel->GetNameText()));
    EXPECT_FALSE(Shown(panel->GetFullBackground()));
    EXPECT_FALSE(Shown(panel->GetCaptionBackground()));
}

TEST_F(GuiBuildoptionsSubTest, OnlyAPinnedPanelTakesTheMouse)
{
    GuiBuildoptionsSub* panel = OpenPanel();
    GuiBuildItem lion;
    panel->ShowForItem(&Item(lion, L"animal", L"lion"), 100, 100);
    panel->Show();
    // A point inside the panel, taken from its own position, so that a refusal below comes from
    // the missing pin and not from a miss.
    const std::int32_t x = panel->pixelX + 10;
    const std::int32_t y = panel->pixelY + 10;
    EXPECT_FALSE(panel->MousePressL(x, y, false));
    EXPECT_FALSE(panel->MouseMove(x, y, true));
    // Set by hand here; in the program it follows from choosing an item in the grid, as the next
    // test does with SelectItem.
    panel->pinned = true;
    EXPECT_TRUE(panel->MousePressL(x, y, true));
    EXPECT_TRUE(panel->MouseMove(x, y, true));
    // A new item unpins, and so does hiding.
    panel->ShowForItem(&lion, 100, 100);
    EXPECT_FALSE(panel->pinned);
    panel->pinned = true;
    // Hiding must drop both item pointers as well as the pin, because the panel does not own the
    // items and must not use them once it is closed.
    panel->Hide();
    EXPECT_FALSE(panel->pinned);
    EXPECT_EQ(panel->GetShownItem(), nullptr);
    EXPECT_EQ(panel->GetHoveredVariant(), nullptr);
}

namespace
{
// Lists the first bench, with variants, for the grid's build mode.
class BenchGridProvider : public GuiBuildoptionsDataProvider
{
public:
    // Choosing an item has no effect of its own here, so what the test sees after SelectItem comes
    // from the grid and the panel.
    void OnItemSelected(const GuiBuildoptionsItemRecord&) override {}
    void OnItemActivated(const GuiBuildoptionsItemRecord&, bool*) override {}
    // Ignores the filters it is given and replaces the whole list, so the grid lists exactly one
    // item however often it asks.
    void CollectItems(std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>&, const std::string&,
                      const std::vector<std::string>&) override
    {
        GuiBuildoptionsItemRecord bench;
        bench.objectName = L"bench0";
        bench.folder = L"bench";
        bench.path = L"bench\\bench0";
        bench.hasVariants = true;
        items = {bench};
    }
    bool GetSelectedObject(GameObjectPtr&) override { return false; }
};
} // namespace

// Plays the mouse's way between grid and panel by calling the handlers directly. The number of
// templates made serves as the sign of a rebuild: it grows whenever the panel reads an object
// again.
TEST_F(GuiBuildoptionsSubTest, LeavingThePanelHidesAndUnpinsItUnlessTheMouseIsBackOnItsItem)
{
    GuiBuildoptionsSub* panel = OpenPanel();
    // Counts the panel as open both while it is being shown and once it is shown, so the checks do
    // not depend on how far an opening has got.
    const auto up = [](const gui::Container* screen) { return screen->IsShowing() || screen->IsShown(); };
    WriteBuildoptionsLayout();
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    ASSERT_TRUE(grid->Init(false));
    BenchGridProvider provider;
    // The grid gets the address of a local provider, so the last line of the test takes it out
    // again before the provider goes out of scope.
    grid->ReplaceProvider(GuiBuildoptions::kModeBuild, &provider);
    grid->Open(L"bench", false, false, true);
    // Guards the front() below, which is undefined on an empty list.
    ASSERT_EQ(grid->GetListedItems().size(), 1u);
    GuiBuildItem* bench = grid->GetListedItems().front();

    // Entered and chosen: the panel opens for the bench and is pinned.
    grid->OnItemMouseEnter(bench);
    ASSERT_TRUE(up(panel));
    ASSERT_EQ(panel->GetShownItem(), bench);
    // Choosing the item pins the panel that hovering opened; the order matters, since showing an
    // item anew would unpin it.
    grid->SelectItem(bench);
    ASSERT_TRUE(panel->pinned);
    const std::size_t made = g_templates.size();

    // Out of the panel back onto the bench: it stays, pinned, and entering the bench again
    // does not rebuild it.
    MoveEventPointer(EVENTSYSTEM(), bench->pixelX + bench->pixelWidth / 2, bench->pixelY + bench->pixelHeight / 2);
    panel->MouseLeave();
    EXPECT_TRUE(up(panel));
    EXPECT_TRUE(panel->pinned);
    grid->OnItemMouseEnter(bench);
    // An unchanged count proves that the bench, still the panel's item, was not read again. A
    // rebuild would also have removed the pin.
    EXPECT_EQ(g_templates.size(), made);

    // Out of the panel elsewhere: hidden, unpinned, without its item, and no longer in the way
    // of the mouse.
    MoveEventPointer(EVENTSYSTEM(), 799, 599);
    panel->MouseLeave();
    EXPECT_FALSE(up(panel));
    EXPECT_FALSE(panel->visible);
    EXPECT_FALSE(panel->pinned);
    EXPECT_EQ(panel->GetShownItem(), nullptr);
    // The point lies inside the rectangle the closed panel still has. Its press must go unused, or
    // the hidden panel would block whatever lies under it.
    EXPECT_FALSE(panel->MousePressL(panel->pixelX + 5, panel->pixelY + 5, false));
    // The bench entered again opens the panel anew.
    grid->OnItemMouseEnter(bench);
    EXPECT_GT(g_templates.size(), made);
    EXPECT_EQ(panel->GetShownItem(), bench);
    grid->ReplaceProvider(GuiBuildoptions::kModeBuild, nullptr);
}

namespace
{
// The bundled layout with a variant grid of 3 x 3 cells and three strips.
const std::vector<std::pair<std::string, std::string>> kThreeRows = {
    {"Picture_Vector|buildoptionssubback|",
     "Picture_Vector|buildoptionssubback||strip|0.004|0.075|0.212|0.06|1|3|0|0.062"},
    {"Picture_Vector|item|", "Picture_Vector|item||cell|0.012|0.078|0.055|0.052|3|3|0.07|0.062"},
    {"Picture_Vector|selecteditem|", "Picture_Vector|selecteditem||selected|0.01|0.076|0.059|0.056|3|3|0.07|0.062"},
    {"Picture_Vector|attractivenesslevelback|",
     "Picture_Vector|attractivenesslevelback||barback|0.012|0.124|0.055|0.008|3|3|0.07|0.062"},
    {"Picture_Vector|attractivenesslevel_full|",
     "Picture_Vector|attractivenesslevel_full||barfull|0.012|0.124|0.055|0.008|3|3|0.07|0.062"},
    {"Picture_Vector|attractivenesslevel_empty|",
     "Picture_Vector|attractivenesslevel_empty||barempty|0.012|0.124|0.055|0.008|3|3|0.07|0.062"},
};

// Returns the buttons in the order in which the container holds them and leaves out the strips,
// which are no GuiBuildItem. The pointers still belong to the container.
std::vector<GuiBuildItem*> VariantButtons(const GuiBuildoptionsSub* panel)
{
    std::vector<GuiBuildItem*> buttons;
    for (gui::Component* child : panel->GetVariantContainer()->children)
    {
        if (auto* button = dynamic_cast<GuiBuildItem*>(child))
        {
            buttons.push_back(button);
        }
    }
    return buttons;
}
} // namespace

// Uses nine cells for seven benches so that all of them get a button and the last row stays partly
// empty. The bundled grid of six would hide the last bench.
TEST_F(GuiBuildoptionsSubTest, VariantsFillTheGridByBuildIndex)
{
    WriteLayout(kThreeRows);
    GuiBuildoptionsSub* panel = GUIBUILDOPTIONSSUB();
    ASSERT_TRUE(panel->Init(false));
    GuiBuildItem item;
    item.hasVariants = true;
    panel->ShowForItem(&Item(item, L"bench", L"bench0"), 0, 0);
    EXPECT_EQ(panel->GetVariantCount(), 7);
    const std::vector<GuiBuildItem*> buttons = VariantButtons(panel);
    ASSERT_EQ(buttons.size(), 7u);
    // Derived from the build indices in SetUp: bench1 has 1, bench4 has 2, bench3 has 3, bench6
    // has 4, bench0 has 5, bench5 has 6 and bench2 has 7. The bench being shown is listed among
    // its own variants.
    const wchar_t* expected[] = {L"bench1", L"bench4", L"bench3", L"bench6", L"bench0", L"bench5", L"bench2"};
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        EXPECT_EQ(buttons[i]->objectName, expected[i]) << i;
        EXPECT_EQ(buttons[i]->folder, L"bench");
        // A variant's button must not claim variants itself, although the item it came from does.
        EXPECT_FALSE(buttons[i]->hasVariants);
        // Bench3 is the one without attractiveness in its data, and therefore the one button
        // without a bar.
        EXPECT_EQ(buttons[i]->attractivenessBar != nullptr, buttons[i]->objectName != L"bench3") << i;
    }
    // Three rows of 3, 3 and 1 buttons, each row with its strip.
    std::vector<std::int32_t> tops;
    // Collects the distinct heights of the buttons; seven buttons on three columns must give three
    // of them.
    for (GuiBuildItem* button : buttons)
    {
        if (std::find(tops.begin(), tops.end(), button->pixelY) == tops.end())
        {
            tops.push_back(button->pixelY);
        }
    }
    EXPECT_EQ(tops.size(), 3u);
    EXPECT_EQ(panel->GetVariantContainer()->children.size(), 7u + 3u) << "seven buttons and three strips";
    // The strips lie behind every button: the container draws its last children first.
    const auto& children = panel->GetVariantContainer()->children;
    const auto firstStrip =
        std::find_if(children.begin(), children.end(),
                     [](const gui::Component* child) { return dynamic_cast<const GuiBuildItem*>(child) == nullptr; });
    // Buttons take the places 0 to 6 and the strips 7 to 9. Children at the end are drawn first,
    // so a strip at a lower place would be painted over the buttons that follow it.
    EXPECT_EQ(firstStrip - children.begin(), 7) << "a strip among the buttons covers those after it";
    // What follows the variants starts below all three rows; the small allowance absorbs rounding
    // in the float product.
    EXPECT_GE(panel->GetContentTop(), 3.0f * panel->GetRowSpacing() - 1e-6f);

    // Hovering a variant shows its details, leaving it those of the item again.
    EXPECT_EQ(panel->GetCostsText()->GetText(), L"100");
    // The second button is bench4, whose price is 104, while the item itself, bench0, costs 100.
    panel->OnVariantEnter(buttons[1]);
    EXPECT_EQ(panel->GetCostsText()->GetText(), L"104");
    // Leaving a button other than the hovered one must not reset the details: when the mouse
    // passes from one button to the next, the enter of the new one may come before the leave of
    // the old.
    panel->OnVariantLeave(buttons[2]);
    EXPECT_EQ(panel->GetCostsText()->GetText(), L"104") << "another button leaves nothing";
    panel->OnVariantLeave(buttons[1]);
    EXPECT_EQ(panel->GetCostsText()->GetText(), L"100");

    // Hover after hover reuses the buttons, their parts and their bars.
    for (int i = 0; i < 20; ++i)
    {
        panel->ShowForItem(&item, 0, 0);
    }
    EXPECT_EQ(panel->GetButtonPool().GetBlockCount(), 1u);
    // Six bars for seven buttons, as bench3 has none. The count stays at six after twenty more
    // hovers, so the bars are taken up again and not copied anew.
    EXPECT_EQ(panel->GetBarCopyCount(), 6u);
    EXPECT_EQ(panel->GetStripCopyCount(), 3u) << "one strip per row, made once";
    EXPECT_EQ(panel->GetVariantContainer()->children.size(), 10u);
}

TEST_F(GuiBuildoptionsSubTest, AnUnloadedPanelLoadsAndListsItsVariantsAgain)
{
    GuiBuildoptionsSub* panel = OpenPanel();
    GuiBuildItem item;
    item.hasVariants = true;
    panel->ShowForItem(&Item(item, L"bench", L"bench0"), 0, 0);
    ASSERT_EQ(panel->GetVariantCount(), 7);
    // The containers went with the layer's children: the next load makes them again instead of
    // filling freed ones.
    panel->Unload();
    EXPECT_FALSE(panel->loaded);
    // Unloading also drops the shown item, so the panel starts without one after the next load.
    EXPECT_EQ(panel->GetShownItem(), nullptr);
    ASSERT_TRUE(panel->Init(false));
    panel->ShowForItem(&item, 0, 0);
    // All seven variants are counted, but the bundled grid has cells for six, hence the two
    // different numbers.
    EXPECT_EQ(panel->GetVariantCount(), 7);
    EXPECT_EQ(VariantButtons(panel).size(), 6u);
    // The new container must hang in the panel again, or it would be filled without ever being
    // drawn.
    EXPECT_EQ(panel->GetVariantContainer()->parent, panel);
}

TEST_F(GuiBuildoptionsSubTest, OnlyFoldersAndItemsWithVariantsListThem)
{
    GuiBuildoptionsSub* panel = OpenPanel();
    // Three conditions play together. The item must have variants, terrain lists none in any case,
    // and animals list theirs while the editor dialog is open: lioness, lion and odd make 3.
    // Benches list all seven either way.
    const struct
    {
        const wchar_t* folder;
        const wchar_t* name;
        bool hasVariants;
        bool editorDialogOpen;
        std::int32_t count;
    } cases[] = {
        {L"bench", L"bench0", true, false, 7}, {L"bench", L"bench0", false, false, 0},
        {L"bench", L"bench0", true, true, 7},  {L"terrain", L"grass", true, false, 0},
        {L"terrain", L"grass", true, true, 0}, {L"animal", L"lion", true, false, 0},
        {L"animal", L"lion", true, true, 3},   {L"animal", L"lion", false, true, 0},
    };
    for (const auto& entry : cases)
    {
        // Set in each pass before the item is shown, as the variants are gathered at that moment;
        // no case inherits the setting of the one before.
        application->editorDialogOpen = entry.editorDialogOpen;
        GuiBuildItem item;
        item.hasVariants = entry.hasVariants;
        panel->ShowForItem(&Item(item, entry.folder, entry.name), 0, 0);
        EXPECT_EQ(panel->GetVariantCount(), entry.count)
            << entry.folder << L" " << entry.hasVariants << L" " << entry.editorDialogOpen;
        // The 2 x 3 grid shows six of seven.
        EXPECT_EQ(VariantButtons(panel).size(), static_cast<std::size_t>(std::min(entry.count, 6))) << entry.folder;
    }
}

namespace
{
// Turns each group into one string, such as "[water|Water|3.5 l]" for a name, label and value,
// with "|file" added for rows that take their icon from a file. An empty group becomes an empty
// string, so a comparison also checks how many groups there are and which are empty.
std::vector<std::wstring> Describe(const IndicationGroups& groups)
{
    std::vector<std::wstring> lines;
    for (const auto& group : groups)
    {
        std::wstring line;
        for (const IndicationRow& row : group)
        {
            line += L"[" + row.name + L"|" + row.label + L"|" + row.value + (row.useIconFile ? L"|file]" : L"]");
        }
        lines.push_back(line);
    }
    return lines;
}

// Made directly and not through the hook, so it has just the values a test adds, needs no data
// file and does not count among g_templates.
GameObjectPtr Bare(const wchar_t* folder)
{
    return GameObjectPtr(new GameObject(L"made", folder));
}
} // namespace

TEST_F(GuiBuildoptionsSubTest, AnimalRowsListFoodHerdAbilitiesAndEnvironment)
{
    // The four expected strings are food, herd, abilities and environment, present even when
    // empty. Food appears for a need that is set, with its amount if there is one; milk needs a
    // lactation time, which in turn hides the flesh. A herd from 1 reads "up to 6", one from 2
    // reads "2 to 8", and 1 to 1 gives no row. A ground without a text keeps its row but has an
    // empty label and value.
    const struct
    {
        const char* what;
        std::vector<std::pair<const char*, float>> floats;
        std::vector<std::pair<const char*, std::int32_t>> longs;
        const char* ground;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"food with and without amounts; run and preen are not flagged",
         {{"satwater", 1},
          {"usewater", 3.5f},
          {"satflesh", 1},
          {"useflesh", 2},
          {"satmilk", 1},
          {"satrun", 1},
          {"satpreen", 1},
          {"satscrape", 1}},
         {},
         nullptr,
         {L"[water|Water|3.5 l][flesh|flesh|2 kg]", L"", L"[scrape|scrape|]", L""}},
        {"a suckling drinks water and milk only",
         {{"satwater", 1}, {"satflesh", 1}, {"satmilk", 1}, {"usemilk", 0.25f}},
         {{"durationlactation", 30}},
         nullptr,
         {L"[water|Water|][milk|milk|0.25 l]", L"", L"", L""}},
        {"herd of 1 to 6",
         {{"satsympathy", 1}},
         {{"minherdsize", 1}, {"maxherdsize", 6}},
         nullptr,
         {L"", L"[sympathy|sympathy|][herdsize|herdsize|up to 6]", L"", L""}},
        {"herd of 1 and 1", {}, {{"minherdsize", 1}, {"maxherdsize", 1}}, nullptr, {L"", L"", L"", L""}},
        {"herd of 2 to 8",
         {},
         {{"minherdsize", 2}, {"maxherdsize", 8}},
         nullptr,
         {L"", L"[herdsize|herdsize|2 to 8]", L"", L""}},
        {"temperatures, cleanness and a known ground",
         {{"mintemperature", 5}, {"maxtemperature", 25.5f}, {"mincleanness", 0.5f}},
         {},
         "grass",
         {L"", L"", L"", L"[temperature|temperature|5 to 25.5°C][cleanness|cleanness|][grass|Grass|Grass|file]"}},
        {"only a lowest temperature and an unknown ground",
         {{"mintemperature", -3}},
         {},
         "lava",
         {L"", L"", L"", L"[temperature|temperature|from -3°C][lava|||file]"}},
    };
    for (const auto& entry : cases)
    {
        // A new object for each case, so no value of an earlier case can add a row.
        GameObjectPtr animal = Bare(L"animal");
        for (const auto& [key, value] : entry.floats)
        {
            animal->AddFloat(key, value);
        }
        for (const auto& [key, value] : entry.longs)
        {
            animal->AddLong(key, value);
        }
        if (entry.ground)
        {
            animal->AddString("preferedground", entry.ground);
        }
        IndicationGroups groups;
        // The rows are built by a static function from the object alone, so this test needs
        // neither a layout nor a loaded panel.
        GuiBuildoptionsSub::AddAnimalRows(*animal, groups);
        EXPECT_EQ(Describe(groups), entry.expected) << entry.what;
    }
}

TEST_F(GuiBuildoptionsSubTest, OfferAndStaffRowsSumAttachmentsAndFollowTheKind)
{
    // The kiosk's cup adds its drink; the attachments naming missing data are skipped.
    GameObjectPtr kiosk = Bare(L"shop");
    kiosk->AddFloat("offerdrink", 0.5f);
    kiosk->AddFloat("offerwater", 2.0f);
    kiosk->AddStringList("defaultattachmentlist", {"item\\cup", "item\\ghost", "nowhere\\cup"});
    IndicationGroups groups;
    // Drink becomes 0.5 + 0.25 = 0.75 through the cup, while water stays at the kiosk's own 2.
    GuiBuildoptionsSub::AddOfferRows(*kiosk, groups);
    EXPECT_EQ(Describe(groups), std::vector<std::wstring>{L"[water|Water|2 l][drink|Drinking|0.75 kg]"});
    // One template for three attachments: the two without data are dropped before the hook is
    // asked to make anything.
    EXPECT_EQ(g_templates.size(), 1u);
    EXPECT_EQ(g_templates.front()->GetRefCount(), 1) << "the attachment's template went with the rows";

    kiosk->AddBool("service", true);
    kiosk->AddBool("decoration", true);
    // Emptied before the next call, so that the comparison sees the groups of that call alone.
    // With both flags set the decoration row comes first and the offers lose their amounts.
    groups.clear();
    GuiBuildoptionsSub::AddOfferRows(*kiosk, groups);
    EXPECT_EQ(Describe(groups),
              std::vector<std::wstring>{L"[satdecoration|satdecoration|][water|Water|][drink|Drinking|]"});

    // A plant offers no toilet, and its own record comes first.
    GameObjectPtr plant = Bare(L"plant");
    plant->AddBool("plant", true);
    plant->AddFloat("offertoilet", 1.0f);
    plant->AddFloat("offerwater", 1.0f);
    groups.clear();
    // Yields two groups, the offers and the environment. The second is empty here because the
    // plant has no temperatures, but it must still be there.
    GuiBuildoptionsSub::AddPlantRows(*plant, groups);
    EXPECT_EQ(Describe(groups), (std::vector<std::wstring>{L"[satplants|satplants|][water|Water|1 l]", L""}));

    // An unknown kind still gives one group without rows, whereas a member without a kind gives no
    // group at all. Some rows borrow another label: "cleanshit" shows that of cleanness and
    // "waterplant" that of water.
    const struct
    {
        const char* kind; // null: none
        std::vector<std::wstring> expected;
    } staff[] = {
        {"keeper", {L"[sympathy|sympathy|][cleanshit|cleanness|][fillfeeder||]"}},
        {"gardener", {L"[waterplant|Water|]"}},
        {"juggler", {L""}},
        {nullptr, {}},
    };
    for (const auto& entry : staff)
    {
        GameObjectPtr member = Bare(L"staff");
        if (entry.kind)
        {
            member->AddString("kind", entry.kind);
        }
        groups.clear();
        GuiBuildoptionsSub::AddStaffRows(*member, groups);
        EXPECT_EQ(Describe(groups), entry.expected) << (entry.kind ? entry.kind : "no kind");
    }
}

// The kiosk has a single group of two rows, water and drink, so the panel's grid must hold one
// line and nothing from the lines below it.
TEST_F(GuiBuildoptionsSubTest, IndicationGroupsStartOnNewLines)
{
    GuiBuildoptionsSub* panel = OpenPanel();
    GuiBuildItem kiosk;
    panel->ShowForItem(&Item(kiosk, L"shop", L"kiosk"), 0, 0);
    ASSERT_TRUE(Shown(panel->GetFullBackground()));
    // One line: its background, two cells and their two values (no icons in this folder).
    std::size_t values = 0;
    std::size_t pictures = 0;
    for (gui::Component* child : panel->GetIndicationContainer()->children)
    {
        if (auto* text = dynamic_cast<gui::Text*>(child))
        {
            ++values;
            EXPECT_TRUE(text->GetText() == L"2 l" || text->GetText() == L"0.75 kg") << text->GetText();
        }
        else if (dynamic_cast<gui::Picture*>(child))
        {
            ++pictures;
        }
    }
    EXPECT_EQ(values, 2u);
    // One line background and two cells. An icon would add to this number, but this test registers
    // no indication pictures.
    EXPECT_EQ(pictures, 3u);
    // The grid of indications starts where the space for the variants ends.
    EXPECT_FLOAT_EQ(panel->GetIndicationContainer()->relY, panel->GetContentTop());
}

TEST_F(GuiBuildoptionsSubTest, AGroupOfFiveFillsALineAndOneCellBeforeTheNextGroup)
{
    GuiBuildoptionsSub* panel = OpenPanel();
    GuiBuildItem fern;
    panel->ShowForItem(&Item(fern, L"plant", L"fern"), 0, 0);
    // Five offers (the plant's own record first) on four columns, then the temperature.
    std::vector<std::wstring> names;
    for (gui::Component* child : panel->GetIndicationContainer()->children)
    {
        names.push_back(child->name);
    }
    const auto count = [&names](const wchar_t* name) { return std::count(names.begin(), names.end(), name); };
    for (const wchar_t* line : {L"indicationback_0_0", L"indicationback_0_1", L"indicationback_0_2"})
    {
        EXPECT_EQ(count(line), 1) << line;
    }
    // Just the lines in use get a background; the fourth stays without one.
    EXPECT_EQ(count(L"indicationback_0_3"), 0);
    for (const wchar_t* cell : {L"indication_3_0", L"indication_0_1", L"indication_0_2"})
    {
        EXPECT_EQ(count(cell), 1) << cell;
    }
    // The rest of the second line stays empty. Had the temperature followed directly, without a
    // new line for its group, it would sit in this cell.
    EXPECT_EQ(count(L"indication_1_1"), 0);
    EXPECT_EQ(count(L"indicationvalue_0_2"), 1) << "the temperature's value";
    EXPECT_EQ(count(L"indicationvalue_0_0"), 0) << "the plant's own record has no value";
}

// Every hover rebuilds the indication grid from copies of its cells and line backgrounds: the
// copies of the hover before give their texel rectangles and quad records back, so hovering to and
// fro leaves the GUI's pools as the first hovers left them.
TEST_F(GuiBuildoptionsSubTest, RepeatedHoversLeaveThePicturePoolsAtTheirSize)
{
    GuiBuildoptionsSub* panel = OpenPanel();
    GuiBuildItem fern;
    GuiBuildItem kiosk;
    // Each pair ends on the kiosk, so the counts are taken in the same state however many pairs
    // have run.
    const auto hover = [&](int times)
    {
        for (int i = 0; i < times; ++i)
        {
            panel->ShowForItem(&Item(fern, L"plant", L"fern"), 0, 0);
            panel->ShowForItem(&Item(kiosk, L"shop", L"kiosk"), 0, 0);
        }
    };
    // One pair before measuring lets the pools grow to what both items need; any growth after that
    // means that copies are not handed back.
    hover(1);
    ASSERT_EQ(panel->GetIndicationContainer()->children.size(), 5u) << "the kiosk's line, two cells and values";
    const std::size_t copies = panel->GetIndicationCopyCount();
    // A reference to the living pool, so the later BlockCount reads its state after the hovers,
    // while the block counts beside it are kept as plain numbers.
    const gui::GuiTexelRectPool& rects = gui::GUIMANAGER()->texelRectPool;
    const std::size_t rectBlocks = rects.BlockCount();
    const std::size_t quadBlocks = gui::GUISPRITETRANSFORMPOOL()->BlockCount();
    // Some 12 copies a pair of hovers: enough to fill a block of each pool many times over.
    hover(100);
    EXPECT_EQ(rects.BlockCount(), rectBlocks);
    EXPECT_EQ(gui::GUISPRITETRANSFORMPOOL()->BlockCount(), quadBlocks);
    EXPECT_EQ(panel->GetIndicationCopyCount(), copies);
    EXPECT_EQ(panel->GetIndicationContainer()->children.size(), 5u);
}

TEST_F(GuiBuildoptionsSubTest, IndicationIconsComeFromTheEntriesPicturesAlone)
{
    // The icon sizes must be on disk before the icons are loaded in the next line.
    WriteIconSizes();
    ASSERT_TRUE(GuiLoadGameIcons());
    // The graphic system owns the new indication system; the reference below is valid as long as
    // that object stays in place.
    GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
    IndicationSystem& indications = *GRAPHICSYSTEM()->indications;
    // The last two texts name the normal and the alternative picture. Water has both, so its icon
    // shows which of the two an offer takes.
    indications.AddIndicationEntry({L"water", false, true, L"indication", L"water_n", L"water_a"});
    indications.AddIndicationEntry({L"temperature", false, true, L"indication", L"heat_n", L"heat_a"});
    // Without an alternative picture, the offer has to fall back on the normal one.
    indications.AddIndicationEntry({L"drink", false, true, L"indication", L"drink_n", L""});
    indications.AddIndicationEntry({L"satplants", false, false, L"", L"", L""});
    std::map<std::string, std::wstring> files;
    for (const char* name : {"water_n", "water_a", "heat_n", "heat_a", "drink_n"})
    {
        // Keeps each picture's path under its short name, so that the final comparison can tell
        // which file an icon shows.
        files[name] = AddPicture(std::string("cast/indication/") + name + ".tga", 16, 16);
        ASSERT_TRUE(GRAPHICDATA()->AddEntry(files[name], L"indication", ToWide(name), L"TGA", 0));
    }
    // An icon file under the indication's name is no picture of it.
    AddPicture("cast/menu/icon/indication/flesh.tga", 16, 16);

    // The fern offers (the alternative pictures) water, drink, flesh and fish beside its own plant
    // record, and bears temperatures from 4 up (the normal picture).
    GuiBuildoptionsSub* panel = OpenPanel();
    GuiBuildItem fern;
    // Shown twice so that the icons of the first hover would be found beside those of the second
    // if the rebuild left them behind.
    for (int hover = 0; hover < 2; ++hover)
    {
        panel->ShowForItem(&Item(fern, L"plant", L"fern"), 0, 0);
    }
    std::map<std::wstring, std::wstring> icons;
    std::size_t pictures = 0;
    const std::vector<gui::Component*>& children = panel->GetIndicationContainer()->children;
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        // The cells and line backgrounds are named after their templates; icons are not.
        gui::Component* child = children[i];
        // Leaves the icons alone: texts are no pictures, and the copied cells and backgrounds
        // begin with "indication".
        if (!dynamic_cast<gui::Picture*>(child) || child->name.rfind(L"indication", 0) == 0)
        {
            continue;
        }
        // Counted apart from the map, because two icons with the same tooltip would share one
        // entry there and a duplicate would go unnoticed.
        ++pictures;
        icons[child->GetToolTip()] = TextureOf(child);
        // Drawn over its cell and its line's background (the front child is drawn last): no cell
        // or background picture that overlaps it lies in front of it.
        for (std::size_t j = 0; j < i; ++j)
        {
            const gui::Component* other = children[j];
            // Strict comparisons, so parts that merely touch do not overlap: a cell that ends at x
            // = 10 and an icon that starts there are apart.
            const bool overlaps = other->pixelX < child->pixelX + child->pixelWidth &&
                                  child->pixelX < other->pixelX + other->pixelWidth &&
                                  other->pixelY < child->pixelY + child->pixelHeight &&
                                  child->pixelY < other->pixelY + other->pixelHeight;
            // A text may lie over the icon, since just cells and line backgrounds are looked for
            // here.
            EXPECT_FALSE(overlaps && dynamic_cast<const gui::Picture*>(other) &&
                         other->name.rfind(L"indication", 0) == 0)
                << testing::PrintToString(other->name) << " lies over the icon of "
                << testing::PrintToString(child->GetToolTip());
        }
    }
    // The key is the tooltip, that is the row's label: the text where the table has one, as for
    // "Drinking", and otherwise the plain name, as for "flesh".
    const struct
    {
        const wchar_t* label;
        const char* file; // none: the cell shows no icon
    } cases[] = {
        {L"Water", "water_a"},      {L"Drinking", "drink_n"}, // no alternative: the normal picture
        {L"temperature", "heat_n"}, {L"flesh", nullptr},      // no entry, though an icon file of its name
        {L"fish", nullptr},                                   // no entry
        {L"satplants", nullptr},                              // an entry without pictures
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.label)));
        if (!c.file)
        {
            EXPECT_EQ(icons.count(c.label), 0u);
            continue;
        }
        // Must stop the test on failure, as the lookup with [] in the next line would quietly add
        // an empty entry for a label that is not there.
        ASSERT_EQ(icons.count(c.label), 1u);
        EXPECT_EQ(icons[c.label], files[c.file]);
    }
    // Water, drink and temperature, each exactly once after two hovers.
    EXPECT_EQ(pictures, 3u);
    // Releases what GuiLoadGameIcons loaded, after the last look at the icons' textures.
    GuiReleaseGameIcons();
}
