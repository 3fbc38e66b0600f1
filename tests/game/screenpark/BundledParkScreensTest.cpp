// The screens over the bundled free-play park, as the player meets them: the park's lion and a
// visitor let in at the gate are selected by clicks on the front menu's lists and their pages
// compared with references; the category bar opens the build options grid by a click, a hovered
// and double-clicked entry reaches the build system; a hovered entry opens the detail panel above
// it, which a click pins for the pointer to pick a variant; and a toilet block placed from the grid
// while the park's deposit is too low shows the trade panel's lack of money.
#include "BundledParkScreens.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/terrain/TerrainImpl.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/PlacementHint.h"
#include "game/economy/EcoSimImpl.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiBuildItem.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiBuildoptionsSub.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiObjectListEntry.h"
#include "game/screens/GuiTradeShopInfo.h"
#include "game/screens/GuiVisitorList.h"
#include "game/screens/SelectGameObject.h"

#include <algorithm>
#include <string>

namespace
{
bool Up(const gui::Container* screen)
{
    return screen->IsShowing() || screen->IsShown();
}

class ParkScreens : public BundledParkScreens
{
protected:
    // Opens the list by its toggle and clicks the object's row; the list stays open, since closing
    // it lets go of its object and the panel with it.
    void SelectFromList(std::int32_t toggle, GuiObjectList* list, std::uint32_t id)
    {
        GuiFrontMenu* menu = GUIFRONTMENU();
        if (!Up(list))
        {
            ClickOn(menu->GetToggle(toggle));
            Tick(30);
        }
        ASSERT_TRUE(Up(list));
        GuiObjectListEntry* row = nullptr;
        for (GuiObjectListEntry* entry : list->GetEntries())
        {
            row = entry->GetObjectId() == id ? entry : row;
        }
        ASSERT_NE(row, nullptr) << "no row for object " << id;
        ClickOn(row);
        Tick(30);
        EXPECT_EQ(GetSelectedObjectId(), id);
    }
    void ClickTab(gui::Radiobutton* tab)
    {
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tab->IsVisible());
        ClickOn(tab);
        // One refresh of the panel's own listener after the click.
        Tick(60);
    }
    // The category bar's button of the folder, opened by a click unless the grid shows it.
    void OpenCategory(const std::wstring& folder)
    {
        GuiFrontendBuildoptions* bar = GUIFRONTENDBUILDOPTIONS();
        if (!Up(bar))
        {
            bar->Show();
            Tick(30);
        }
        ASSERT_TRUE(bar->loaded);
        const auto& buttons = bar->GetButtons();
        const auto button =
            std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b->folder == folder; });
        ASSERT_NE(button, buttons.end());
        ASSERT_NE((*button)->radio, nullptr);
        ClickOn((*button)->radio);
        // The grid's fade-in.
        Tick(50);
        ASSERT_TRUE(GUIBUILDOPTIONS()->IsShown());
    }
    // The grid's entry of the object (the grid compared with its references before and while the
    // entry is hovered, when a name is given), hovered, then double-clicked, while the scene's
    // pick puts the pointer on the park's ground (the view is not drawn here): the build object is
    // made there.
    void TakeFromGrid(const std::wstring& name, const char* screenshot = nullptr)
    {
        GRAPHICSYSTEM()->mouseOnGround = true;
        GRAPHICSYSTEM()->mouseWorldPosition = Ground();
        GuiBuildoptions* grid = GUIBUILDOPTIONS();
        GuiBuildItem* item = grid->FindItemByName(name);
        ASSERT_NE(item, nullptr) << testing::PrintToString(name);
        if (screenshot)
        {
            EXPECT_TRUE(MatchesReference(TakeScreenshot(), screenshot));
        }
        MoveMouse(item->pixelX + item->pixelWidth / 2, item->pixelY + item->pixelHeight / 2);
        Tick(20);
        EXPECT_TRUE(item->IsMouseOver());
        // Its picture grows under the pointer instead of vanishing.
        ASSERT_NE(item->background, nullptr);
        EXPECT_GT(item->background->relWidth, 1.0f);
        if (screenshot)
        {
            EXPECT_TRUE(MatchesReference(TakeScreenshot(), std::string(screenshot) + "_hovered"));
        }
        DoubleClickOn(item);
        Tick(2);
    }
    static NiPoint3 Ground()
    {
        const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
        return NiPoint3(middle, middle, 0.0f);
    }
    static GameObjectPtr Preview() { return GAMEOBJECTMANAGER()->ObjectOrNull(BUILDSYSTEM()->buildObjectId); }
};
} // namespace

