/*
 * Runs the build options screen, a grid of entries supplied by one of five data providers, chosen
 * by the current mode. SetMode swaps the provider and Open gives it a category, and both refill
 * the grid when the list has to change. A click goes through SelectItem and a double click
 * continues to ActivateSelection; each hands the provider a record rebuilt from the button and
 * then follows it if it moved to another category. OnInit has to succeed first, which the shared
 * loaded flag records. Hovering drives a separate detail panel, and a timer refills the trade-shop
 * list when the market reports a change.
 */
#include "game/screens/GuiBuildoptions.h"

#include "base/Application/Application.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/StringConvert.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiBuildoptionsSub.h"
#include "game/screens/GuiFrontMenuBuildoptions.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiTradeShopInfo.h"
#include "game/screens/GuiWaitCursor.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/ToWideList.h"

#include <algorithm>

namespace
{
// The screens of later work this one reaches by layer name; each is skipped while absent.
constexpr const wchar_t* kDetailPanelLayer = L"buildoptionssub";
constexpr const wchar_t* kFrontMenuBarLayer = L"frontmenu_buildoptions";

// A container still in its showing phase already counts as up; a null container does not.
bool BuildoptionsIsUp(const gui::Container* container)
{
    return container && (container->IsShown() || container->IsShowing());
}

// The bit index of the first mode bit the screen knows, in the order trade-shop buy, trade-shop
// sell, build, inventory, customise; build without one.
std::size_t ProviderSlot(std::uint32_t mode)
{
    // The tests run in priority order, so a mode holding both the trade-shop buy and the build bit
    // yields slot 1, not 0. The returned numbers index m_providers and must match the order in
    // which the constructor fills it.
    if (mode & GuiBuildoptions::kModeTradeShopBuy)
    {
        return 1;
    }
    if (mode & GuiBuildoptions::kModeTradeShopSell)
    {
        return 2;
    }
    if (mode & GuiBuildoptions::kModeBuild)
    {
        return 0;
    }
    if (mode & GuiBuildoptions::kModeInventory)
    {
        return 3;
    }
    if (mode & GuiBuildoptions::kModeCustomise)
    {
        return 4;
    }
    return 0;
}

bool IsTradeShopMode(std::uint32_t mode)
{
    // Compares the whole mode, unlike the bit tests in ProviderSlot: a trade-shop bit combined
    // with another bit selects a trade-shop provider but is not a trade-shop mode here.
    return mode == GuiBuildoptions::kModeTradeShopBuy || mode == GuiBuildoptions::kModeTradeShopSell;
}
} // namespace

void BuildOptionCategory::OnToggled()
{
    if (owner)
    {
        owner->OnCategoryToggled(*this);
    }
}

GuiBuildoptions::GuiBuildoptions() : GuiScreen(L"buildoptions")
{
    m_providers = {&m_buildData, &m_tradeShopBuyData, &m_tradeShopSellData, &m_inventoryData, &m_customizeData};
    // SetMode calls through m_provider at once, so the pointer has to be set before it. As loaded
    // is still false, that call fills no grid and touches no widgets.
    m_provider = &m_buildData;
    SetMode(kModeBuild, true);
}

GuiBuildoptions::~GuiBuildoptions()
{
    // The timer callback holds a pointer to this screen, so it is removed before anything it uses
    // is torn down.
    RemoveInfoListener();
    // Pooled components leave the grid as the pools go; the layout deletes the rest.
    if (m_grid)
    {
        m_grid->DeleteItems();
    }
    m_listed.clear();
    m_selected = nullptr;
    m_hovered = nullptr;
    for (auto& entry : m_categoryGroups)
    {
        gui::RadiobuttonGroupRelease(entry.second.get());
    }
}

