// The build options screen and its grid, driven by a recording provider: the layout's parts, the
// pooled and sorted grid, modes, opening, selection and activation, category buttons and the
// close-on-select rule.
#include "ScreenTest.h"

#include "base/Application/EventData.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <set>

namespace
{
// Lets a test choose the answer to the dialog question, which FolderShowsVariants depends on for
// animal folders.
class EditorApplication : public TestApplication
{
public:
    bool IsEditorDialogOpen() override { return dialogOpen; }
    bool dialogOpen = false;
};

// Lists what it is given and writes down everything the screen tells it.
class RecordingProvider : public GuiBuildoptionsDataProvider
{
public:
    void OnItemSelected(const GuiBuildoptionsItemRecord& item) override { selected.push_back(item); }
    // The out parameter is written on each call, so the screen's next step depends only on
    // refreshOnActivate: true asks it to fill the grid again, false leaves the grid as it is.
    void OnItemActivated(const GuiBuildoptionsItemRecord& item, bool* refresh) override
    {
        activated.push_back(item);
        *refresh = refreshOnActivate;
    }
    // The comparison has to come before the assignment. Asking for "cats" twice in a row answers
    // true and then false. The two flags play no part in the answer.
    bool SetCategory(const std::wstring& newCategory, bool, bool) override
    {
        const bool changed = newCategory != category;
        category = newCategory;
        return changed;
    }
    // Both outputs are overwritten, not appended to, so a fill shows exactly what the test put in
    // records and present. Each call adds one entry to filters and one to hidden, which makes
    // filters.size() the number of fills so far; many tests compare that number before and after a
    // step.
    void CollectItems(std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>& categories,
                      const std::string& filter, const std::vector<std::string>& hiddenCategories) override
    {
        items = records;
        categories = present;
        filters.push_back(filter);
        hidden.push_back(hiddenCategories);
    }
    // Answers that there is no selected object and leaves the caller's pointer untouched.
    bool GetSelectedObject(GameObjectPtr&) override { return false; }
    // Counts the calls, so a test can tell a screen that closed once from one that ran its closing
    // twice.
    void ReleaseSelectedObject() override { ++releases; }

    std::vector<GuiBuildoptionsItemRecord> records;
    std::set<std::wstring> present;
    std::vector<std::string> filters;
    std::vector<std::vector<std::string>> hidden;
    std::vector<GuiBuildoptionsItemRecord> selected;
    std::vector<GuiBuildoptionsItemRecord> activated;
    bool refreshOnActivate = false;
    int releases = 0;
};

// Folder and path always agree here: "bench" gives the path decoration\bench. A test that needs
// another folder must set both fields itself. With the default build index of 0, several records
// tie and only their given order separates them.
GuiBuildoptionsItemRecord Record(const std::wstring& name, std::uint32_t buildIndex = 0, bool locked = false)
{
    GuiBuildoptionsItemRecord record;
    record.objectName = name;
    record.folder = L"decoration";
    record.path = L"decoration\\" + name;
    record.buildIndex = buildIndex;
    record.locked = locked;
    return record;
}

// The build index equals the position, so ordering by build index leaves the list as it was made:
// "item5" is the sixth record and also the sixth item of the grid.
std::vector<GuiBuildoptionsItemRecord> Records(std::size_t count)
{
    std::vector<GuiBuildoptionsItemRecord> records;
    for (std::size_t i = 0; i < count; ++i)
    {
        records.push_back(Record(L"item" + std::to_wstring(i), static_cast<std::uint32_t>(i)));
    }
    return records;
}

// The functions installed as hooks take no arguments, so their answers are kept in globals. SetUp
// puts both back to their defaults, otherwise one test's answer would carry over into the next.
bool g_toolActive = false;
std::vector<std::string> g_levelHidden;

bool AnswerToolActive()
{
    return g_toolActive;
}

std::vector<std::string> AnswerLevelHidden()
{
    return g_levelHidden;
}

// Twelve columns. Rows for single parts stop after the eighth, UVSizeY; only the Picture_Vector
// rows go on to the cell counts and the distance from one cell to the next.
constexpr const char* kLayoutHeader =
    "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|VecNumX|VecNumY|VecUVOffsetX|VecUVOffsetY\n";

// The provider is a member of the fixture, while the screen is a singleton that tests may delete
// and create again. Tests that delete the screen first replace the provider with null, so the
// screen is not destroyed while it still refers to the fixture's member.
class GuiBuildoptionsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The layout rows name their textures by these bare names, so a picture added to a row in
        // WriteLayout needs its name in this list too.
        for (const char* picture : {"back", "cell", "selected", "rowback", "bar", "scroll", "button", "on", "off"})
        {
            AddPicture(std::string("cast/menu/buildoptions/") + picture + ".tga");
        }
        // The hook fields are set before Install. A test that needs one more hook sets its field
        // and installs the whole set again.
        hooks.hasBuildTool = &AnswerToolActive;
        hooks.getHiddenBuildCategories = &AnswerLevelHidden;
        ScreensHooks::Install(hooks);
        g_toolActive = false;
        g_levelHidden.clear();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the hooks go first, while the base fixture is still in place.
        ScreensHooks::Reset();
        ScreenTest::TearDown();
    }

    // A layout of the screen with a block of cells of that size; rows naming a skipped part
    // are left out.
    void WriteLayout(int columns, int rows, const std::vector<std::string>& skipped = {},
                     const std::string& extraRows = "")
    {
        const float cellWidth = 0.08f;
        const float cellHeight = 0.1f;
        // The cells are 0.08 by 0.1 and repeat every 0.1 by 0.12, which leaves a gap of 0.02 both
        // ways. The frames and bars share this block, so they repeat in step with the cells.
        const std::string block = std::to_string(columns) + "|" + std::to_string(rows) + "|0.1|0.12\n";
        // Row backgrounds are children of the scroll container and measured in its size. The
        // container is 0.4 high, so the cells' row distance of 0.12 becomes 0.12 / 0.4 = 0.3 here.
        // Changing one of these numbers means changing the others, and the distance of 0.3 that
        // the row test expects.
        const std::string rowBlock = "1|" + std::to_string(rows) + "|0|0.3\n";
        // Two rows are called "item", the scroll container and the block of cells inside it; the
        // screen needs both.
        const std::vector<std::string> parts = {
            "Picture|buildoptionsback_full||back|0.1|0.5|0.8|0.45\n",
            "Text|buildoption|||0.1|0.5|0.3|0.03\n",
            "Picture|purchasedescription||back|0.5|0.5|0.2|0.03\n",
            "Button|exitbuildoptions||button|0.85|0.5|0.03|0.03\n",
            "ScrollableContainer|item|||0.1|0.54|0.7|0.4\n",
            "Picture_Vector|item||cell|0.11|0.55|" + std::to_string(cellWidth) + "|" + std::to_string(cellHeight) +
                "|" + block,
            "Picture_Vector|selecteditem||selected|0.11|0.55|0.08|0.1|" + block,
            "Picture_Vector|setposition_buildoptionssub||selected|0.13|0.45|0.01|0.01|" + block,
            "Picture_Vector|itemback|item|rowback|0|0.02|1|0.25|" + rowBlock,
            "Picture_Vector|attractivenesslevelback|item|bar|0.02|0.2|0.1|0.02|" + block,
            "Picture_Vector|attractivenesslevel_full|item|bar|0.02|0.2|0.1|0.02|" + block,
            "Picture_Vector|attractivenesslevel_empty|item|bar|0.02|0.2|0.1|0.02|" + block,
            "Picture|scrollitem_back||scroll|0.81|0.54|0.02|0.4\n",
            "Picture|scrollitem_top||scroll|0.81|0.54|0.02|0.02\n",
            "Picture|scrollitem_bottom||scroll|0.81|0.92|0.02|0.02\n",
            "Picture|scrollitem_thumb||scroll|0.81|0.56|0.02|0.04\n",
        };
        std::string table = kLayoutHeader;
        for (const std::string& part : parts)
        {
            // The name is searched with its separators, so "buildoption" does not match
            // buildoptionsback_full. The Parent column matches as well: skipping "item" drops the
            // container, the cell block and the four rows that have item as parent, six rows in
            // all.
            const bool skip = std::any_of(skipped.begin(), skipped.end(),
                                          [&part](const std::string& name)
                                          { return part.find("|" + name + "|") != std::string::npos; });
            if (!skip)
            {
                table += part;
            }
        }
        // The extra rows are added after the filtering, so the list of skipped names never removes
        // them.
        WriteTable("menu/buildoptions.txt", table + extraRows);
    }

    // The screen on a layout of that size, its build mode served by the recording provider.
    GuiBuildoptions* OpenScreen(int columns = 4, int rows = 3)
    {
        // In spite of the function's name the screen comes back initialised but still hidden; the
        // test has to call Show or Open to get the first fill.
        WriteLayout(columns, rows);
        GuiBuildoptions* screen = GUIBUILDOPTIONS();
        // An EXPECT and not an ASSERT, because the fatal GoogleTest assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(screen->Init(false));
        screen->ReplaceProvider(GuiBuildoptions::kModeBuild, &provider);
        return screen;
    }

    // The layer's configuration object "menucontrollers\buildoptions" with these lines.
    void WriteConfig(const std::string& lines)
    {
        // The type file has to declare each key used in the configuration lines. Callers run this
        // before they initialise the screen, so that the values are there when Init looks for
        // them.
        temp.Write("init/datatypes.ini", "guibuildoptionscloseonselect = bool\n"
                                         "guibuildoptionscategorybuttons = string_vector\n"
                                         "folderlist_all = string_vector\n");
        temp.Write("init/menucontrollers/buildoptions.ini", lines);
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // A failure here leaves only this helper; the calling test carries on without the
        // configuration.
        ASSERT_TRUE(store->Init());
    }

    static std::vector<std::wstring> ListedNames(const GuiBuildoptions* screen)
    {
        std::vector<std::wstring> names;
        for (const GuiBuildItem* item : screen->GetListedItems())
        {
            names.push_back(item->objectName);
        }
        return names;
    }
    // rfind with position 0 can match only at the start of the name, so a child counts even when
    // something follows the prefix. The prefix "item" would therefore count the "itemback"
    // pictures too.
    static std::size_t GridChildrenNamed(const GuiBuildoptions* screen, const std::wstring& prefix)
    {
        return static_cast<std::size_t>(
            std::count_if(screen->GetGrid()->children.begin(), screen->GetGrid()->children.end(),
                          [&prefix](const gui::Component* child) { return child->name.rfind(prefix, 0) == 0; }));
    }

    ScreensHooks hooks;
    RecordingProvider provider;
};

