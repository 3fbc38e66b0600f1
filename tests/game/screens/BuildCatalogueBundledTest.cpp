// The bundled data of building from the catalogue: the guide's and the category bar's layouts
// load whole, the texts they ask exist, and every category of the bar lists entries from the
// bundled catalogue, its "all" entries included.
#include "BundledDataFolder.h"
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
#include "base/Application/ObjectFolders.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/GuiOperatorsGuide.h"

#include <algorithm>

namespace
{
class BuildCatalogueBundledTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        InitFolders({});
        DataImpl* store = DATA();
        store->SetProgramFolder(BundledDataFolder());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }
};
} // namespace

TEST_F(BuildCatalogueBundledTest, TheLayoutsLoadWithEveryPartAndTheTextsExist)
{
    for (const char* layer : {"operatorsguide", "frontend_buildoptions"})
    {
        WriteTable(std::string("menu/") + layer + ".txt", BundledMenuTable(layer));
    }
    console.clear();
    GuiOperatorsGuide* guide = GUIOPERATORSGUIDE();
    ASSERT_TRUE(guide->Init(false));
    EXPECT_TRUE(guide->GetFollowMouse());
    EXPECT_GT(guide->GetMouseOffsetX(), 0);
    EXPECT_GT(guide->GetMouseOffsetY(), 0);
    GuiFrontendBuildoptions* bar = GUIFRONTENDBUILDOPTIONS();
    ASSERT_TRUE(bar->Init(false));
    for (const auto& button : bar->GetButtons())
    {
        EXPECT_NE(button->radio, nullptr) << testing::PrintToString(button->name);
    }
    EXPECT_EQ(ConsoleLinesWith(L"could not get"), 0u);

    LoadBundledEnglish();
    LanguageImpl* language = LANGUAGE();
    std::vector<std::pair<std::wstring, std::wstring>> labels = {
        {L"global", L"costs"},
        {L"global", L"costs_per_cell"},
        {L"global", L"costs_per_meter"},
        {L"global", L"salary"},
        {L"messagebox", L"captionputdownobject"},
        {L"messagebox", L"textputdownobject"},
        {L"localmessage", L"changeinfluencearea"},
        {L"localmessage", L"buildrailhelp"},
        {L"localmessage", L"changetoolsize"},
        {L"localmessage", L"buildobjectrotatehelp"},
    };
    for (std::int32_t code = 1; code <= 13; ++code)
    {
        labels.emplace_back(L"localmessage", GuiOperatorsGuide::MessageLabel(code));
    }
    for (const auto& button : bar->GetButtons())
    {
        labels.emplace_back(L"frontend_buildoptions", button->folder);
    }
    for (const auto& [folder, label] : labels)
    {
        SCOPED_TRACE(testing::PrintToString(folder + L"/" + label));
        language->SelectFolder(folder);
        EXPECT_TRUE(language->HasText(label));
    }
}

TEST_F(BuildCatalogueBundledTest, EveryCategoryListsEntriesAndAllOpensEachOfThem)
{
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    ASSERT_TRUE(grid->ReadConfig());
    GuiBuildData& data = grid->GetBuildData();
    ASSERT_EQ(data.allCategoryNames.size(), GuiFrontendBuildoptions::Categories().size());

    std::set<std::wstring> categories;
    std::vector<GuiBuildoptionsItemRecord> items;
    ASSERT_TRUE(data.SetCategory(GuiBuildData::kAllCategory, false, false));
    data.CollectItems(items, categories, {}, {});
    ASSERT_EQ(items.size(), data.allCategoryNames.size());
    for (const GuiBuildoptionsItemRecord& entry : items)
    {
        SCOPED_TRACE(testing::PrintToString(entry.objectName));
        GuiBuildData category;
        category.allCategoryNames = data.allCategoryNames;
        category.SetCategory(GuiBuildData::kAllCategory, false, false);
        bool refresh = false;
        category.OnItemActivated(entry, &refresh);
        ASSERT_EQ(category.GetCategory(), entry.objectName);
        category.SetCategory(entry.objectName, true, GuiBuildoptions::FolderShowsVariants(entry.objectName));
        std::vector<GuiBuildoptionsItemRecord> listed;
        category.CollectItems(listed, categories, {}, {});
        EXPECT_FALSE(listed.empty());
    }

    // The lamps stand as one button, the street lamp first; the broken statue is for the editor.
    data.SetCategory(L"decoration", true, true);
    data.CollectItems(items, categories, {}, {});
    auto listed = [&](const wchar_t* path)
    { return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.path == path; }); };
    EXPECT_TRUE(listed(L"decoration\\lamps\\streetlamp"));
    EXPECT_FALSE(listed(L"decoration\\lamps\\lantern"));
    EXPECT_FALSE(listed(L"decoration\\statues\\brokenstatue"));
    EXPECT_TRUE(categories.count(L"light"));
}