// Puts another provider into the slot of the mode bit; null brings back the screen's own one. The
// screen stores the bare pointer and never deletes it, so the provider must stay alive until it is
// replaced or the screen is gone.
void GuiBuildoptions::ReplaceProvider(std::uint32_t modeBit, GuiBuildoptionsDataProvider* provider)
{
    GuiBuildoptionsDataProvider* own[] = {&m_buildData, &m_tradeShopBuyData, &m_tradeShopSellData, &m_inventoryData,
                                          &m_customizeData};
    const std::size_t slot = ProviderSlot(modeBit);
    // Checked before the slot is overwritten: if the replaced provider is the one in use,
    // m_provider has to move along or it would keep pointing at the old one.
    const bool current = m_provider == m_providers[slot];
    m_providers[slot] = provider ? provider : own[slot];
    if (current)
    {
        m_provider = m_providers[slot];
    }
}

bool GuiBuildoptions::ReadCustomConfig(const DataObjectRef& config)
{
    if (!config)
    {
        return true;
    }
    if (Config::HasBool("guibuildoptionscloseonselect", config))
    {
        m_closeOnSelect = Config::GetBool("guibuildoptionscloseonselect", config, nullptr, false);
    }
    KeyRegistry* keys = KEYREGISTRY();
    if (const auto* buttons =
            FindValue<VariableMap::StringList>(*config.GetObject(), keys->GetKeyId("guibuildoptionscategorybuttons")))
    {
        // The old definitions go only when the setting is present; without it the previous buttons
        // stay. Each triple gives a group, a category and a picture name, in the order
        // BuildOptionCategory setup reads them in OnInit.
        m_categoryButtons.clear();
        // Entries past the last whole triple are ignored.
        for (std::size_t i = 0; i + 2 < buttons->size(); i += 3)
        {
            m_categoryButtons.push_back({StringToWString((*buttons)[i]), StringToWString((*buttons)[i + 1]),
                                         StringToWString((*buttons)[i + 2])});
        }
    }
    if (const auto* folders = FindValue<VariableMap::StringList>(*config.GetObject(), keys->GetKeyId("folderlist_all")))
    {
        ToWideList(*folders, m_allFolders);
        // The configuration is read again when an initialisation is retried: a folder is appended
        // once, or the category "all" would list its entries twice.
        std::vector<std::wstring>& names = m_buildData.allCategoryNames;
        for (const std::wstring& folder : m_allFolders)
        {
            if (std::find(names.begin(), names.end(), folder) == names.end())
            {
                names.push_back(folder);
            }
        }
        m_customizeData.allCategoryNames = m_buildData.allCategoryNames;
    }
    return true;
}

