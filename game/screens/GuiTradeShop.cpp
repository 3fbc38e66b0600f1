/*
 * Runs the trade shop panel: clicks on category buttons become a choice of category, and that
 * choice turns trading on or off. A click goes through OnCategoryClicked to SelectTradeCategory,
 * which swaps the button with its twin and calls SetTrading, and that opens or hides the build
 * options grid, the information panel and the radar map. The configured names must have been read
 * before OnInit, which builds the clickable categories from them. EndTrading leaves the mode from
 * outside without going through a click.
 */
#include "game/screens/GuiTradeShop.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/utils/Callback.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiFrontMenuBuildoptions.h"
#include "game/screens/GuiRadarMap.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiTradeShopInfo.h"
#include "game/screens/ToWideList.h"

#include <algorithm>

namespace
{
void SetButtonVisible(gui::Button* button, bool visible)
{
    if (button)
    {
        button->SetVisible(visible);
    }
}
} // namespace

bool GuiTradeShop::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_buildoptionsMarker =
        dynamic_cast<gui::Picture*>(FindChild(L"setposition_buildoptions", gui::GuiTypePicture, false, true));
    m_objectInfoMarker =
        dynamic_cast<gui::Picture*>(FindChild(L"setposition_objectinfo", gui::GuiTypePicture, false, true));
    // Failing here comes before the screen is registered and before a category is made, so a later
    // attempt starts from the same state.
    if (!m_buildoptionsMarker || !m_objectInfoMarker)
    {
        return false;
    }
    m_buildoptionsMarker->SetVisible(false);
    m_objectInfoMarker->SetVisible(false);
    GUIFRONTMENU()->RegisterExclusiveScreen(this);
    for (const std::wstring& name : m_configuredCategories)
    {
        // A retried initialisation finds the categories it made before.
        const bool known = std::any_of(m_categories.begin(), m_categories.end(),
                                       [&](const auto& category) { return category->name == name; });
        // Skipping known names keeps a button from getting a second click handler, which would
        // choose and at once unchoose the category on one click.
        if (known)
        {
            continue;
        }
        GuiTradeShopCategory& category = AddTradeCategory(name);
        for (gui::Button* button : {category.button, category.selectedButton})
        {
            if (!button)
            {
                continue;
            }
            gui::AddStandardButtonControllers(button);
            button->AddEventHandlerWithSender(gui::GuiEventClicked,
                                              NewCallback<MethodCallback1Param<GuiTradeShop, void, gui::Component*>>(
                                                  this, &GuiTradeShop::OnCategoryClicked));
            // The layout loader puts buttons behind the rows before them.
            BringChildToFront(button);
        }
    }
    return true;
}

bool GuiTradeShop::ReadCustomConfig(const DataObjectRef& config)
{
    // Having no configuration is no failure: the category list simply stays as it is.
    if (!config)
    {
        return true;
    }
    if (const auto* names =
            FindValue<VariableMap::StringList>(*config.GetObject(), KEYREGISTRY()->GetKeyId("tradecategories")))
    {
        ToWideList(*names, m_configuredCategories);
    }
    return true;
}

void GuiTradeShop::OnCategoryClicked(gui::Component* sender)
{
    for (const auto& category : m_categories)
    {
        // The null test on the sender matters because a category may lack a button: a null sender
        // would otherwise equal that missing pointer and choose the category.
        if (sender && (sender == category->button || sender == category->selectedButton))
        {
            // The name is copied: choosing may not outlive a category list that changes.
            const std::wstring name = category->name;
            SelectTradeCategory(name);
            return;
        }
    }
}

GuiTradeShopCategory& GuiTradeShop::AddTradeCategory(const std::wstring& name)
{
    // Each category is allocated on its own, so the returned reference stays valid when the vector
    // grows and moves its pointers.
    auto category = std::make_unique<GuiTradeShopCategory>();
    category->name = name;
    category->button = dynamic_cast<gui::Button*>(FindChild(name, gui::GuiTypeButton, false, true));
    category->selectedButton =
        dynamic_cast<gui::Button*>(FindChild(name + L"_selected", gui::GuiTypeButton, false, true));
    SetButtonVisible(category->selectedButton, false);
    m_categories.push_back(std::move(category));
    return *m_categories.back();
}