TEST_F(BuildCatalogueBundledTest, TheBuildOptionsScreenOpensOnTheBundledLayoutConfigurationAndTexts)
{
    WriteBuildoptionsLayout();
    console.clear();
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    ASSERT_TRUE(grid->Init(false));
    EXPECT_EQ(ConsoleLinesWith(L"could not get"), 0u);
    // Every configured category button has its templates and belongs to a category of the bar.
    ASSERT_FALSE(grid->GetCategoryButtons().empty());
    EXPECT_EQ(grid->GetCategories().size(), grid->GetCategoryButtons().size());
    std::set<std::wstring> barFolders;
    for (const auto& category : GuiFrontendBuildoptions::Categories())
    {
        barFolders.insert(category.buttonName);
    }
    for (const BuildOptionCategoryButton& button : grid->GetCategoryButtons())
    {
        EXPECT_TRUE(barFolders.count(button.group)) << testing::PrintToString(button.group);
    }

    // The items' hover, press and fade-in come from the bundled standard values: missing keys read
    // as 0 would shrink a hovered item to nothing and never fade it in.
    ASSERT_TRUE(gui::STDVALUES()->ReadConfig());
    const gui::StdValues* values = gui::STDVALUES();
    EXPECT_GT(values->itemsResizeOver, 1.0f);
    EXPECT_GT(values->itemsResizePressed, 0.0f);
    EXPECT_LT(values->itemsResizePressed, 1.0f);
    EXPECT_GT(values->itemsResizeTime, 0);
    EXPECT_GT(values->itemsShowing, 0);

    // The decoration lists its entries by build index and shows the buttons of its categories.
    grid->Open(L"decoration", true, true, false);
    ASSERT_FALSE(grid->GetListedItems().empty());
    std::uint32_t previous = 0;
    for (const GuiBuildItem* item : grid->GetListedItems())
    {
        const auto index = static_cast<std::uint32_t>(item->buildIndex);
        EXPECT_LE(previous, index) << testing::PrintToString(item->objectName);
        previous = index;
    }
    std::size_t shownButtons = 0;
    for (const auto& category : grid->GetCategories())
    {
        shownButtons += category->radio->visible ? 1 : 0;
    }
    EXPECT_GT(shownButtons, 0u);

    // The fences open as the category bar's separator button opens them: the wooden fence is
    // listed, and after the fade-in every cell stands shown and opaque inside the shown grid.
    grid->SetMode(GuiBuildoptions::kModeBuild, true);
    grid->Open(L"separator", true, GuiBuildoptions::FolderShowsVariants(L"separator"), false);
    for (int step = 0; step < 4 * std::max<int>(values->itemsShowing, 1); ++step)
    {
        grid->Update();
    }
    const std::vector<GuiBuildItem*>& fences = grid->GetListedItems();
    EXPECT_TRUE(std::any_of(fences.begin(), fences.end(),
                            [](const GuiBuildItem* item) { return item->objectName == L"woodenfence"; }));
    // Only the tools are listed: their posts, rail pieces and gates are built by the tool itself.
    for (const GuiBuildItem* item : fences)
    {
        SCOPED_TRACE(testing::PrintToString(item->folder + L"\\" + item->objectName));
        DataObjectRef entry(item->objectName, item->folder);
        EXPECT_TRUE(Config::HasString("buildtool", entry));
    }
    for (const wchar_t* part : {L"woodenfence_f", L"woodenfence_j", L"woodenfenceend_j", L"woodenfence_gate",
                                L"testfence_f", L"testfence_j", L"tollgate_gate", L"woodengate_gate", L"woodengate_j"})
    {
        SCOPED_TRACE(testing::PrintToString(part));
        EXPECT_TRUE(DataObjectExists(part, L"separator"));
        EXPECT_TRUE(std::none_of(fences.begin(), fences.end(),
                                 [&](const GuiBuildItem* item) { return item->objectName == part; }));
    }
    // The stone wall's pieces sit in folders of their own below the separators.
    for (const wchar_t* piece : {L"stonewall_long", L"stonewall_short"})
    {
        SCOPED_TRACE(testing::PrintToString(piece));
        EXPECT_TRUE(DataObjectExists(piece, std::wstring(L"separator\\") + piece));
        EXPECT_TRUE(std::none_of(fences.begin(), fences.end(),
                                 [&](const GuiBuildItem* item) { return item->objectName == piece; }));
    }
    for (const GuiBuildItem* item : fences)
    {
        SCOPED_TRACE(testing::PrintToString(item->objectName));
        EXPECT_TRUE(item->visible);
        EXPECT_FLOAT_EQ(item->effectiveColor.a, 1.0f);
        ASSERT_NE(item->parent, nullptr);
        EXPECT_TRUE(item->parent->visible);
        EXPECT_GE(item->relX, 0.0f);
        EXPECT_LE(item->relX + item->relWidth, 1.0f);
    }

    // The texts the screen and its items ask for exist.
    LoadBundledEnglish();
    LanguageImpl* language = LANGUAGE();
    std::vector<std::pair<std::wstring, std::wstring>> labels = {{L"global", L"fit_in_showthemes"}};
    for (const BuildOptionCategoryButton& button : grid->GetCategoryButtons())
    {
        labels.emplace_back(L"buildoptions", button.category);
    }
    for (const wchar_t* stage : {L"savanna", L"garden", L"wetland"})
    {
        labels.emplace_back(L"stage", stage);
    }
    for (const auto& [folder, label] : labels)
    {
        SCOPED_TRACE(testing::PrintToString(folder + L"/" + label));
        language->SelectFolder(folder);
        EXPECT_TRUE(language->HasText(label));
    }
}