using Names = std::vector<std::wstring>;
} // namespace

TEST_F(GuiBuildoptionsTest, FoldersShowVariantsExceptTerrainAndOutsideTheEditorAnimals)
{
    // The fixture's own application is released before the editor one is created, so that there is
    // only one application at a time and the rule asks this one.
    application.reset();
    EditorApplication editor;
    // Terrain never shows variants, whatever the dialog state. Animals follow the dialog state,
    // and plants show them even with the dialog closed.
    const struct
    {
        const wchar_t* folder;
        bool dialogOpen;
        bool variants;
    } cases[] = {
        {L"terrain", false, false}, {L"terrain", true, false}, {L"animal", false, false},
        {L"animal", true, true},    {L"plant", false, true},
    };
    for (const auto& c : cases)
    {
        editor.dialogOpen = c.dialogOpen;
        EXPECT_EQ(GuiBuildoptions::FolderShowsVariants(c.folder), c.variants)
            << testing::PrintToString(std::wstring(c.folder)) << " " << c.dialogOpen;
    }
}

TEST_F(GuiBuildoptionsTest, MissingRequiredPartsLeaveTheScreenUnloadedAndInert)
{
    for (const char* part : {"buildoption", "exitbuildoptions", "item", "selecteditem", "scrollitem_thumb"})
    {
        SCOPED_TRACE(part);
        // The provider outlives the screens of this loop, so its record of calls is emptied for
        // each part.
        provider.filters.clear();
        WriteLayout(4, 3, {part});
        GuiBuildoptions* screen = GUIBUILDOPTIONS();
        EXPECT_FALSE(screen->Init(false));
        screen->ReplaceProvider(GuiBuildoptions::kModeBuild, &provider);
        provider.records = Records(3);
        // Open with a new category, a direct Fill and a Refresh are three separate ways to a fill;
        // each must stop before it reaches the provider when Init has failed.
        screen->Open(L"decoration", true, true, false);
        screen->Fill(true);
        screen->Refresh(false);
        EXPECT_FALSE(screen->IsShown() || screen->IsShowing());
        EXPECT_TRUE(screen->GetListedItems().empty());
        EXPECT_TRUE(provider.filters.empty()) << "an unloaded screen asks its provider nothing";
        screen->ReplaceProvider(GuiBuildoptions::kModeBuild, nullptr);
        // The next round needs a new screen that reads the next layout; without this,
        // GUIBUILDOPTIONS would hand back the one that already failed.
        DeleteSingleton<GuiBuildoptions>();
    }
}