// Looks up the layout parts, makes the category buttons and the grid, and sets loaded only after
// the steps that can fail. Each failure returns false with loaded unset, so a later call runs
// through the whole setup again and has to cope with what the failed one left behind.
bool GuiBuildoptions::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_title = dynamic_cast<gui::Text*>(FindLayoutPart(L"buildoption", gui::GuiTypeText, true));
    if (!m_title)
    {
        return false;
    }
    BringChildToFront(m_title);
    m_selectionText = std::make_unique<gui::Text>();
    m_selectionText->name.clear();
    m_fullBackground = dynamic_cast<gui::Picture*>(FindLayoutPart(L"buildoptionsback_full", gui::GuiTypePicture, true));
    if (m_fullBackground)
    {
        // Optional part: a layout without the full backdrop still initialises, whereas a missing
        // title or exit button makes the initialisation fail.
        m_fullBackground->SetVisible(false);
    }
    if (!FindLayoutPart(L"exitbuildoptions", gui::GuiTypeButton, true) ||
        !GuiBindButton(this, L"exitbuildoptions", m_exit,
                       NewCallback<MethodCallback<GuiBuildoptions, void>>(this, &GuiBuildoptions::OnExit),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_exit->AddHotKey(kEscapeKey);

    // Category buttons: a definition whose button cannot be made is dropped. A retried
    // initialisation replaces the buttons of the failed one.
    for (const auto& category : m_categories)
    {
        delete category->radio;
    }
    m_categories.clear();
    // There is no increment in the loop header because erase already yields the next definition;
    // only the path that keeps a definition advances the iterator itself.
    for (auto definition = m_categoryButtons.begin(); definition != m_categoryButtons.end();)
    {
        std::shared_ptr<gui::RadiobuttonGroup>& group = m_categoryGroups[definition->group];
        if (!group)
        {
            group = std::make_shared<gui::RadiobuttonGroup>();
        }
        // Allocated on the heap because the toggle callback and userData1 keep its address, which
        // must not change while m_categories grows.
        auto category = std::make_unique<BuildOptionCategory>();
        category->owner = this;
        category->name = definition->category;
        const std::wstring checked = definition->picture + L"_on";
        const std::wstring unchecked = definition->picture + L"_off";
        // The radio button's maker would stand in placeholders for missing templates.
        const bool templates = FindLayoutPart(checked, gui::GuiTypeButton, true) != nullptr &&
                               FindLayoutPart(unchecked, gui::GuiTypeButton, true) != nullptr;
        category->radio = templates ? GuiCreateRadioButton(this, checked, unchecked, group, true) : nullptr;
        if (!category->radio)
        {
            definition = m_categoryButtons.erase(definition);
            continue;
        }
        category->radio->AddEventHandler(
            gui::GuiEventRadiobuttonToggled,
            NewCallback<MethodCallback<BuildOptionCategory, void>>(category.get(), &BuildOptionCategory::OnToggled));
        category->radio->SetName(definition->picture);
        category->radio->userData1 = category.get();
        m_categories.push_back(std::move(category));
        ++definition;
    }
    // All category buttons start hidden; ShowCategoryGroup reveals those whose category occurs in
    // the list.
    for (const auto& category : m_categories)
    {
        category->radio->SetVisible(false);
    }

    if (!InitGrid())
    {
        return false;
    }
    // The grid's cells are made after the table was loaded and join behind its rows, so the
    // backdrops would cover them: the backdrops go to the very back, the plain one behind the full
    // one.
    for (const wchar_t* backdrop : {L"buildoptionsback_full", L"buildoptionsback"})
    {
        if (gui::Component* part = FindLayoutPart(backdrop, gui::GuiTypePicture, false))
        {
            RemoveChildEntries(part);
            AddChild(part, false, false);
        }
    }
    // Set before the calls below, because UpdateModeWidgets returns early while it is false. The
    // mode chosen in the constructor therefore reaches the widgets only here.
    loaded = true;
    ClearSelection();
    m_purchaseDescription =
        dynamic_cast<gui::Picture*>(FindLayoutPart(L"purchasedescription", gui::GuiTypePicture, false));
    UpdateModeWidgets(std::wstring());
    return true;
}

// Switches the mode and its provider, carrying the category over. Calling it with the current mode
// still releases the provider's selected object and updates the widgets, but does not set the
// category or refill the grid.
void GuiBuildoptions::SetMode(std::uint32_t mode, bool rebuild)
{
    const bool changed = mode != m_mode;
    if (changed)
    {
        m_previousMode = m_mode;
        m_mode = mode;
    }
    // Read and released on the outgoing provider, before m_provider is switched. An empty category
    // is not handed on, so the new provider then keeps its own.
    const std::wstring category = m_provider->GetCategory();
    m_provider->ReleaseSelectedObject();
    m_provider = m_providers[ProviderSlot(mode)];
    UpdateModeWidgets(category);
    if (!changed)
    {
        return;
    }
    if (!category.empty())
    {
        m_provider->SetCategory(category, m_flagA, m_flagB);
    }
    if (rebuild && loaded)
    {
        // Back from customising to building keeps the chosen category.
        Fill(!(m_previousMode == kModeCustomise && m_mode == kModeBuild));
        ClearSelection();
    }
}

void GuiBuildoptions::UpdateModeWidgets(const std::wstring& category)
{
    if (!loaded)
    {
        return;
    }
    if (m_purchaseDescription)
    {
        m_purchaseDescription->SetVisible(m_mode == kModeTradeShopBuy);
    }
    if (SingletonExists<GuiTradeShopInfo>())
    {
        GuiTradeShopInfo* info = GUITRADESHOPINFO();
        info->tradeFlags = static_cast<std::int32_t>(m_mode);
        info->UpdateInfo(false);
    }
    const bool tradeShop = IsTradeShopMode(m_mode);
    const bool terrainLike = category == L"terrain" || category == L"bulldozer" || category == L"terraform";
    // Trade-shop modes use the build index order for everything but "animal"; build and customise
    // use it only for the three ground categories. So "animal" in buy mode leaves the order alone,
    // "terrain" in build mode changes it, and inventory mode never does.
    if ((tradeShop && category != L"animal") || ((m_mode == kModeBuild || m_mode == kModeCustomise) && terrainLike))
    {
        UseBuildIndexOrder();
    }
}

void GuiBuildoptions::UseBuildIndexOrder()
{
    if (m_sortByBuildIndex)
    {
        return;
    }
    // Set before the refresh, since Refresh can reselect an item and so come back through Open and
    // UpdateModeWidgets; the nested call then stops at the test above instead of refreshing again.
    m_sortByBuildIndex = true;
    Refresh(false);
}

// Hides and unchecks the buttons of one group. Open passes the provider's category as the group
// name, so a category without buttons of its own is simply not found and nothing happens.
void GuiBuildoptions::HideCategoryGroup(const std::wstring& group)
{
    const auto found = m_categoryGroups.find(group);
    if (found == m_categoryGroups.end())
    {
        return;
    }
    for (gui::Radiobutton* radio : *found->second)
    {
        radio->SetVisible(false);
        radio->SetChecked(false);
    }
}

// Only reveals buttons and never hides any, so buttons of an earlier list have to be hidden with
// HideCategoryGroup first.
void GuiBuildoptions::ShowCategoryGroup(const std::wstring& group, const std::set<std::wstring>& present)
{
    const auto found = m_categoryGroups.find(group);
    if (found == m_categoryGroups.end())
    {
        return;
    }
    for (gui::Radiobutton* radio : *found->second)
    {
        const auto* category = static_cast<const BuildOptionCategory*>(radio->userData1);
        if (category && present.count(category->name))
        {
            radio->SetVisible(true);
        }
    }
}

// Shows the given category with its sub-folder flags. If the screen is not up yet, it is shown and
// OnShow does the filling; if it is, the grid is refilled only when the provider reports a change
// or the caller forces it.
void GuiBuildoptions::Open(const std::wstring& category, bool flagA, bool flagB, bool force)
{
    if (!EnsureLoaded())
    {
        return;
    }
    m_flagA = flagA;
    m_flagB = flagB;
    m_currentCategory.clear();
    if (!m_provider->GetCategory().empty())
    {
        // Has to run before SetCategory, while the provider still names the category whose buttons
        // are on screen.
        HideCategoryGroup(m_provider->GetCategory());
    }
    const bool changed = m_provider->SetCategory(category, flagA, flagB);
    ScreensHooks::Tell(&ScreensHooks::setBuildDisplayMode, category);
    // The bare category name serves as title when there is no language object or its text folder
    // cannot be selected.
    std::wstring title = category;
    if (SingletonExists<LanguageImpl>() && LANGUAGE()->SelectFolder(L"frontend_buildoptions"))
    {
        title = LANGUAGE()->GetText(category).textual;
    }
    // The render thread may be drawing the title, so it is waited for before the text changes;
    // comparing first spares that wait when the title stays the same.
    if (m_title->GetText() != title)
    {
        gui::WaitForGuiRenderThread();
        m_title->SetText(title, true);
    }
    UpdateModeWidgets(category);
    if (!BuildoptionsIsUp(this))
    {
        Show();
        return;
    }
    if (changed || force)
    {
        Fill(true);
        ClearSelection();
        if (HasBuildTool())
        {
            // A tool still in hand belongs to the list just replaced, so it is stopped once the
            // new list is in place.
            ScreensHooks::Tell(&ScreensHooks::stopBuildTool);
        }
    }
}

// "terrain" never shows variants, even in an editor dialog; "animal" does only there; every other
// folder always does.
bool GuiBuildoptions::FolderShowsVariants(const std::wstring& folder)
{
    if (folder == L"terrain")
    {
        return false;
    }
    Application* application = GetApplication();
    if (application && application->IsEditorDialogOpen())
    {
        return true;
    }
    return folder != L"animal";
}

bool GuiBuildoptions::HasBuildTool() const
{
    // The second argument is the fallback answer, so without a hook the screen behaves as if no
    // tool were in hand.
    return ScreensHooks::Ask(&ScreensHooks::hasBuildTool, false);
}

void GuiBuildoptions::Show()
{
    GuiAppContainer::Show();
    // A screen still in its showing phase is finished at once, which also puts the scroll bar at
    // its starting place.
    if (loaded && IsShowing())
    {
        FinishShow();
    }
}

void GuiBuildoptions::OnShow()
{
    if (!loaded)
    {
        return;
    }
    {
        // The wait cursor lives until the end of this block, so it covers the slow filling of the
        // list but not the handling of the operator's guide below.
        GuiWaitCursor wait;
        m_animatedIcons.clear();
        m_selected = nullptr;
        m_currentCategory.clear();
        Fill(true);
        ClearSelection();
        SetVisible(true);
        Container::Show();
        if (GuiAppContainer* bar = FindGuiScreen(kFrontMenuBarLayer))
        {
            gui::GUIMANAGER()->BringChildToFront(bar);
        }
        // The flag keeps a second showing from registering the listener again; RemoveInfoListener
        // clears it.
        if (!m_infoListener && SingletonExists<EventSystem>())
        {
            EventSystem* events = EVENTSYSTEM();
            const float tick = events->GetTickInterval();
            // Converts the tick length into the number of ticks in one second: a tick of 0.25
            // gives 4. A tick of zero or less gives 0 instead of dividing by it.
            const auto interval = static_cast<std::uint16_t>(tick > 0.0f ? 1.0f / tick : 0.0f);
            events->AddListener(kUpdateListener,
                                NewCallback<MethodCallback1Param<GuiBuildoptions, bool, const EventData&>>(
                                    this, &GuiBuildoptions::OnUpdateBuildInfo),
                                evtTimer, 0, 0, interval, 0);
            m_infoListener = true;
        }
    }
    if (SingletonExists<GuiOperatorsGuide>() && BuildoptionsIsUp(GUIOPERATORSGUIDE()))
    {
        GUIOPERATORSGUIDE()->Hide();
    }
}

void GuiBuildoptions::FinishShow()
{
    if (m_grid && m_grid->verticalBar)
    {
        m_grid->verticalBar->SetRelPos(m_scrollBarStart[0], m_scrollBarStart[1], true);
    }
    Container::FinishShow();
}

void GuiBuildoptions::Hide()
{
    if (!loaded)
    {
        return;
    }
    OnHide();
    SetVisible(false);
    FinishHide();
}

void GuiBuildoptions::RemoveInfoListener()
{
    if (m_infoListener && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListener);
    }
    m_infoListener = false;
}