TEST_F(BuildCatalogueBundledTest, TheFencesOpenedAsTheFirstCategoryDrawTheirCellsInFrontOfTheBackdrop)
{
    // As the running program opens it from the category bar: the first category of a fresh grid,
    // filled while the screen is being shown. The cells must lie inside the grid and be drawn
    // after the screen's opaque backdrop, not covered by it.
    WriteBuildoptionsLayout();
    ASSERT_TRUE(gui::STDVALUES()->ReadConfig());
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    ASSERT_TRUE(grid->Init(false));
    grid->SetMode(GuiBuildoptions::kModeBuild, true);
    grid->Open(L"separator", true, GuiBuildoptions::FolderShowsVariants(L"separator"), false);
    for (int step = 0; step < 4 * std::max<int>(gui::STDVALUES()->itemsShowing, 1); ++step)
    {
        grid->Update();
    }
    gui::ScrollableContainer* cells = grid->GetGrid();
    ASSERT_NE(cells, nullptr);
    ASSERT_GT(cells->pixelWidth, 0);
    ASSERT_GT(cells->pixelHeight, 0);
    const std::vector<GuiBuildItem*>& fences = grid->GetListedItems();
    ASSERT_FALSE(fences.empty());
    for (const GuiBuildItem* item : fences)
    {
        SCOPED_TRACE(testing::PrintToString(item->objectName));
        EXPECT_GT(item->pixelWidth, 0);
        EXPECT_GT(item->pixelHeight, 0);
        EXPECT_GE(item->pixelX, cells->pixelX);
        EXPECT_GE(item->pixelY, cells->pixelY);
        EXPECT_LE(item->pixelX + item->pixelWidth, cells->pixelX + cells->pixelWidth);
    }
    // The screen's backdrop is drawn first: every cell (and the shown category buttons) after it.
    auto* backdrop =
        dynamic_cast<gui::Picture*>(grid->FindChild(L"buildoptionsback", gui::GuiTypePicture, false, false));
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(backdrop->texture, nullptr);
    renderer.calls.clear();
    grid->Draw();
    std::size_t backdropAt = renderer.calls.size();
    for (std::size_t i = 0; i < renderer.calls.size(); ++i)
    {
        if (renderer.calls[i].op == "DrawImage" && renderer.calls[i].texture == backdrop->texture)
        {
            backdropAt = i;
        }
    }
    ASSERT_LT(backdropAt, renderer.calls.size()) << "the backdrop is drawn";
    const auto imagesAfter =
        std::count_if(renderer.calls.begin() + static_cast<std::ptrdiff_t>(backdropAt) + 1, renderer.calls.end(),
                      [](const RendererCall& call) { return call.op == "DrawImage"; });
    EXPECT_GE(static_cast<std::size_t>(imagesAfter), fences.size());
    const auto position = [&](const gui::Component* child)
    { return std::find(grid->children.begin(), grid->children.end(), child) - grid->children.begin(); };
    EXPECT_LT(position(cells), position(backdrop));
    // The full backdrop is shown with the scroll bar, so it must not cover the cells either; it
    // lies in front of the plain one.
    const gui::Component* fullBackdrop = grid->FindChild(L"buildoptionsback_full", gui::GuiTypePicture, false, false);
    ASSERT_NE(fullBackdrop, nullptr);
    EXPECT_LT(position(cells), position(fullBackdrop));
    EXPECT_LT(position(fullBackdrop), position(backdrop));
    for (const auto& category : grid->GetCategories())
    {
        if (category->radio->visible)
        {
            EXPECT_LT(position(category->radio), position(backdrop)) << testing::PrintToString(category->radio->name);
        }
    }
}