TEST_F(ParkScreens, TheParksLionAndANewVisitorAreSelectedByClicksAndShowTheirPages)
{
    const GameObjectPtr lion = Find(L"lion");
    ASSERT_TRUE(lion);
    const GameObjectPtr visitor = LetVisitorIn();
    ASSERT_TRUE(visitor) << "nobody came through the opened gate";
    GuiFrontMenu* menu = GUIFRONTMENU();
    menu->Show();
    Tick(30);
    ASSERT_TRUE(menu->loaded);

    SelectFromList(0, GUIANIMALLIST(), lion->GetId());
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_TRUE(Up(info));
    EXPECT_EQ(info->focusedObjectId, lion->GetId());
    EXPECT_EQ(info->objectNameText->GetText(), *lion->WStringAt(OBJECTNAME));
    ClickTab(info->environmentTab);
    EXPECT_EQ(info->selectedPage, PageEnvironment);
    EXPECT_EQ(info->indicationCells[2].messageName, L"temperature");
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "park_lion_environment"));

    SelectFromList(4, GUIVISITORLIST(), visitor->GetId());
    ASSERT_TRUE(Up(info));
    EXPECT_EQ(info->focusedObjectId, visitor->GetId());
    EXPECT_EQ(info->objectNameText->GetText(), *visitor->WStringAt(OBJECTNAME));
    EXPECT_EQ(info->cashValueText->GetText(), std::to_wstring(*visitor->LongAt(MONEY)));
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "park_visitor"));

    ClickOn(menu->GetToggle(4));
    Tick(30);
    menu->Hide();
    Tick(30);
}

TEST_F(ParkScreens, TheCategoryBarOpensTheGridAndADoubleClickedBenchReachesTheBuildSystem)
{
    OpenCategory(L"decoration");
    TakeFromGrid(L"parkbench", "park_buildoptions_decoration");
    const GameObjectPtr preview = Preview();
    ASSERT_TRUE(preview) << "the activation did not reach the build system";
    EXPECT_EQ(preview->GetName(), L"parkbench");
    EXPECT_EQ(BUILDSYSTEM()->buildFolder, L"decoration");
    BUILDSYSTEM()->StopTool();
    EXPECT_TRUE(BUILDSYSTEM()->IsIdle());
}