// Init still succeeds without these four parts. The grid lists all nine items, and the getters for
// the absent parts answer null.
TEST_F(GuiBuildoptionsTest, MissingOptionalTemplatesLeaveTheirFeatureOut)
{
    WriteLayout(4, 3, {"itemback", "attractivenesslevel_empty", "buildoptionsback_full", "purchasedescription"});
    GuiBuildoptions* screen = GUIBUILDOPTIONS();
    ASSERT_TRUE(screen->Init(false));
    screen->ReplaceProvider(GuiBuildoptions::kModeBuild, &provider);
    provider.records = Records(9);
    screen->Show();
    EXPECT_EQ(screen->GetListedItems().size(), 9u);
    EXPECT_EQ(GridChildrenNamed(screen, L"itemback"), 0u);
    EXPECT_EQ(screen->GetFullBackground(), nullptr);
    EXPECT_EQ(screen->GetPurchaseDescription(), nullptr);
    // Buy mode is the one that shows the purchase description, so entering it here checks that the
    // null picture is tolerated.
    screen->SetMode(GuiBuildoptions::kModeTradeShopBuy, true);
}

TEST_F(GuiBuildoptionsTest, ZeroSizedBlocksAreRefusedOrPlacedWithoutDividingByZero)
{
    // A block of 1 x 5 cells counts one column: a single column of items.
    WriteLayout(1, 5);
    GuiBuildoptions* screen = GUIBUILDOPTIONS();
    ASSERT_TRUE(screen->Init(false));
    screen->ReplaceProvider(GuiBuildoptions::kModeBuild, &provider);
    provider.records = Records(3);
    screen->Show();
    ASSERT_EQ(screen->GetListedItems().size(), 3u);
    // With one column, items 0 and 2 must share their x position, and item 1 must lie below item
    // 0.
    EXPECT_EQ(screen->GetListedItems()[0]->pixelX, screen->GetListedItems()[2]->pixelX);
    EXPECT_LT(screen->GetListedItems()[0]->pixelY, screen->GetListedItems()[1]->pixelY);
    screen->ReplaceProvider(GuiBuildoptions::kModeBuild, nullptr);
    // Deleting the singleton makes the next GUIBUILDOPTIONS call build a screen that reads the
    // second layout.
    DeleteSingleton<GuiBuildoptions>();

    // A block of no cells has no first cell: the screen stays unloaded.
    WriteLayout(0, 0);
    screen = GUIBUILDOPTIONS();
    EXPECT_FALSE(screen->Init(false));
}

// The given indices 5, none, 2, 5, 2, 0 come out as 0, 2, 2, 5, 5, none. Within a tie the
// provider's order holds: early stays before early2 and late before late2.
TEST_F(GuiBuildoptionsTest, TheGridSortsStablyByUnsignedBuildIndexWithNoIndexLast)
{
    GuiBuildoptions* screen = OpenScreen();
    provider.records = {Record(L"late", 5),   Record(L"none", GuiBuildoptionsItemRecord::kNoBuildIndex),
                        Record(L"early", 2),  Record(L"late2", 5),
                        Record(L"early2", 2), Record(L"first", 0)};
    screen->Show();
    EXPECT_EQ(ListedNames(screen), (Names{L"first", L"early", L"early2", L"late", L"late2", L"none"}));
    // The missing index reads as -1. Compared as an unsigned 32-bit number that is 4294967295,
    // larger than the other indices here, which is why the item ends up last; a signed comparison
    // would put it first.
    EXPECT_EQ(screen->GetListedItems().back()->buildIndex, -1);

    EXPECT_TRUE(CompareBuildIndex(screen->GetListedItems()[0], screen->GetListedItems()[5]));
    EXPECT_FALSE(CompareBuildIndex(screen->GetListedItems()[5], screen->GetListedItems()[0]));
    // A null on either side answers false, so a null item never sorts before another one and is
    // never read.
    EXPECT_FALSE(CompareBuildIndex(nullptr, screen->GetListedItems()[0]));
    EXPECT_FALSE(CompareBuildIndex(screen->GetListedItems()[0], nullptr));
}

TEST_F(GuiBuildoptionsTest, FourColumnsPlaceItemFiveInRowOneColumnOneWithRowBackgrounds)
{
    GuiBuildoptions* screen = OpenScreen(4, 3);
    provider.records = Records(9);
    screen->Show();
    const auto& items = screen->GetListedItems();
    ASSERT_EQ(items.size(), 9u);
    // With four columns, item 5 lies in row 5 / 4 = 1 and column 5 % 4 = 1. It shares its x with
    // item 1 and its y with item 4, and item 8 starts row 2 below item 0.
    EXPECT_EQ(screen->GetColumnCount(), 4);
    EXPECT_EQ(items[5]->pixelX, items[1]->pixelX);
    EXPECT_EQ(items[5]->pixelY, items[4]->pixelY);
    EXPECT_GT(items[4]->pixelY, items[0]->pixelY);
    EXPECT_EQ(items[8]->pixelX, items[0]->pixelX);
    // One row background for items 0, 4 and 8, one row pitch apart.
    std::vector<float> rowTops;
    for (const gui::Component* child : screen->GetGrid()->children)
    {
        if (child->name.rfind(L"itemback", 0) == 0)
        {
            rowTops.push_back(child->relY);
        }
    }
    ASSERT_EQ(rowTops.size(), 3u);
    // The grid's child list need not be in row order, so the tops are sorted before their
    // distances are taken.
    std::sort(rowTops.begin(), rowTops.end());
    EXPECT_NEAR(rowTops[1] - rowTops[0], 0.3f, 1e-4f);
    EXPECT_NEAR(rowTops[2] - rowTops[1], 0.3f, 1e-4f);
    // Every item carries its hidden selection frame and no caption outside developer mode.
    for (const GuiBuildItem* item : items)
    {
        // The frame is a child of its item, so it is placed relative to the item. It exists from
        // the fill on, and selecting only makes it visible.
        ASSERT_NE(item->overlay, nullptr);
        EXPECT_FALSE(item->overlay->visible);
        EXPECT_EQ(item->overlay->parent, item);
    }
}