TEST_F(BuildCatalogueBundledTest, ChoosingAnEntryOfAllOpensItsCategoryInTheGrid)
{
    WriteBuildoptionsLayout();
    WriteTable("menu/frontend_buildoptions.txt", BundledMenuTable("frontend_buildoptions"));
    GuiFrontendBuildoptions* bar = GUIFRONTENDBUILDOPTIONS();
    ASSERT_TRUE(bar->Init(false));
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    ASSERT_TRUE(grid->Init(false));
    grid->SetMode(GuiBuildoptions::kModeBuild, true);
    grid->Open(GuiBuildData::kAllCategory, true, false, false);
    const std::vector<GuiBuildItem*>& entries = grid->GetListedItems();
    const auto plant = std::find_if(entries.begin(), entries.end(),
                                    [](const GuiBuildItem* item) { return item->objectName == L"plant"; });
    ASSERT_NE(plant, entries.end());

    (*plant)->FireEvent(gui::GuiEventClicked);
    EXPECT_EQ(grid->GetFolder(), L"plant");
    EXPECT_EQ(grid->GetBuildData().GetIncludeSubfolders(), true) << "opened as the plant button opens it";
    EXPECT_FALSE(grid->GetBuildData().GetSelected()) << "an entry of \"all\" has no preview";
    EXPECT_EQ(grid->GetSelected(), nullptr);
    ASSERT_FALSE(grid->GetListedItems().empty());
    for (const GuiBuildItem* item : grid->GetListedItems())
    {
        SCOPED_TRACE(testing::PrintToString(item->objectName));
        EXPECT_EQ(item->folder.rfind(L"plant", 0), 0u);
    }
    for (const auto& button : bar->GetButtons())
    {
        EXPECT_EQ(button->radio->IsChecked(), button->folder == L"plant") << testing::PrintToString(button->name);
    }
}