// Takes the screen down and settles what it shares with others: the guide, the build tool, the
// display mode and the menu bars. The order matters, as the guide is handled while m_selected
// still tells whether something was chosen, and ClearSelection comes later.
void GuiBuildoptions::OnHide()
{
    if (!loaded)
    {
        return;
    }
    if (SingletonExists<GuiOperatorsGuide>())
    {
        GuiOperatorsGuide* guide = GUIOPERATORSGUIDE();
        if (m_selected && (guide->IsHidden() || guide->IsHiding()))
        {
            guide->Show();
        }
        else if (!m_selected && BuildoptionsIsUp(guide))
        {
            guide->Hide();
        }
    }
    RemoveInfoListener();
    // With close-on-select the screen may vanish while the player goes on placing the chosen
    // object, so a tool in hand keeps both itself and the display mode. Otherwise closing the
    // screen ends building: the mode is emptied and the tool stopped.
    if (m_closeOnSelect)
    {
        if (!HasBuildTool())
        {
            ScreensHooks::Tell(&ScreensHooks::setBuildDisplayMode, std::wstring());
        }
    }
    else
    {
        ScreensHooks::Tell(&ScreensHooks::setBuildDisplayMode, std::wstring());
        if (HasBuildTool())
        {
            ScreensHooks::Tell(&ScreensHooks::stopBuildTool);
        }
    }
    m_provider->ReleaseSelectedObject();
    m_hovered = nullptr;
    ClearSelection();
    HideGuiScreenByName(kDetailPanelLayer);
    SetVisible(false);
    Container::Hide();
    if (IsTradeShopMode(m_mode))
    {
        if (SingletonExists<GuiFrontendBuildoptions>())
        {
            GUIFRONTENDBUILDOPTIONS()->CloseSubScreen();
        }
    }
    else if (m_mode == kModeInventory && SingletonExists<GuiAchievementMenu>())
    {
        GUIACHIEVEMENTMENU()->Hide();
    }
    if (SingletonExists<GuiFrontendBuildoptions>())
    {
        GUIFRONTENDBUILDOPTIONS()->RefreshButtons();
    }
    if (SingletonExists<GuiFrontMenuBuildoptions>())
    {
        GUIFRONTMENUBUILDOPTIONS()->RefreshButtons();
    }
}