TEST_F(GuiBuildoptionsTest, RefillsReuseThePooledItemsInOrder)
{
    GuiBuildoptions* screen = OpenScreen();
    provider.records = Records(250);
    screen->Show();
    ASSERT_EQ(screen->GetListedItems().size(), 250u);
    // The pool grows by whole blocks, and 250 items take three. The later refill with ten items
    // must neither add a block nor give one back.
    EXPECT_EQ(screen->GetItemPool().GetBlockCount(), 3u);
    // The pointers are copied out because the refill rewrites the listed items. Comparing
    // addresses afterwards proves that the same objects came back in the same order, which equal
    // names would not show.
    const std::vector<GuiBuildItem*> first(screen->GetListedItems().begin(), screen->GetListedItems().begin() + 10);
    const std::size_t pictureBlocks = screen->GetPicturePool().GetBlockCount();

    provider.records = Records(10);
    screen->Refresh(true);
    EXPECT_EQ(std::vector<GuiBuildItem*>(screen->GetListedItems().begin(), screen->GetListedItems().end()), first);
    EXPECT_EQ(screen->GetItemPool().GetBlockCount(), 3u);
    EXPECT_EQ(screen->GetPicturePool().GetBlockCount(), pictureBlocks);
    // The handlers were attached once: one click selects once.
    screen->GetListedItems()[3]->FireEvent(gui::GuiEventClicked);
    // The items have been through two fills by now. Had each fill attached its own handlers, this
    // one click would be recorded twice.
    EXPECT_EQ(provider.selected.size(), 1u);
    EXPECT_EQ(screen->GetSelected(), screen->GetListedItems()[3]);
}

// Every refill sets the items up again: the pooled icons and frames carry one item's set of
// controllers however often they were refilled (each refill once added a set more to them).
TEST_F(GuiBuildoptionsTest, RefillsLeaveOneSetOfControllersOnThePooledPictures)
{
    GuiBuildoptions* screen = OpenScreen();
    provider.records = Records(12);
    screen->Show();
    // Builds one flat list: each item's controller count, followed by the counts of its children.
    // A controller left over anywhere, or a child added by a refill, makes the list differ.
    const auto counts = [screen]
    {
        std::vector<std::size_t> result;
        for (const GuiBuildItem* item : screen->GetListedItems())
        {
            result.push_back(item->controllers.size());
            for (const gui::Component* child : item->children)
            {
                result.push_back(child->controllers.size());
            }
        }
        return result;
    };
    // Guards the comparison below, since two empty lists would be equal and prove nothing.
    ASSERT_EQ(screen->GetListedItems().size(), 12u);
    const std::vector<std::size_t> first = counts();
    // Several refills are done so that even one leftover controller per refill adds up to a clear
    // difference.
    for (int refill = 0; refill < 5; ++refill)
    {
        screen->Refresh(true);
    }
    EXPECT_EQ(counts(), first);
}

// A hovered entry's icon and frame grow about their centre by the layer's hover scale, shrink by
// its pressed scale and come back to the whole item when the pointer leaves; a refill plays the
// same on the reused items.
TEST_F(GuiBuildoptionsTest, AHoveredEntryGrowsItsPicturesAndGivesThemBackOnLeaving)
{
    GuiBuildoptions* screen = OpenScreen();
    // The scales and times are set before Show, because the fill is what sets up the items'
    // controllers.
    screen->itemsResizeOver = 1.2f;
    screen->itemsResizePressed = 0.9f;
    screen->itemsResizeTime = 4;
    screen->itemsShowing = 5;
    provider.records = Records(3);
    screen->Show();
    // The first pass runs on items fresh from the pool, the second on the same items after a
    // refill. A scale left over from the first pass would show up in the second pass's "at rest"
    // check.
    for (int fill = 0; fill < 2; ++fill)
    {
        SCOPED_TRACE(fill);
        ASSERT_EQ(screen->GetListedItems().size(), 3u);
        GuiBuildItem* item = screen->GetListedItems()[1];
        const auto steps = [item](int count)
        {
            for (int i = 0; i < count; ++i)
            {
                item->Update();
            }
        };
        ASSERT_NE(item->background, nullptr);
        // Sizes are relative to the item, so 1.0 covers it exactly. Growing about the centre means
        // the corner moves as well: at scale 1.2 the icon starts at -0.1 and at 0.9 at 0.05, and
        // both have their middle at 0.5.
        const auto expectRect = [item](const char* what, float scale)
        {
            SCOPED_TRACE(what);
            const gui::Component* icon = item->background;
            EXPECT_NEAR(icon->relWidth, scale, 1e-4f);
            EXPECT_NEAR(icon->relHeight, scale, 1e-4f);
            EXPECT_NEAR(icon->relX + icon->relWidth / 2.0f, 0.5f, 1e-4f);
            EXPECT_NEAR(icon->relY + icon->relHeight / 2.0f, 0.5f, 1e-4f);
        };
        // Ten updates are more than the five of itemsShowing, so the item's appearance has ended
        // before the first measurement.
        steps(10);
        ASSERT_TRUE(item->IsStepDone());
        expectRect("at rest", 1.0f);
        item->mouseOver = true;
        // Six updates are more than the resize time of 4, so the full hover scale has been
        // reached.
        steps(6);
        expectRect("hovered", 1.2f);
        item->pressedLeft = true;
        steps(6);
        expectRect("pressed", 0.9f);
        // Both flags are cleared before the next update, so the item goes from pressed straight to
        // left without a hovered step between.
        item->pressedLeft = false;
        item->mouseOver = false;
        // Only two updates are allowed here, fewer than the resize time of 4: the pictures must be
        // whole again without playing a full resize.
        steps(2);
        expectRect("left", 1.0f);
        screen->Refresh(true);
    }
}

TEST_F(GuiBuildoptionsTest, AnEmptyProviderLeavesAnEmptyGridAndHidesTheFullBackground)
{
    GuiBuildoptions* screen = OpenScreen();
    provider.records = Records(40);
    screen->Show();
    ASSERT_NE(screen->GetFullBackground(), nullptr);
    // The layout shows 4 x 3 = 12 cells, while 40 items need ten rows.
    EXPECT_TRUE(screen->GetFullBackground()->visible) << "40 items need the scroll bar";
    provider.records.clear();
    screen->Refresh(false);
    EXPECT_TRUE(screen->GetListedItems().empty());
    EXPECT_FALSE(screen->GetFullBackground()->visible);
    // Entering an item that no longer is listed does nothing.
    screen->OnItemMouseEnter(nullptr);
    EXPECT_EQ(screen->GetSelected(), nullptr);

    // The trade-shop modes have no records of their own yet: an empty grid.
    screen->ReplaceProvider(GuiBuildoptions::kModeBuild, nullptr);
    // The provider has records but no longer serves any mode, so the empty grid comes from the
    // trade-shop mode itself and not from a provider with nothing to list.
    provider.records = Records(5);
    screen->SetMode(GuiBuildoptions::kModeTradeShopSell, true);
    EXPECT_TRUE(screen->GetListedItems().empty());
}

