#pragma once
// The build options screen: the grid of item buttons from which the player builds, buys, sells,
// uses or customises, with its category buttons, title, exit button and the detail panel that
// follows the mouse. One screen serves five modes, each with its data provider: the provider
// lists the records of a category and decides what choosing one does. Every refill releases the
// whole grid and builds it again from pooled components (GuiBuildoptionsGrid.cpp). Main thread
// only; every operation acts only on a loaded screen.
#include "base/gui/components/ComponentPool.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiTexelRectPool.h"
#include "game/screens/GuiBuildData.h"
#include "game/screens/GuiBuildItem.h"
#include "game/screens/GuiBuildoptionsItemRecord.h"
#include "game/screens/GuiCustomizeBuildData.h"
#include "game/screens/GuiInventoryData.h"
#include "game/screens/GuiScreen.h"
#include "game/screens/GuiTradeShopBuyData.h"
#include "game/screens/GuiTradeShopSellData.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct EventData;

namespace gui
{
class Button;
class LifeBar;
class ScrollableContainer;
class GuiTexture;
} // namespace gui

class GuiBuildoptions;

// One category button of the screen: its radio button points back to this record.
struct BuildOptionCategory
{
    GuiBuildoptions* owner = nullptr;
    std::wstring name;
    gui::Radiobutton* radio = nullptr;

    void OnToggled();
};

// One definition of "guibuildoptionscategorybuttons": group, category name, button picture name.
struct BuildOptionCategoryButton
{
    std::wstring group;
    std::wstring category;
    std::wstring picture;
};

class GuiBuildoptions : public GuiScreen<GuiBuildoptions>
{
public:
    // The data providers by mode bit.
    static constexpr std::uint32_t kModeBuild = 1;
    static constexpr std::uint32_t kModeTradeShopBuy = 2;
    static constexpr std::uint32_t kModeTradeShopSell = 4;
    static constexpr std::uint32_t kModeInventory = 8;
    static constexpr std::uint32_t kModeCustomise = 16;
    static constexpr const char* kUpdateListener = "GuiBuildoptions::OnUpdateBuildInfo";
    static constexpr std::int32_t kItemPoolBlock = 100;

    // Ends with SetMode(build, rebuild), which only selects the build provider.
    GuiBuildoptions();
    ~GuiBuildoptions() override;

    void MouseLeave() override;
    void Show() override;
    void FinishShow() override;
    void Hide() override;
    bool OnInit() override;
    // "guibuildoptionscloseonselect", "guibuildoptionscategorybuttons" (whole triples) and
    // "folderlist_all" (also the build provider's folders). Always true.
    bool ReadCustomConfig(const DataObjectRef& config) override;
    void OnShow() override;
    void OnHide() override;
    // The screen has no move-in or move-out animation.
    void CreateDefaultControllers() override {}

    void SetMode(std::uint32_t mode, bool rebuild);
    // Hands the category and its flags to the provider and shows the screen; a shown screen
    // refills only when the provider reports a change or when forced.
    void Open(const std::wstring& category, bool flagA, bool flagB, bool force);
    // False for "terrain"; true while an editor dialog is open; otherwise true unless "animal".
    static bool FolderShowsVariants(const std::wstring& folder);
    // Refills the grid and selects the item of the remembered name again.
    void Refresh(bool resetCategory = false);
    void SelectItem(gui::Component* component);
    void ClearSelection();
    void ActivateSelection();

    // The grid.
    void Fill(bool resetCategory);
    void ReleaseItems(bool resetCategory);
    void PlaceItems(gui::ScrollableContainer* grid, const std::vector<GuiBuildItem*>& items);
    GuiBuildItem* FindItemByName(const std::wstring& name) const;
    // The first cell of the block as a copy, the block's cells deleted; null when the first cell
    // is missing or the block's counts are negative.
    gui::Picture* ReadGridTemplate(const std::wstring& baseName, std::int32_t& columns, std::int32_t& rows,
                                   float& columnPitch, float& rowPitch);
    // Installs the build-index order; refreshes the grid the first time.
    void UseBuildIndexOrder();

    // Item events.
    void OnItemClicked(gui::Component* sender);
    void OnItemDoubleClicked(gui::Component* sender);
    void OnItemMouseEnter(gui::Component* sender);
    void OnItemMouseLeave(gui::Component* sender);
    void OnCategoryToggled(BuildOptionCategory& category);
    void OnExit();
    bool OnUpdateBuildInfo(const EventData& event);

