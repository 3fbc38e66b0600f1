#pragma once
// The build options grid. So far the least of it: it owns the build-list providers, hands them
// the opened folder, keeps the records they list (with the categories those items belong to) and
// what it was asked (the mode, the folder's two flags, the selected item, the refreshes); the
// buttons, their sorting and the detail panel come with the grid proper.
#include "game/screens/GuiBuildData.h"
#include "game/screens/GuiBuildoptionsItemRecord.h"
#include "game/screens/GuiCustomizeBuildData.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class GuiBuildoptions : public GuiScreen<GuiBuildoptions>
{
public:
    // The data providers by mode bit.
    static constexpr std::uint32_t kModeBuild = 1;
    static constexpr std::uint32_t kModeTradeShopBuy = 2;
    static constexpr std::uint32_t kModeTradeShopSell = 4;
    static constexpr std::uint32_t kModeInventory = 8;
    static constexpr std::uint32_t kModeCustomise = 16;

    GuiBuildoptions() : GuiScreen(L"buildoptions") {}

    // "folderlist_all" (the entries of the category "all") and "guibuildoptionscloseonselect".
    bool ReadCustomConfig(const DataObjectRef& config) override;
    // The category bar shows no category once the grid is gone.
    void OnHide() override;

    // With refresh and a changed mode the items are read again.
    void SetMode(std::uint32_t mode, bool refresh);
    // Hands the folder and the flags to the current provider (rebuilding when it asks), and shows
    // the grid; a grid already up reads its items again for another folder or when forced.
    void OpenFolder(const std::wstring& folder, gui::Container* grid, bool flagA, bool flagB, bool force);
    // False for "terrain"; true while an editor dialog is open; otherwise true unless "animal".
    static bool FolderShowsVariants(const std::wstring& folder);
    // The button becomes the grid's selected item.
    void Select(gui::Component* button);
    // Reads the current provider's items again (the level's hidden categories apply outside the
    // inventory).
    void Refresh();

    // The provider of the current mode; the build list for modes without one of their own.
    GuiBuildoptionsDataProvider& GetProvider();
    GuiBuildData& GetBuildData() { return m_buildData; }
    GuiCustomizeBuildData& GetCustomizeData() { return m_customizeData; }
    std::uint32_t GetMode() const { return m_mode; }
    // The current provider's category.
    const std::wstring& GetFolder();
    bool GetFolderFlagA() const { return m_flagA; }
    bool GetFolderFlagB() const { return m_flagB; }
    bool ClosesOnSelect() const { return m_closeOnSelect; }
    gui::Component* GetSelected() const { return m_selected; }
    const std::vector<GuiBuildoptionsItemRecord>& GetItems() const { return m_items; }
    const std::set<std::wstring>& GetItemCategories() const { return m_categories; }
    // How often the items were read again.
    std::uint32_t GetRefreshCount() const { return m_refreshCount; }

private:
    std::uint32_t m_mode = kModeBuild;
    GuiBuildData m_buildData;
    GuiCustomizeBuildData m_customizeData;
    bool m_flagA = false;
    bool m_flagB = false;
    bool m_closeOnSelect = false;
    gui::Component* m_selected = nullptr;
    std::vector<GuiBuildoptionsItemRecord> m_items;
    std::set<std::wstring> m_categories;
    std::uint32_t m_refreshCount = 0;
};

GuiBuildoptions* GUIBUILDOPTIONS();