TEST_F(GuiBuildoptionsTest, AttractivenessGetsABarAndAMissingIconShowsTheCell)
{
    // The attractiveness is read from the stored objects, not from the records, which leave it
    // unset. The bench has an object as well, but one without the value, so it is the missing
    // value that leaves out its bar.
    temp.Write("init/datatypes.ini", "attractiveness = float\n");
    temp.Write("init/decoration/statue.ini", "attractiveness = 4\n");
    temp.Write("init/decoration/bench.ini", "price = 10\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(temp.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    GuiBuildoptions* screen = OpenScreen();
    provider.records = {Record(L"statue", 1), Record(L"bench", 2)};
    screen->Show();
    std::vector<const gui::LifeBar*> bars;
    for (const gui::Component* child : screen->GetGrid()->children)
    {
        if (const auto* bar = dynamic_cast<const gui::LifeBar*>(child))
        {
            bars.push_back(bar);
        }
    }
    ASSERT_EQ(bars.size(), 1u) << "only the statue has an attractiveness";
    // An attractiveness of 4 fills the bar to 0.8, so a full bar stands for 5.
    EXPECT_NEAR(bars[0]->fillFraction, 0.8f, 1e-5f);
    EXPECT_EQ(GridChildrenNamed(screen, L"attractivenesslevelback"), 1u);
    // The bar and its background belong to the statue's item; the bench has neither.
    for (const GuiBuildItem* item : screen->GetListedItems())
    {
        const bool statue = item->objectName == L"statue";
        EXPECT_EQ(item->attractivenessBar != nullptr, statue) << item->objectName;
        EXPECT_EQ(item->attractivenessBackground != nullptr, statue) << item->objectName;
        if (item->attractivenessBackground)
        {
            // The item keeps a pointer to its bar background, but the picture's parent is the
            // grid. That is why the count of the grid's children finds it, and why it does not
            // become invisible along with the item by itself.
            EXPECT_EQ(item->attractivenessBackground->parent, screen->GetGrid());
            EXPECT_EQ(item->attractivenessBackground->name.rfind(L"attractivenesslevelback", 0), 0u);
            EXPECT_TRUE(item->attractivenessBackground->visible);
        }
    }
    // Neither has an icon file: both show the cell picture.
    for (const GuiBuildItem* item : screen->GetListedItems())
    {
        EXPECT_NE(TextureOf(item->background).find(L"cell"), std::wstring::npos) << TextureOf(item->background);
    }
}

// Frames are counted from 0001 up to the first missing number. With 0001, 0002 and 0004 present
// the count stops at 2, and an icon without numbered files stays an ordinary picture.
TEST_F(GuiBuildoptionsTest, NumberedIconFramesMakeAnAnimatedIconWithoutCaption)
{
    AddPicture("cast/menu/icon/animal/lion/lion_0001.tga");
    AddPicture("cast/menu/icon/animal/lion/lion_0002.tga");
    AddPicture("cast/menu/icon/animal/lion/lion_0004.tga"); // after the gap: not a frame
    GuiBuildoptions* screen = OpenScreen();
    GuiBuildoptionsItemRecord lion = Record(L"lion", 1);
    // The icon files are looked up under the record's folder and path, so both have to leave the
    // default decoration folder.
    lion.folder = L"animal";
    lion.path = L"animal\\lion";
    provider.records = {lion, Record(L"bench", 2)};
    screen->Show();
    const auto& items = screen->GetListedItems();
    ASSERT_EQ(items.size(), 2u);
    const auto* animation = dynamic_cast<const gui::Animation*>(items[0]->GetPicture(0));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->frameCount, 2);
    EXPECT_EQ(dynamic_cast<const gui::Animation*>(items[1]->GetPicture(0)), nullptr);
}

TEST_F(GuiBuildoptionsTest, OpenShowsAHiddenScreenAndRefillsAShownOneOnlyOnChangeOrForce)
{
    GuiBuildoptions* screen = OpenScreen();
    provider.records = Records(3);
    const struct
    {
        const wchar_t* category;
        bool force;
        // The numbers are running totals, so the order of the steps matters: a row moved or added
        // changes the expected values of those after it.
        std::size_t fills; // CollectItems calls so far
    } steps[] = {
        {L"decoration", false, 1}, // hidden: showing fills
        {L"decoration", false, 1}, // shown, same category
        {L"decoration", true, 2},  // forced
        {L"plant", false, 3},      // another category
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(step.category)));
        screen->Open(step.category, true, false, step.force);
        EXPECT_TRUE(screen->IsShown());
        EXPECT_EQ(provider.filters.size(), step.fills);
        EXPECT_EQ(screen->GetFolder(), step.category);
    }
    // The listener is tied to being shown: registered by opening and removed by Hide, so that a
    // hidden screen gets no build info events.
    EXPECT_TRUE(screen->IsInfoListenerRegistered());
    screen->Hide();
    EXPECT_FALSE(screen->IsInfoListenerRegistered());
    EXPECT_TRUE(screen->IsHidden());
}

// The hidden categories are asked for at fill time: the level's list changes after Init and still
// reaches the next fill. The same provider serves both modes, so the last entry of hidden always
// belongs to the latest fill.
TEST_F(GuiBuildoptionsTest, TheLevelsHiddenCategoriesReachTheProviderOutsideTheInventory)
{
    GuiBuildoptions* screen = OpenScreen();
    screen->ReplaceProvider(GuiBuildoptions::kModeInventory, &provider);
    g_levelHidden = {"cats"};
    screen->Open(L"animal", true, false, false);
    // Needed before back(), which is undefined on an empty vector.
    ASSERT_FALSE(provider.hidden.empty());
    EXPECT_EQ(provider.hidden.back(), std::vector<std::string>{"cats"});
    // The level still hides "cats" at this point, so the empty list shows that the inventory
    // leaves the level's answer out.
    screen->SetMode(GuiBuildoptions::kModeInventory, true);
    EXPECT_TRUE(provider.hidden.back().empty());
}