// Closes the screen when the mouse leaves it, but only with close-on-select and no tool in hand.
// It stays open if the mouse is over the detail panel, unless the selected item has no variants to
// choose there.
void GuiBuildoptions::MouseLeave()
{
    if (loaded && m_closeOnSelect && !HasBuildTool())
    {
        const bool plainSelection = m_selected && !m_selected->IsHighlighted();
        bool overPanel = false;
        if (GuiAppContainer* panel = FindGuiScreen(kDetailPanelLayer); panel && BuildoptionsIsUp(panel))
        {
            const std::int32_t x = SingletonExists<EventSystem>() ? EVENTSYSTEM()->GetMouseX() : 0;
            const std::int32_t y = SingletonExists<EventSystem>() ? EVENTSYSTEM()->GetMouseY() : 0;
            overPanel = panel->IsMouseOver() || panel->HitTest(x, y) != nullptr;
        }
        if (plainSelection || !overPanel)
        {
            Hide();
        }
    }
    Component::MouseLeave();
}

const std::wstring& GuiBuildoptions::GetSelectionName() const
{
    // Static, so that the returned reference stays valid even before OnInit has made
    // m_selectionText.
    static const std::wstring empty;
    return m_selectionText ? m_selectionText->name : empty;
}

void GuiBuildoptions::SetNormalLook(GuiItem& item)
{
    item.animateNormal = false;
    item.animateMouseOver = true;
    item.animatePressed = true;
    // The state is set to itself again after the flags change, so that they apply to the state the
    // item is already in.
    item.SetState(item.state);
    if (item.overlay)
    {
        item.overlay->SetVisible(false);
    }
}

