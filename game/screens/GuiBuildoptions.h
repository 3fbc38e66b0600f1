#pragma once
// The build options grid. So far the least of it: the screen keeps what it was asked (the data
// provider's mode, the open folder with its two flags, the selected item, the refreshes) and
// shows nothing; the building screens drive it through these operations.
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <string>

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

    // With refresh and a changed mode the items are read again.
    void SetMode(std::uint32_t mode, bool refresh);
    // The folder and the provider's two flags; a changed folder or force reads the items again.
    void OpenFolder(const std::wstring& folder, gui::Container* grid, bool flagA, bool flagB, bool force);
    // False for "terrain"; true while an editor dialog is open; otherwise true unless "animal".
    static bool FolderShowsVariants(const std::wstring& folder);
    // The button becomes the grid's selected item.
    void Select(gui::Component* button);
    void Refresh();

    std::uint32_t GetMode() const { return m_mode; }
    const std::wstring& GetFolder() const { return m_folder; }
    bool GetFolderFlagA() const { return m_flagA; }
    bool GetFolderFlagB() const { return m_flagB; }
    gui::Component* GetSelected() const { return m_selected; }
    // How often the items were read again.
    std::uint32_t GetRefreshCount() const { return m_refreshCount; }

private:
    std::uint32_t m_mode = kModeBuild;
    std::wstring m_folder;
    bool m_flagA = false;
    bool m_flagB = false;
    gui::Component* m_selected = nullptr;
    std::uint32_t m_refreshCount = 0;
};

GuiBuildoptions* GUIBUILDOPTIONS();