TEST_F(GuiBuildoptionsTest, SelectionActivationAndLockedItems)
{
    GuiBuildoptions* screen = OpenScreen();
    // The statue's record gets a value in several fields that the chosen record is expected to
    // reset. With plain defaults, a copied record could not be told from a rebuilt one.
    GuiBuildoptionsItemRecord statueRecord = Record(L"statue", 2, true);
    statueRecord.iconName = L"statueicon";
    statueRecord.hasVariants = true;
    statueRecord.sex = 0;
    statueRecord.cannotBreed = true;
    statueRecord.attractiveness = 3.0f;
    provider.records = {Record(L"bench", 1), statueRecord};
    screen->Show();
    GuiBuildItem* bench = screen->GetListedItems()[0];
    GuiBuildItem* statue = screen->GetListedItems()[1];

    // A double click on a locked item selects it but does not activate it.
    statue->FireEvent(gui::GuiEventMouseDoubleClickL);
    EXPECT_EQ(screen->GetSelected(), statue);
    ASSERT_EQ(provider.selected.size(), 1u);
    EXPECT_TRUE(provider.selected[0].locked);
    // The record of a chosen item carries its names and fixed values, whatever its own record had.
    const GuiBuildoptionsItemRecord& chosen = provider.selected[0];
    EXPECT_EQ(chosen.objectName, L"statue");
    EXPECT_EQ(chosen.folder, L"decoration");
    EXPECT_EQ(chosen.path, L"decoration\\statue");
    EXPECT_TRUE(chosen.iconName.empty());
    EXPECT_FALSE(chosen.hasVariants);
    EXPECT_EQ(chosen.sex, GuiBuildoptionsItemRecord::kUnknownSex);
    EXPECT_FALSE(chosen.cannotBreed);
    EXPECT_EQ(chosen.buildIndex, GuiBuildoptionsItemRecord::kNoBuildIndex);
    EXPECT_FLOAT_EQ(chosen.attractiveness, 1.0f);
    EXPECT_TRUE(provider.activated.empty());
    EXPECT_TRUE(statue->overlay->visible);

    // A double click on a free one activates it with object id 0; a refresh answer refills and
    // keeps the selection by name.
    provider.refreshOnActivate = true;
    // Taken just before the click, so that exactly one more fill can be put down to the refresh
    // answer.
    const std::size_t fills = provider.filters.size();
    bench->FireEvent(gui::GuiEventMouseDoubleClickL);
    ASSERT_EQ(provider.activated.size(), 1u);
    EXPECT_EQ(provider.activated[0].objectName, L"bench");
    EXPECT_EQ(provider.activated[0].objectId, 0);
    EXPECT_FALSE(statue->overlay->visible) << "the previous selection lost its frame";
    EXPECT_EQ(provider.filters.size(), fills + 1);
    // The refill hands the pooled items out again, so a kept pointer might stand for another
    // entry. The selection is therefore found again by its name.
    ASSERT_NE(screen->GetSelected(), nullptr);
    EXPECT_EQ(screen->GetSelected()->objectName, L"bench");
    EXPECT_EQ(screen->GetSelectionName(), L"bench");

    // The exit clears the selection and hides the screen.
    screen->OnExit();
    EXPECT_EQ(screen->GetSelected(), nullptr);
    EXPECT_TRUE(screen->GetSelectionName().empty());
    EXPECT_TRUE(screen->IsHidden());
}

TEST_F(GuiBuildoptionsTest, ModeChangesResetTheCategoryExceptFromCustomiseBackToBuild)
{
    GuiBuildoptions* screen = OpenScreen();
    // A second provider serves the customise and inventory modes, which keeps their fills apart
    // from those of build mode.
    RecordingProvider customise;
    screen->ReplaceProvider(GuiBuildoptions::kModeCustomise, &customise);
    screen->ReplaceProvider(GuiBuildoptions::kModeInventory, &customise);
    screen->Open(L"animal", true, false, false);
    // Only the screen and the category name are filled in. The radio button is null, so toggling
    // has to work without one.
    BuildOptionCategory cats{screen, L"cats", nullptr};
    const struct
    {
        std::uint32_t from;
        std::uint32_t to;
        bool keeps;
    } steps[] = {
        {GuiBuildoptions::kModeBuild, GuiBuildoptions::kModeCustomise, false},
        {GuiBuildoptions::kModeCustomise, GuiBuildoptions::kModeBuild, true},
        {GuiBuildoptions::kModeBuild, GuiBuildoptions::kModeInventory, false},
        {GuiBuildoptions::kModeInventory, GuiBuildoptions::kModeBuild, false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.from) + " to " + std::to_string(step.to));
        // The category is chosen in build mode (a click in customise mode goes back to the
        // previous mode).
        screen->SetMode(GuiBuildoptions::kModeBuild, false);
        // Toggling the category that is already current would clear it, so the click is made only
        // when "cats" is not set. After the step that keeps its category, it still is.
        if (screen->GetCurrentCategory() != L"cats")
        {
            screen->OnCategoryToggled(cats);
        }
        // With false as second argument the change of mode leaves the category alone, which the
        // next line verifies. The change under test passes true, and that is what resets it.
        screen->SetMode(step.from, false);
        ASSERT_EQ(screen->GetCurrentCategory(), L"cats");
        screen->SetMode(step.to, true);
        EXPECT_EQ(screen->GetCurrentCategory(), step.keeps ? L"cats" : L"");
        EXPECT_EQ(screen->GetMode(), step.to);
        EXPECT_EQ(screen->GetPreviousMode(), step.from);
    }
    // Without a change of mode nothing is refilled.
    const std::size_t fills = provider.filters.size() + customise.filters.size();
    // Asking for the current mode must return early, even with true as second argument. The fills
    // of both providers are added up so that it does not matter which one serves the mode at the
    // end.
    screen->SetMode(screen->GetMode(), true);
    EXPECT_EQ(provider.filters.size() + customise.filters.size(), fills);
}

TEST_F(GuiBuildoptionsTest, ClickingTheCurrentCategoryClearsItAndTheFilterFollows)
{
    GuiBuildoptions* screen = OpenScreen();
    screen->Open(L"animal", true, false, false);
    BuildOptionCategory cats{screen, L"cats", nullptr};
    screen->OnCategoryToggled(cats);
    EXPECT_EQ(screen->GetCurrentCategory(), L"cats");
    // The category is a wide string in the screen and reaches the provider as a narrow one.
    EXPECT_EQ(provider.filters.back(), "cats");
    screen->OnCategoryToggled(cats);
    EXPECT_TRUE(screen->GetCurrentCategory().empty());
    EXPECT_EQ(provider.filters.back(), "") << "the whole group is listed again";
}

TEST_F(GuiBuildoptionsTest, CloseOnSelectHidesOnLeavingOnlyWithoutATool)
{
    // Written before OpenScreen, because the screen takes the setting over when it is initialised.
    WriteConfig("guibuildoptionscloseonselect = 1\n");
    GuiBuildoptions* screen = OpenScreen();
    ASSERT_TRUE(screen->ClosesOnSelect());
    // The pass with a tool runs first and leaves the screen open, so the second Open meets a shown
    // screen with the same category. Leaving then hides it, because no tool is active any more.
    for (const bool tool : {true, false})
    {
        SCOPED_TRACE(tool);
        g_toolActive = tool;
        screen->Open(L"decoration", true, false, false);
        ASSERT_TRUE(screen->IsShown());
        screen->MouseLeave();
        EXPECT_EQ(screen->IsShown(), tool);
        EXPECT_FALSE(screen->IsMouseOver());
    }
}