// Rebuilds a provider record from what the button carries. Sex, breeding, build index, variants
// and attractiveness get neutral values here, so a provider must not rely on them in a record that
// comes from a selection or an activation.
GuiBuildoptionsItemRecord GuiBuildoptions::RecordOf(GuiItem& item, std::int32_t objectId) const
{
    GuiBuildoptionsItemRecord record;
    record.path = item.alternativeIcon;
    record.objectName = item.objectName;
    record.folder = item.folder;
    record.objectId = objectId;
    record.locked = !item.IsSelectable();
    record.hasVariants = false;
    record.sex = GuiBuildoptionsItemRecord::kUnknownSex;
    record.cannotBreed = false;
    record.buildIndex = GuiBuildoptionsItemRecord::kNoBuildIndex;
    record.attractiveness = 1.0f;
    return record;
}

// Makes the item the single selection, marks it and tells the provider. Anything that is not a
// GuiItem, null included, clears the selection instead. Locked items can be selected too; only
// ActivateSelection turns them away.
void GuiBuildoptions::SelectItem(gui::Component* component)
{
    if (!loaded)
    {
        return;
    }
    auto* item = dynamic_cast<GuiItem*>(component);
    if (!item)
    {
        ClearSelection();
        return;
    }
    DeselectGameObject(false);
    if (m_selected)
    {
        SetNormalLook(*m_selected);
    }
    m_selected = item;
    item->animateNormal = true;
    item->animateMouseOver = true;
    item->animatePressed = true;
    item->SetState(item->state);
    if (item->overlay)
    {
        item->overlay->SetVisible(true);
    }
    m_selectionText->name = item->name;
    m_selectionFolder = item->folder;
    // An item with variants pins the detail panel, so that the mouse can move into it.
    if (item->IsHighlighted())
    {
        if (auto* panel = dynamic_cast<GuiBuildoptionsSub*>(FindGuiScreen(kDetailPanelLayer)))
        {
            panel->pinned = true;
        }
    }
    // Copied before the call, because the provider may change its own category while handling the
    // item.
    const std::wstring before = m_provider->GetCategory();
    m_provider->OnItemSelected(RecordOf(*item, static_cast<std::int32_t>(item->objectId)));
    FollowProviderCategory(before);
}

