#pragma once
// The avatar's inventory by category in a scrolling grid of item buttons, with the chosen item's
// name, value and description and the buttons "attach", "dettach", "sell" and "exit". Category 7
// lists the attachable item types and textures of the focused object instead (shown with the
// colour-setting screen). Putting items on is the customisation screen's: "attach" and "dettach"
// only refresh the buttons here. The buttons and their pictures come from pools that every fill
// rewinds; the selection survives a refill only by its name (the decimal object id). The front
// menu's inventory bar and the room state reach it by its role GuiCategoryScreen. Main thread
// only.
#include "base/gui/components/ComponentPool.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Picture.h"
#include "game/screens/GuiCategoryScreen.h"
#include "game/screens/GuiInventoryItem.h"
#include "game/screens/GuiItemCells.h"
#include "game/screens/GuiItemLookups.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DataObjectRef;
class GameObjectPtr;

namespace gui
{
class Button;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiInventory : public GuiScreen<GuiInventory>, public GuiCategoryScreen
{
public:
    static constexpr std::int32_t kCategoryAll = 0;
    static constexpr std::int32_t kCategoryTrainTools = 6;
    static constexpr std::int32_t kCategoryCustomize = 7;
    static constexpr std::int32_t kCategoryCount = 8;

    GuiInventory();
    ~GuiInventory() override;

    // False at the first missing part of the layout "inventory".
    bool OnInit() override;
    // The lists "equippablestates_" + category word.
    bool ReadCustomConfig(const DataObjectRef& config) override;
    void OnShow() override;
    void OnHide() override;

    // Loads a deferred screen, stores the category and shows the screen (or refills it when the
    // category changed); category 7 shows the colour-setting screen, any other hides it.
    void ShowCategory(std::int32_t category) override;
    std::int32_t GetCategory() const override { return m_category; }
    GuiAppContainer* GetScreen() override { return this; }

    // Refills the shown screen, keeping the selection while its item is still listed.
    void Refresh() override;
    void ClearSelection() override;
    void Fill();
    void PlaceItems(const std::vector<GuiInventoryItem*>& items);
    void ReleaseItems();
    void SelectItem(GuiInventoryItem* item);
    GuiInventoryItem* FindItemByName(const std::wstring& name) const;
    bool IsSelectionListed() const;
    void UpdateButtons();
    // The object an item goes onto: the focused object in category 7, else the avatar or the
    // active actor it fits; 0 when none.
    std::uint32_t GetEquipTarget(std::uint32_t itemId) const;
    void HideAttachedMarkers();

    void OnItemClicked(gui::Component* sender);
    void OnItemDoubleClicked(gui::Component* sender);
    void OnAttach();
    void OnDettach();
    void OnSell();
    void OnCustomize();

    // The sale question (caption, text; the answer's button kind); a modal box in the game.
    std::function<int(const std::wstring& caption, const std::wstring& text)> askQuestion;

    bool IsScreenShown() const { return m_shownFlag; }
    const std::wstring& GetSelectionName() const;
    GuiInventoryItem* GetSelected() const { return m_selected; }
    const std::vector<GuiInventoryItem*>& GetShownItems() const { return m_shown; }
    gui::Button* GetButton(const std::wstring& name) const;
    gui::Text* GetItemNameText() const { return m_itemNameText; }
    gui::Text* GetValueText() const { return m_valueText; }
    gui::Text* GetDescriptionText() const { return m_descriptionText; }
    gui::ScrollableContainer* GetGrid() const { return m_grid; }
    const gui::ComponentPool<GuiInventoryItem>& GetItemPool() const { return m_itemPool; }
    const gui::ComponentPool<gui::Picture>& GetPicturePool() const { return m_picturePool; }
    const GuiItemLookups& GetLookups() const { return m_lookups; }

private:
    GuiInventoryItem* AsItem(gui::Component* sender) const;
    GuiInventoryItem* NewItem(const std::wstring& name, const std::wstring& folder, std::uint32_t id);
    void FillInventory(std::vector<GuiInventoryItem*>& items);
    void FillCustomize(std::vector<GuiInventoryItem*>& items);
    bool IsListedInCategory(const GameObjectPtr& object) const;
    void HideColorSetting();

    bool m_shownFlag = false;
    std::int32_t m_category = kCategoryAll;
    gui::Button* m_exit = nullptr;
    gui::Button* m_exitInventory = nullptr;
    gui::Button* m_sell = nullptr;
    gui::Button* m_attach = nullptr;
    gui::Button* m_dettach = nullptr;
    gui::Button* m_customize = nullptr;
    gui::Text* m_valueText = nullptr;
    gui::Text* m_itemNameText = nullptr;
    gui::Text* m_descriptionText = nullptr;
    gui::ScrollableContainer* m_grid = nullptr;
    gui::ScrollableContainer* m_description = nullptr;
    // The selected button's name is this text's name; it is no part of the layout.
    std::unique_ptr<gui::Text> m_selectionHolder;
    GuiInventoryItem* m_selected = nullptr;
    std::vector<GuiInventoryItem*> m_shown;
    GuiCellPicture m_cell;
    GuiCellPicture m_attached;
    GuiCellPicture m_marker;
    std::map<std::int32_t, std::vector<std::string>> m_equippableStates;
    // Kept for their storage: a refill of an unchanged inventory allocates no list.
    std::vector<GuiInventoryItem*> m_fill;
    std::vector<std::uint32_t> m_items;
    std::vector<std::wstring> m_options;
    // Forgotten when the screen shows or hides; refills while it shows reuse them.
    GuiItemLookups m_lookups;
    // Destroyed before the layout: every pooled component leaves its parent as it goes.
    gui::ComponentPool<gui::Picture> m_picturePool{100};
    gui::ComponentPool<gui::Animation> m_animationPool{100};
    gui::ComponentPool<GuiInventoryItem> m_itemPool{100};
};

GuiInventory* GUIINVENTORY();
