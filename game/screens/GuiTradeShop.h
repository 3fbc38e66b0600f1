#pragma once
// The trade shop panel: switches the game into trading, where the build options grid lists the
// marketplace's offers of a category (its buy mode) and the trade shop information panel stands
// at the panel's "setposition_objectinfo"; the radar map is put away meanwhile. One of the front
// menu's exclusive screens. Shown by the running park, which loads it; the front menu's build-option
// bar finds it under "shop" and ends trading before it opens the grid itself.
//
// The categories it offers are the configuration's list "tradecategories" (the grid's trade
// folders, "animal" and "maintenance"): each a layout button of that name with its "_selected"
// twin, a click on either choosing it. Callers may enter more with AddTradeCategory.
#include "game/screens/GuiScreen.h"
#include "game/screens/GuiTradingPanel.h"

#include <memory>
#include <string>
#include <vector>

namespace gui
{
class Button;
class Component;
class Picture;
} // namespace gui

// One category of the panel: its button and the "_selected" twin shown while it is chosen.
struct GuiTradeShopCategory
{
    std::wstring name;
    gui::Button* button = nullptr;
    gui::Button* selectedButton = nullptr;
};

class GuiTradeShop : public GuiScreen<GuiTradeShop>, public GuiTradingPanel
{
public:
    GuiTradeShop() : GuiScreen(L"shop") {}

    // Finds and hides the two position pictures (fails without one of them), then makes the
    // configured categories clickable.
    bool OnInit() override;
    // The configured category names ("tradecategories").
    bool ReadCustomConfig(const DataObjectRef& config) override;

    // The category's twin swaps with its button; choosing the chosen one again ends trading, any
    // other (re)opens the grid on it. Every other category looks unchosen. Loaded panels only.
    void SelectTradeCategory(const std::wstring& name);
    // Enters or leaves trading; while trading and asked again, reopens the grid on the current
    // category and selects its first item.
    void SetTrading(bool on, bool categoryChanged);
    // No category chosen and trading left (the front menu's category buttons call it).
    void EndTrading() override;

    // A category from the layout's button of that name and its "_selected" twin (hidden);
    // either may be missing (null).
    GuiTradeShopCategory& AddTradeCategory(const std::wstring& name);

    bool IsTrading() const override { return m_trading; }
    const std::wstring& GetCurrentCategory() const { return m_currentCategory; }
    const std::vector<std::unique_ptr<GuiTradeShopCategory>>& GetCategories() const { return m_categories; }
    gui::Picture* GetBuildoptionsMarker() const { return m_buildoptionsMarker; }
    gui::Picture* GetObjectInfoMarker() const { return m_objectInfoMarker; }

    const std::vector<std::wstring>& GetConfiguredCategories() const { return m_configuredCategories; }

private:
    void BringToFrontWhenRaisable();
    // A category button or its twin was clicked: chooses that category.
    void OnCategoryClicked(gui::Component* sender);

    std::vector<std::unique_ptr<GuiTradeShopCategory>> m_categories;
    gui::Picture* m_buildoptionsMarker = nullptr;
    gui::Picture* m_objectInfoMarker = nullptr;
    bool m_trading = false;
    std::wstring m_currentCategory;
    std::vector<std::wstring> m_configuredCategories;
};

GuiTradeShop* GUITRADESHOP();