// Reopens the screen if the provider left the category named by before, and tells whether it did.
// Callers compare by value, so before has to be taken ahead of the provider call.
bool GuiBuildoptions::FollowProviderCategory(const std::wstring& before)
{
    if (m_provider->GetCategory() == before)
    {
        return false;
    }
    // Left as it was, the grid would go on listing the entries of the old category while the
    // provider builds from the new one: the next choice would take an entry's folder as its tool.
    const std::wstring opened = m_provider->GetCategory();
    // Forced, because the provider already holds this category: SetCategory inside Open may then
    // report no change, and the grid would not be refilled.
    Open(opened, true, FolderShowsVariants(opened), true);
    // The category bar checks the category now shown.
    if (SingletonExists<GuiFrontendBuildoptions>())
    {
        GUIFRONTENDBUILDOPTIONS()->RefreshButtons();
    }
    if (SingletonExists<GuiFrontMenuBuildoptions>())
    {
        GUIFRONTMENUBUILDOPTIONS()->RefreshButtons();
    }
    return true;
}

void GuiBuildoptions::ClearSelection()
{
    if (m_selectionText)
    {
        m_selectionText->name.clear();
    }
    m_selectionFolder.clear();
    if (m_selected)
    {
        SetNormalLook(*m_selected);
        m_selected = nullptr;
    }
}

void GuiBuildoptions::ActivateSelection()
{
    // The name test matters besides the pointer: both have to agree that something is selected,
    // and a locked item ends here without the provider hearing of it.
    if (!loaded || GetSelectionName().empty() || !m_selected || !m_selected->IsSelectable() || !m_provider)
    {
        return;
    }
    bool refresh = false;
    const std::wstring before = m_provider->GetCategory();
    m_provider->OnItemActivated(RecordOf(*m_selected, 0), &refresh);
    // Open has already refilled the grid in this case, so the provider's wish for a refresh is
    // settled.
    if (FollowProviderCategory(before))
    {
        return;
    }
    if (refresh)
    {
        Refresh(false);
    }
}

// Refills the grid and selects the item of the same name again, as the buttons may have been
// handed to other records. If the name is no longer listed, the selection is cleared.
void GuiBuildoptions::Refresh(bool resetCategory)
{
    if (!loaded)
    {
        return;
    }
    Fill(resetCategory);
    // A copy, since SelectItem and ClearSelection both write to the string that GetSelectionName
    // refers to.
    const std::wstring name = GetSelectionName();
    GuiBuildItem* item = name.empty() ? nullptr : FindItemByName(name);
    if (item)
    {
        SelectItem(item);
    }
    else
    {
        ClearSelection();
    }
}

void GuiBuildoptions::OnItemClicked(gui::Component* sender)
{
    SelectItem(sender);
}

void GuiBuildoptions::OnItemDoubleClicked(gui::Component* sender)
{
    SelectItem(sender);
    // Selecting can make the provider open another category, which clears the selection; the
    // double click then must not activate whatever is selected instead.
    if (m_selected && m_selected == sender)
    {
        ActivateSelection();
    }
}