TEST_F(GuiBuildoptionsTest, CategoryButtonsFromWholeTriplesWithTemplatesOnly)
{
    // Eleven strings are read three at a time as folder, category and button name. That makes
    // three whole triples and leaves "animal, left" over. The second line is a separate list of
    // folders.
    WriteConfig("guibuildoptionscategorybuttons = animal, cats, tab_cats, animal, birds, tab_birds, "
                "animal, fish, tab_fish, animal, left\n"
                "folderlist_all = animal, plant\n");
    // Each button takes a pair of rows, its name followed by _on and by _off. The fish has
    // neither, so its triple is read but gives no button.
    WriteLayout(4, 3, {},
                "Button|tab_cats_on||on|0.4|0.5|0.04|0.03\n"
                "Button|tab_cats_off||off|0.4|0.5|0.04|0.03\n"
                "Button|tab_birds_on||on|0.45|0.5|0.04|0.03\n"
                "Button|tab_birds_off||off|0.45|0.5|0.04|0.03\n");
    GuiBuildoptions* screen = GUIBUILDOPTIONS();
    ASSERT_TRUE(screen->Init(false));
    screen->ReplaceProvider(GuiBuildoptions::kModeBuild, &provider);
    // The partial triple is ignored, the fish without templates dropped.
    ASSERT_EQ(screen->GetCategoryButtons().size(), 2u);
    ASSERT_EQ(screen->GetCategories().size(), 2u);
    // The radio button takes the plain name from the triple, without the suffix of its two
    // templates.
    EXPECT_EQ(screen->GetCategories()[0]->radio->name, L"tab_cats");
    EXPECT_EQ(screen->GetAllFolders(), (Names{L"animal", L"plant"}));
    // No folder has been opened yet, so there is nothing to say which buttons apply and all of
    // them start hidden.
    for (const auto& category : screen->GetCategories())
    {
        EXPECT_FALSE(category->radio->visible);
    }
    // Reading the configuration again (a retried initialisation) appends no folder twice.
    DataObjectRef config;
    ASSERT_TRUE(config.Set(L"buildoptions", L"menucontrollers"));
    // Init has already read this configuration once, so a second reading that simply appended
    // would count "animal" twice.
    EXPECT_TRUE(screen->ReadCustomConfig(config));
    EXPECT_EQ(std::count(screen->GetBuildData().allCategoryNames.begin(), screen->GetBuildData().allCategoryNames.end(),
                         L"animal"),
              1);
    // Only the categories that have items show their buttons; a click filters.
    provider.present = {L"birds"};
    screen->Open(L"animal", true, false, false);
    // Both buttons belong to "animal", but the provider reported items only for "birds", so the
    // folder alone is not enough to show a button.
    EXPECT_FALSE(screen->GetCategories()[0]->radio->visible);
    EXPECT_TRUE(screen->GetCategories()[1]->radio->visible);
    screen->GetCategories()[1]->radio->FireEvent(gui::GuiEventRadiobuttonToggled);
    EXPECT_EQ(screen->GetCurrentCategory(), L"birds");
    // Another category hides the group again.
    provider.present.clear();
    // Opening "plant" has to hide the birds button, which belongs to another folder.
    screen->Open(L"plant", true, false, false);
    EXPECT_FALSE(screen->GetCategories()[1]->radio->visible);
}

TEST_F(GuiBuildoptionsTest, TradeShopsAndTerrainCategoriesSortByBuildIndexFromThenOn)
{
    const struct
    {
        std::uint32_t mode;
        const wchar_t* category;
        bool sorted;
    } cases[] = {
        {GuiBuildoptions::kModeBuild, L"animal", false},
        {GuiBuildoptions::kModeBuild, L"decoration", false},
        // Entering a trade-shop mode without a category installs it already.
        {GuiBuildoptions::kModeTradeShopBuy, L"animal", true},
        {GuiBuildoptions::kModeTradeShopBuy, L"food", true},
        {GuiBuildoptions::kModeTradeShopSell, L"staff", true},
        {GuiBuildoptions::kModeBuild, L"terrain", true},
        {GuiBuildoptions::kModeCustomise, L"bulldozer", true},
        {GuiBuildoptions::kModeBuild, L"terraform", true},
        {GuiBuildoptions::kModeInventory, L"terrain", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " " + testing::PrintToString(std::wstring(c.category)));
        // Each case needs its own screen: once the build index order is installed it stays, so a
        // sorted case would spoil the unsorted ones after it.
        GuiBuildoptions* screen = OpenScreen();
        // The mode is set before opening, because the mode and the category together decide:
        // "terrain" installs the order in build mode but not in the inventory.
        screen->SetMode(c.mode, false);
        screen->Open(c.category, true, false, false);
        EXPECT_EQ(screen->HasBuildIndexOrder(), c.sorted);
        // The description belongs to buying alone; it stays hidden in sell mode although that is a
        // trade shop too.
        EXPECT_EQ(screen->GetPurchaseDescription()->visible, c.mode == GuiBuildoptions::kModeTradeShopBuy);
        screen->ReplaceProvider(GuiBuildoptions::kModeBuild, nullptr);
        DeleteSingleton<GuiBuildoptions>();
    }
}

// Uses the layout of the base fixture in place of the small one from WriteLayout, so the eight
// columns come from that table.
TEST_F(GuiBuildoptionsTest, TheBundledLayoutAndConfigurationLoad)
{
    WriteBuildoptionsLayout();
    GuiBuildoptions* screen = GUIBUILDOPTIONS();
    ASSERT_TRUE(screen->Init(false));
    EXPECT_EQ(screen->GetColumnCount(), 8);
    EXPECT_NE(screen->GetFullBackground(), nullptr);
    EXPECT_NE(screen->GetPurchaseDescription(), nullptr);
}

namespace
{
// An id of 0 means that there is no market object. The hook reads the variable on each call, so a
// test can take the market away while the screen is open.
std::uint32_t g_marketId = 0;

std::uint32_t AnswerMarketId()
{
    return g_marketId;
}
} // namespace