    // The provider of the current mode.
    GuiBuildoptionsDataProvider& GetProvider() { return *m_provider; }
    // Tests put a recording provider in place of a mode's own (null: the own one again).
    void ReplaceProvider(std::uint32_t modeBit, GuiBuildoptionsDataProvider* provider);
    GuiBuildData& GetBuildData() { return m_buildData; }
    GuiCustomizeBuildData& GetCustomizeData() { return m_customizeData; }
    std::uint32_t GetMode() const { return m_mode; }
    std::uint32_t GetPreviousMode() const { return m_previousMode; }
    // The current provider's category.
    const std::wstring& GetFolder() const { return m_provider->GetCategory(); }
    bool GetFolderFlagA() const { return m_flagA; }
    bool GetFolderFlagB() const { return m_flagB; }
    bool ClosesOnSelect() const { return m_closeOnSelect; }
    const std::vector<std::wstring>& GetAllFolders() const { return m_allFolders; }
    const std::vector<BuildOptionCategoryButton>& GetCategoryButtons() const { return m_categoryButtons; }
    const std::vector<std::unique_ptr<BuildOptionCategory>>& GetCategories() const { return m_categories; }
    const std::wstring& GetCurrentCategory() const { return m_currentCategory; }
    GuiItem* GetSelected() const { return m_selected; }
    const std::wstring& GetSelectionName() const;
    const std::vector<GuiBuildItem*>& GetListedItems() const { return m_listed; }
    gui::ScrollableContainer* GetGrid() const { return m_grid; }
    gui::Text* GetTitle() const { return m_title; }
    gui::Picture* GetFullBackground() const { return m_fullBackground; }
    gui::Picture* GetPurchaseDescription() const { return m_purchaseDescription; }
    std::int32_t GetColumnCount() const { return m_columnCount; }
    bool HasBuildIndexOrder() const { return m_sortByBuildIndex; }
    bool IsInfoListenerRegistered() const { return m_infoListener; }
    const gui::ComponentPool<GuiBuildItem>& GetItemPool() const { return m_itemPool; }
    const gui::ComponentPool<gui::Picture>& GetPicturePool() const { return m_picturePool; }
    const gui::ComponentPool<gui::Text>& GetTextPool() const { return m_textPool; }
    const gui::ComponentPool<gui::Animation>& GetAnimationPool() const { return m_animationPool; }

private:
    // The part of that name and type, null with the toolkit's warning line when the layout lacks
    // it (no placeholder is made).
    gui::Component* FindLayoutPart(const std::wstring& partName, gui::GuiTypeId type, bool warn);
    bool InitGrid();
    // Whether the icon folder holds numbered frames of the object; each pair is looked for once
    // per opening of the screen (the file system is slow next to a refill).
    bool HasAnimatedIcon(const std::wstring& folder, const std::wstring& objectName);
    void DeleteGridTemplates();
    void UpdateModeWidgets(const std::wstring& category);
    void HideCategoryGroup(const std::wstring& group);
    void ShowCategoryGroup(const std::wstring& group, const std::set<std::wstring>& present);
    bool HasBuildTool() const;
    GuiBuildoptionsItemRecord RecordOf(GuiItem& item, std::int32_t objectId) const;
    // When choosing an item switched the provider to another category (an entry of "all"), the
    // screen opens that category as a category button would; true when it did.
    bool FollowProviderCategory(const std::wstring& before);
    void SetNormalLook(GuiItem& item);
    void RemoveInfoListener();

    GuiBuildoptionsDataProvider* m_provider = nullptr;
    GuiBuildData m_buildData;
    GuiTradeShopBuyData m_tradeShopBuyData;
    GuiTradeShopSellData m_tradeShopSellData;
    GuiInventoryData m_inventoryData;
    GuiCustomizeBuildData m_customizeData;
    // The providers in the order of the mode bits 1, 2, 4, 8, 16.
    std::array<GuiBuildoptionsDataProvider*, 5> m_providers{};
    bool m_closeOnSelect = false;
    std::uint32_t m_mode = kModeBuild;
    std::uint32_t m_previousMode = kModeBuild;
    bool m_flagA = false;
    bool m_flagB = false;
    std::vector<std::wstring> m_allFolders;
    std::vector<BuildOptionCategoryButton> m_categoryButtons;
    std::vector<std::unique_ptr<BuildOptionCategory>> m_categories;
    std::map<std::wstring, std::shared_ptr<gui::RadiobuttonGroup>> m_categoryGroups;
    gui::Button* m_exit = nullptr;
    gui::Text* m_title = nullptr;
    gui::Picture* m_purchaseDescription = nullptr;

    // The grid's parts.
    gui::ComponentPool<GuiBuildItem> m_itemPool{kItemPoolBlock};
    gui::ComponentPool<gui::Picture> m_picturePool{kItemPoolBlock};
    gui::ComponentPool<gui::Animation> m_animationPool{kItemPoolBlock};
    gui::ComponentPool<gui::Text> m_textPool{kItemPoolBlock};
    gui::ScrollableContainer* m_grid = nullptr;
    gui::GuiTexture* m_cellTexture = nullptr;
    std::array<float, 2> m_cellTexelSize{0.0f, 0.0f};
    gui::GuiTexture* m_selectionTexture = nullptr;
    std::array<float, 2> m_selectionTexelSize{0.0f, 0.0f};
    gui::LifeBar* m_barTemplate = nullptr;
    gui::Picture* m_barBackTemplate = nullptr;
    std::unique_ptr<gui::Picture> m_rowBackTemplate;
    float m_rowPitch = 0.0f;
    std::int32_t m_columnCount = 1;
    std::int32_t m_rowCount = 1;
    std::vector<GuiBuildItem*> m_listed;
    std::array<float, 4> m_selectionFrameRect{1.0f, 1.0f, 0.0f, 0.0f};
    std::array<float, 2> m_barBackPitch{0.0f, 0.0f};
    std::array<float, 2> m_barPitch{0.0f, 0.0f};
    bool m_sortByBuildIndex = false;
    std::array<float, 2> m_scrollBarStart{0.0f, 0.0f};
    gui::Picture* m_fullBackground = nullptr;
    std::unordered_map<std::wstring, bool> m_animatedIcons;

    // The selected item's name, found again after a refill; never shown.
    std::unique_ptr<gui::Text> m_selectionText;
    std::wstring m_selectionFolder;
    GuiItem* m_selected = nullptr;
    GuiBuildItem* m_hovered = nullptr;
    std::wstring m_currentCategory;
    std::array<std::int32_t, 2> m_detailOffset{0, 0};
    bool m_infoListener = false;
};

// Both items present and a's build index below b's, the indices taken as unsigned 32-bit numbers
// (no index, -1, sorts last).
bool CompareBuildIndex(const GuiItem* a, const GuiItem* b);

GuiBuildoptions* GUIBUILDOPTIONS();