// Walks all categories so that the ones not named go back to their plain button in the same pass.
// A name that matches none only does this and leaves m_trading and m_currentCategory alone, which
// EndTrading relies on when it passes an empty name.
void GuiTradeShop::SelectTradeCategory(const std::wstring& name)
{
    if (!loaded)
    {
        return;
    }
    for (const auto& category : m_categories)
    {
        if (category->name != name)
        {
            SetButtonVisible(category->selectedButton, false);
            SetButtonVisible(category->button, true);
            continue;
        }
        // The twin's visibility is the record of the choice. The first click finds it hidden,
        // shows it and turns trading on; the second finds it visible, hides it and turns trading
        // off. A category without a twin reads as not chosen each time, so choosing it again
        // reopens the grid.
        const bool wasSelected = category->selectedButton && category->selectedButton->IsVisible();
        SetButtonVisible(category->selectedButton, !wasSelected);
        SetButtonVisible(category->button, wasSelected);
        const bool changed = name != m_currentCategory;
        // Stored before SetTrading, which takes the category to open from this member.
        m_currentCategory = name;
        SetTrading(!wasSelected, changed);
    }
}

void GuiTradeShop::SetTrading(bool on, bool)
{
    GuiBuildoptions* grid = GUIBUILDOPTIONS();
    const bool animal = m_currentCategory == L"animal";
    // Trading that is already on means another category was chosen: the screens stay up and only
    // the grid's contents change. Asked to leave while not trading, the panel is merely raised.
    if (on == m_trading)
    {
        if (on)
        {
            grid->Open(m_currentCategory, animal, false, false);
            // front() needs a non-empty list, and a category may have no offers.
            if (grid->loaded && !grid->GetListedItems().empty())
            {
                grid->SelectItem(grid->GetListedItems().front());
            }
        }
        BringToFrontWhenRaisable();
        return;
    }
    // Set before the other screens are touched, so IsTrading already gives the new state to code
    // that runs during their Show and Hide.
    m_trading = on;
    GuiTradeShopInfo* info = GUITRADESHOPINFO();
    if (on)
    {
        grid->EnsureLoaded();
        // The buy mode is set before Open, so the category is opened in that mode.
        grid->SetMode(GuiBuildoptions::kModeTradeShopBuy, true);
        grid->Show();
        grid->Open(m_currentCategory, animal, false, false);
        if (SingletonExists<GuiFrontMenuBuildoptions>())
        {
            GUIFRONTMENUBUILDOPTIONS()->RefreshButtons();
        }
        const float x = m_objectInfoMarker ? m_objectInfoMarker->relX : 0.0f;
        const float y = m_objectInfoMarker ? m_objectInfoMarker->relY : 0.0f;
        // The flags must be in place before Show, because the information panel's OnShow reads
        // them to decide what happens to the radar map.
        info->tradeFlags = static_cast<std::int32_t>(GuiBuildoptions::kModeTradeShopBuy);
        info->UpdateInfo(false);
        info->Show();
        if (info->loaded && info->anchorPicture)
        {
            // Moves the whole panel so that its anchor picture lands on the marker: a marker at
            // 0.6 and an anchor at 0.1 inside the panel put the panel at 0.5.
            info->SetRelPos(x - info->anchorPicture->relX, y - info->anchorPicture->relY, true);
        }
        HideGuiScreenByName(GuiRadarMap::kLayer);
    }
    else
    {
        grid->Hide();
        info->Hide();
        ShowGuiScreenByName(GuiRadarMap::kLayer);
    }
    BringToFrontWhenRaisable();
}

void GuiTradeShop::EndTrading()
{
    // This does nothing while the panel is not loaded, but the part below still ends trading in
    // that case.
    SelectTradeCategory(std::wstring());
    if (m_trading)
    {
        m_trading = false;
        // The grid and the information panel are reached only if they exist, so trading can also
        // be left when one of them is gone.
        if (SingletonExists<GuiBuildoptions>())
        {
            GUIBUILDOPTIONS()->Hide();
        }
        if (SingletonExists<GuiTradeShopInfo>())
        {
            GUITRADESHOPINFO()->Hide();
        }
        ShowGuiScreenByName(GuiRadarMap::kLayer);
    }
    BringToFrontWhenRaisable();
}

void GuiTradeShop::BringToFrontWhenRaisable()
{
    if (raisable)
    {
        gui::GUIMANAGER()->BringChildToFront(this);
    }
}

GuiTradeShop* GUITRADESHOP()
{
    return GuiTradeShop::Access();
}