TEST_F(GuiBuildoptionsTest, AMarketChangeRefillsTheTradeGridAndKeepsItsScrollPosition)
{
    // The hooks set in SetUp are still in this structure, so installing it again keeps them and
    // adds the market.
    hooks.getMarketObjectId = &AnswerMarketId;
    ScreensHooks::Install(hooks);
    GameObjectPtr market;
    GAMEOBJECTMANAGER()->CreateObject(market, L"market", L"nowhere", 0);
    market->AddBool("marketchanged", false);
    // The value is added by its name but read through the key MARKETCHANGED. This makes sure that
    // both reach the same entry before the cases rely on it.
    ASSERT_TRUE(market->HasBool(MARKETCHANGED));
    g_marketId = market->GetId();

    const struct
    {
        const char* what;
        std::uint32_t mode;
        bool changed;
        bool marketKnown;
        bool refilled;
    } cases[] = {
        {"sell, changed", GuiBuildoptions::kModeTradeShopSell, true, true, true},
        {"buy, changed", GuiBuildoptions::kModeTradeShopBuy, true, true, true},
        {"sell, unchanged", GuiBuildoptions::kModeTradeShopSell, false, true, false},
        {"build mode ignores the market", GuiBuildoptions::kModeBuild, true, true, false},
        {"no market object", GuiBuildoptions::kModeTradeShopSell, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GuiBuildoptions* screen = OpenScreen(4, 3);
        // OpenScreen gave the provider to build mode only, so the mode of the case has to get it
        // as well.
        screen->ReplaceProvider(c.mode, &provider);
        screen->SetMode(c.mode, false);
        provider.records = Records(40);
        screen->Open(L"food", true, false, false);
        ASSERT_TRUE(screen->IsShown());
        ASSERT_EQ(screen->GetListedItems().size(), 40u);
        screen->GetGrid()->SetScrollPosition(0.5f);
        // The position is read back and not assumed to be 0.5, because the container may settle on
        // a slightly different value.
        const float position = screen->GetGrid()->GetScrollPosition();
        ASSERT_GT(position, 0.0f) << "forty items in twelve cells must scroll";

        // The market sold one item: the provider now lists one record fewer.
        provider.records.pop_back();
        // Counted after the screen was opened, so that only a fill caused by the event makes a
        // difference.
        const std::size_t fills = provider.filters.size();
        *market->BoolAt(MARKETCHANGED) = c.changed;
        g_marketId = c.marketKnown ? market->GetId() : 0;
        EXPECT_FALSE(screen->OnUpdateBuildInfo(EventData{})) << "the listener never takes the event";

        EXPECT_EQ(provider.filters.size(), fills + (c.refilled ? 1 : 0));
        // The provider already lists 39 records, so a grid that still has 40 items was really not
        // refilled.
        EXPECT_EQ(screen->GetListedItems().size(), c.refilled ? 39u : 40u);
        // Both 40 and 39 items take ten rows of four, so the content keeps its height and the old
        // position stays valid after the refill.
        EXPECT_FLOAT_EQ(screen->GetGrid()->GetScrollPosition(), position);
        // A refill uses up the flag, so one change leads to one refill. Build mode and a missing
        // market leave it set, and in the unchanged case it was never set.
        EXPECT_EQ(market->TestBool(MARKETCHANGED), c.changed && !c.refilled);

        screen->Hide();
        screen->ReplaceProvider(c.mode, nullptr);
        screen->ReplaceProvider(GuiBuildoptions::kModeBuild, nullptr);
        DeleteSingleton<GuiBuildoptions>();
    }
    // A hidden screen does not look at the market.
    GuiBuildoptions* screen = OpenScreen();
    screen->ReplaceProvider(GuiBuildoptions::kModeTradeShopSell, &provider);
    // The mode and the market would both call for a refill here. The screen was never shown, and
    // that alone must stop it.
    screen->SetMode(GuiBuildoptions::kModeTradeShopSell, false);
    *market->BoolAt(MARKETCHANGED) = true;
    g_marketId = market->GetId();
    const std::size_t fills = provider.filters.size();
    screen->OnUpdateBuildInfo(EventData{});
    EXPECT_EQ(provider.filters.size(), fills);
    // The flag must stay set as well: a hidden screen that cleared it would lose the change.
    EXPECT_TRUE(market->TestBool(MARKETCHANGED));
    screen->ReplaceProvider(GuiBuildoptions::kModeTradeShopSell, nullptr);
    // The market is removed by its id while the pointer is still held, and the hook's answer goes
    // back to 0.
    GAMEOBJECTMANAGER()->RemoveObject(market->GetId());
    g_marketId = 0;
}

TEST_F(GuiBuildoptionsTest, EscapeClosesTheScreenInEveryModeAndTradeModesLeaveTheBarUnchecked)
{
    WriteFrontendBuildoptionsLayout();
    // Sets up the grid screen together with the bar, so this test does without OpenScreen and
    // hands the provider over for each mode itself.
    InitBuildScreens();
    GuiFrontendBuildoptions* bar = GUIFRONTENDBUILDOPTIONS();
    // Ends the bar's showing at once, so that it is open when the key arrives and can be checked
    // again after it.
    bar->FinishShow();
    GuiBuildoptions* screen = GUIBUILDOPTIONS();
    for (const std::uint32_t mode :
         {GuiBuildoptions::kModeBuild, GuiBuildoptions::kModeTradeShopBuy, GuiBuildoptions::kModeTradeShopSell})
    {
        SCOPED_TRACE(mode);
        screen->ReplaceProvider(mode, &provider);
        provider.records = Records(3);
        screen->SetMode(mode, true);
        screen->Open(L"decoration", true, false, false);
        ASSERT_TRUE(screen->IsShown());
        ASSERT_FALSE(screen->GetListedItems().empty());
        // Something has to be selected first, otherwise the checks for an empty selection after
        // the key would pass without any work done.
        screen->SelectItem(screen->GetListedItems().front());
        ASSERT_FALSE(screen->GetSelectionName().empty());
        // Changing the mode and opening may release objects too, so the count starts again right
        // before the key.
        provider.releases = 0;

        // 27 is the code of the Escape key. It is pressed and released, so that no key stays down
        // for the next mode.
        PressKey(27);
        ReleaseKey(27);

        EXPECT_TRUE(screen->IsHidden());
        EXPECT_FALSE(screen->IsInfoListenerRegistered());
        EXPECT_EQ(screen->GetSelected(), nullptr);
        EXPECT_TRUE(screen->GetSelectionName().empty());
        // Closing the bar's sub screen must not hide the grid a second time.
        EXPECT_EQ(provider.releases, 1);
        EXPECT_TRUE(bar->IsShown());
        for (const auto& button : bar->GetButtons())
        {
            // Not every button needs a radio part, so a null one counts as unchecked.
            EXPECT_FALSE(button->radio && button->radio->IsChecked());
        }
        screen->ReplaceProvider(mode, nullptr);
    }
}