// Shows the detail panel next to the entered item, in build mode only. m_hovered is updated before
// the mode is tested, so OnItemMouseLeave can compare against it in every mode.
void GuiBuildoptions::OnItemMouseEnter(gui::Component* sender)
{
    auto* item = dynamic_cast<GuiBuildItem*>(sender);
    GuiBuildItem* const enteredLast = m_hovered;
    m_hovered = item;
    if (!loaded || m_mode != kModeBuild || m_listed.empty() || !item)
    {
        return;
    }
    GuiAppContainer* panel = FindGuiScreen(kDetailPanelLayer);
    auto* details = dynamic_cast<GuiBuildoptionsSub*>(panel);
    // A pinned panel stays as it is for its own item: the mouse comes back from it.
    if (details && details->pinned && item == enteredLast)
    {
        return;
    }
    // With a tool in hand the selection stands for the object being placed, so merely passing over
    // other items must not drop it.
    if (!HasBuildTool())
    {
        ClearSelection();
    }
    if (panel)
    {
        // The panel is placed relative to the item: an item at x 200 with an offset of 30 puts it
        // at 230.
        const std::int32_t x = item->pixelX + m_detailOffset[0];
        const std::int32_t y = item->pixelY + m_detailOffset[1];
        if (details)
        {
            details->ShowForItem(item, x, y);
        }
        else
        {
            panel->SetPixelPos(x, y, true);
        }
        panel->Show();
    }
}

void GuiBuildoptions::OnItemMouseLeave(gui::Component* sender)
{
    // A late leave from an earlier item must not hide the panel that the newly entered one has
    // opened. m_hovered is kept on leaving, which lets OnItemMouseEnter recognise a return to the
    // same item.
    if (!loaded || sender != m_hovered)
    {
        return;
    }
    // Into a pinned panel: it stays for the choice of a variant.
    if (auto* details = dynamic_cast<GuiBuildoptionsSub*>(FindGuiScreen(kDetailPanelLayer));
        details && details->pinned && details->IsMouseOver())
    {
        return;
    }
    HideGuiScreenByName(kDetailPanelLayer);
    if (!HasBuildTool())
    {
        ClearSelection();
    }
}

// Toggling a category filters the list by it, and toggling the same one again removes the filter.
void GuiBuildoptions::OnCategoryToggled(BuildOptionCategory& category)
{
    if (!loaded)
    {
        return;
    }
    if (category.name == m_currentCategory)
    {
        m_currentCategory.clear();
    }
    else
    {
        m_currentCategory = category.name;
    }
    if (m_mode == kModeCustomise)
    {
        m_customizeData.SetCategory(std::wstring(), m_flagA, m_flagB);
        // The argument is passed by value, so SetMode may overwrite m_previousMode: coming from
        // build, the mode ends as build and the previous mode as customise.
        SetMode(m_previousMode, true);
    }
    Fill(false);
}

void GuiBuildoptions::OnExit()
{
    // Cleared before hiding, so that OnHide finds no selection and closes the operator's guide
    // rather than bringing it up. The Escape key takes this path too.
    ClearSelection();
    Hide();
}

// Timer callback that refills a visible trade-shop list once the market object has its changed
// flag set. A market id of 0 means there is none.
bool GuiBuildoptions::OnUpdateBuildInfo(const EventData&)
{
    if (!loaded || !IsShown() || !IsTradeShopMode(m_mode))
    {
        return false;
    }
    const std::uint32_t marketId = ScreensHooks::Ask(&ScreensHooks::getMarketObjectId, 0u);
    GameObjectPtr market =
        marketId != 0 && SingletonExists<GameObjectManager>() ? GAMEOBJECTMANAGER()->ObjectOrNull(marketId) : nullptr;
    bool* changed = market ? market->BoolAt(MARKETCHANGED) : nullptr;
    if (changed && *changed)
    {
        // The scroll position is saved around the refill, so the player keeps his place in the
        // list. The flag is cleared last, which lets each change cause one refill.
        const float position = m_grid ? m_grid->GetScrollPosition() : 0.0f;
        Refresh(true);
        if (m_grid)
        {
            m_grid->SetScrollPosition(position);
        }
        *changed = false;
    }
    return false;
}

GuiBuildoptions* GUIBUILDOPTIONS()
{
    return GuiBuildoptions::Access();
}