TEST_F(ParkScreens, AHoveredFlowerShowsItsDetailsBesideItAndAClickPinsThemForItsVariants)
{
    OpenCategory(L"plant");
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    GuiBuildItem* flowers = nullptr;
    for (GuiBuildItem* item : grid->GetListedItems())
    {
        flowers = item->folder == L"plant\\flowers" ? item : flowers;
    }
    ASSERT_NE(flowers, nullptr) << "the flowers are one entry of the plants";
    ASSERT_TRUE(flowers->hasVariants);

    // The pointer comes onto the flowers: the panel opens beside them, over the grid's caption,
    // and leaves the entry itself uncovered.
    MoveMouse(flowers->pixelX + flowers->pixelWidth / 2, flowers->pixelY + flowers->pixelHeight / 2);
    Tick(20);
    GuiBuildoptionsSub* panel = GUIBUILDOPTIONSSUB();
    ASSERT_TRUE(Up(panel));
    ASSERT_EQ(panel->GetShownItem(), flowers);
    EXPECT_TRUE(flowers->IsMouseOver());
    EXPECT_LE(panel->pixelY + panel->GetFullBackground()->pixelHeight, flowers->pixelY);
    EXPECT_EQ(panel->GetVariantCount(), 2) << "the rose and the tulip";
    // The tulip's button plays the numbered frames shipped in its icon folder in every state, its
    // caption hidden; the rose shows its still icon.
    bool tulipSeen = false;
    for (gui::Component* child : panel->GetVariantContainer()->children)
    {
        auto* variant = dynamic_cast<GuiBuildItem*>(child);
        if (!variant)
        {
            continue;
        }
        SCOPED_TRACE(testing::PrintToString(variant->objectName));
        auto* animation = dynamic_cast<gui::Animation*>(variant->GetPicture(0));
        if (variant->objectName != L"tulip")
        {
            EXPECT_EQ(animation, nullptr);
            continue;
        }
        tulipSeen = true;
        ASSERT_NE(animation, nullptr);
        for (std::int32_t state = 1; state < variant->stateCount; ++state)
        {
            EXPECT_EQ(variant->GetPicture(state), animation) << state;
        }
        ASSERT_EQ(animation->frameCount, 6);
        const std::wstring& first = animation->frames.front()->GetName();
        EXPECT_NE(first.find(L"plant\\flowers\\tulip\\tulip_0001.png"), std::wstring::npos)
            << testing::PrintToString(first);
        const auto caption =
            std::find_if(variant->children.begin(), variant->children.end(),
                         [](const gui::Component* part) { return dynamic_cast<const gui::Text*>(part) != nullptr; });
        ASSERT_NE(caption, variant->children.end());
        EXPECT_FALSE((*caption)->visible);
    }
    EXPECT_TRUE(tulipSeen);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "park_buildoptionssub_flowers"));

    // Chosen, the entry pins the panel: the pointer goes up into it and onto the other flower,
    // whose details (its price) the panel then shows.
    ClickOn(flowers);
    Tick(2);
    ASSERT_TRUE(panel->pinned);
    const std::wstring itemCosts = panel->GetCostsText()->GetText();
    GuiBuildItem* other = nullptr;
    for (gui::Component* child : panel->GetVariantContainer()->children)
    {
        auto* variant = dynamic_cast<GuiBuildItem*>(child);
        other = variant && variant->objectName != flowers->objectName ? variant : other;
    }
    ASSERT_NE(other, nullptr);
    // Straight up out of the entry into the panel, then across to the other flower.
    const std::int32_t startX = flowers->pixelX + flowers->pixelWidth / 2;
    const std::int32_t rowY = other->pixelY + other->pixelHeight / 2;
    for (std::int32_t y = flowers->pixelY + flowers->pixelHeight / 2; y > rowY; y -= 8)
    {
        MoveMouse(startX, y);
        Tick(1);
    }
    for (std::int32_t x = startX; x < other->pixelX + other->pixelWidth / 2; x += 8)
    {
        MoveMouse(x, rowY);
        Tick(1);
    }
    MoveMouse(other->pixelX + other->pixelWidth / 2, rowY);
    Tick(5);
    ASSERT_TRUE(Up(panel)) << "the pinned panel stays while the pointer crosses into it";
    EXPECT_EQ(panel->GetHoveredVariant(), other);
    EXPECT_NE(panel->GetCostsText()->GetText(), itemCosts) << "the rose's price, not the tulip's";

    // Away from both: the panel goes and lets go of its pin.
    MoveMouse(780, 20);
    Tick(5);
    EXPECT_FALSE(Up(panel));
    EXPECT_FALSE(panel->pinned);
    BUILDSYSTEM()->StopTool();
    grid->ClearSelection();
}

TEST_F(ParkScreens, AToiletBlockPlacedWithTooLittleMoneyShowsTheTradePanel)
{
    OpenCategory(L"service");
    TakeFromGrid(L"toilet");
    const GameObjectPtr toilet = Preview();
    ASSERT_TRUE(toilet);
    ASSERT_EQ(toilet->GetName(), L"toilet");
    ECOSIM()->SetDeposit(-20000);
    ASSERT_TRUE(ECOSIM()->IsAccountBlocked("construction"));
    // Beside the grid, as the front menu's build bar opens it, on the object in the build.
    GuiTradeShopInfo* panel = GUITRADESHOPINFO();
    panel->heldObject = toilet;
    panel->Show();
    ASSERT_TRUE(Up(panel));

    BuildSystemImpl* build = BUILDSYSTEM();
    build->OnMouseMove(Ground());
    EXPECT_FALSE(build->PlaceObject(GameObjectPtr()));
    EXPECT_EQ(build->shownHint, PlacementHint::kBlockedAcquirement);
    EXPECT_EQ(panel->buildError, 4);
    Tick(60);
    ASSERT_EQ(panel->selectedPage, PageBuildInfo);
    ASSERT_FALSE(panel->textContainer->children.empty());
    const auto* text = dynamic_cast<const gui::Text*>(panel->textContainer->children.front());
    ASSERT_NE(text, nullptr);
    std::wstring shown = text->GetText();
    std::replace(shown.begin(), shown.end(), L'\n', L' ');
    EXPECT_EQ(shown, L"There is not enough money to build this. ");
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "park_tradeshopinfo_lessmoney"));
    build->StopTool();
}
