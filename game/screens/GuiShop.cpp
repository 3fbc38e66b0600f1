/*
 * Runs the shop screen: it fills a grid with pooled buttons for the catalogue entries the avatar
 * can use, tracks one selected entry and a piece count, and buys through the shop hooks. OnInit
 * binds the layout before anything else works, so most methods return early until the screen is
 * loaded. OpenShop and RefreshItems lead to Fill, a click leads to SelectItem, and a count change
 * leads to UpdatePrice and UpdateBuyButton. Each refill gives the buttons back to their pools, so
 * item pointers, m_selected included, hold only until the next ReleaseItems.
 */
#include "game/screens/GuiShop.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiItemCells.h"
#include "game/screens/GuiItemGridLayout.h"
#include "game/screens/GuiItemLookups.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/GuiShopOpen.h"
#include "game/screens/GuiWaitCursor.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <limits>

namespace
{
const wchar_t* const kNoDescription = L"No item selected therefore no description";

// A text of the layout: white, in front of the screen.
gui::Text* BindWhiteText(gui::Container* layer, const wchar_t* name)
{
    auto* text = GuiFindItemPart<gui::Text>(layer, name, gui::GuiTypeText);
    if (text)
    {
        text->SetColor(1.0f, 1.0f, 1.0f, 1.0f, true);
        layer->BringChildToFront(text);
    }
    return text;
}

LanguageImpl* Language()
{
    return SingletonExists<LanguageImpl>() ? LANGUAGE() : nullptr;
}

// Id 0 stands for no object. It is tested first, so neither the singleton nor the manager is asked
// for it, and callers get an empty pointer just as when the manager does not exist.
GameObjectPtr FindObject(std::uint32_t id)
{
    return id != 0 && SingletonExists<GameObjectManager>() ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}
} // namespace

GuiShop::GuiShop() : GuiScreen<GuiShop>(L"shopping")
{
    startPosMovingIn = {-0.5f, 0.0f};
}

// The grid pointer is still null when OnInit never ran or stopped before binding the grid, hence
// the test.
GuiShop::~GuiShop()
{
    // The pooled buttons go with their pools; the grid must not list them meanwhile.
    if (m_grid)
    {
        m_grid->DeleteItems();
    }
}

GuiShop* GUISHOP()
{
    return GuiShop::Access();
}

// Before OnInit there is no holder. The static empty string lets the method return a reference
// that stays valid in that case too.
const std::wstring& GuiShop::GetSelectionName() const
{
    static const std::wstring none;
    return m_selectionHolder ? m_selectionHolder->name : none;
}

// Compares the text of the name with the layout names bound in OnInit. An unknown name gives null,
// and so does a known one whose button is not bound yet.
gui::Button* GuiShop::GetButton(const std::wstring& name) const
{
    const std::pair<const wchar_t*, gui::Button*> buttons[] = {
        {L"increase", m_increase},           {L"decrease", m_decrease},         {L"buy", m_buy},
        {L"closeshopping", m_closeShopping}, {L"exitshopping", m_exitShopping}, {L"exit", m_exit},
        {L"openshopping", m_openShopping}};
    for (const auto& [buttonName, button] : buttons)
    {
        if (name == buttonName)
        {
            return button;
        }
    }
    return nullptr;
}

// Fill takes 0 to mean that there is no avatar to list items for.
std::uint32_t GuiShop::AvatarId() const
{
    return GetCustomizeAvatarId();
}

// Binds texts, buttons and grid in turn and stops with false at the first missing part, so members
// bound up to then stay set. A loaded screen returns at once, which keeps the open-shop button
// from being moved and set up twice.
bool GuiShop::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_caption = BindWhiteText(this, L"captionname");
    if (!m_caption)
    {
        return false;
    }
    // The layout's own caption is kept because OpenShop overwrites the text and falls back to this
    // one when the shop object has no translated name.
    m_captionText = m_caption->GetText();
    m_countText = BindWhiteText(this, L"count");
    m_amountText = BindWhiteText(this, L"amount");
    m_priceText = BindWhiteText(this, L"price");
    m_itemNameText = BindWhiteText(this, L"itemname");
    if (!m_countText || !m_amountText || !m_priceText || !m_itemNameText)
    {
        return false;
    }
    m_countText->SetText(L"1", true);
    m_amountText->SetText(std::wstring(), true);
    m_priceText->SetText(std::wstring(), true);
    LanguageImpl* language = Language();
    m_itemNameText->SetText(language ? language->GetText(L"noitem").textual : L"noitem", true);
    // Every item button is given this holder in Fill. Its name says which entry is selected, and
    // an empty name means none.
    m_selectionHolder = std::make_unique<gui::Text>();
    m_selectionHolder->name.clear();

    const GuiScreenButton<GuiShop> buttons[] = {{L"buy", &m_buy, &GuiShop::OnBuy},
                                                {L"closeshopping", &m_closeShopping, &GuiShop::OnCloseShopping},
                                                {L"exitshopping", &m_exitShopping, &GuiShop::OnExit},
                                                {L"exit", &m_exit, &GuiShop::OnExit},
                                                {L"increase", &m_increase, &GuiShop::OnIncrease},
                                                {L"decrease", &m_decrease, &GuiShop::OnDecrease},
                                                {L"openshopping", &m_openShopping, &GuiShop::Show}};
    if (!GuiBindScreenButtons(this, buttons))
    {
        return false;
    }
    // The layout's captions lie over their buttons: made the buttons' labels, they no longer take
    // the clicks meant for the buttons.
    for (const auto& entry : buttons)
    {
        GuiAttachButtonLabel(this, *entry.button);
    }
    // The open-shop button lives on while the shop is parked.
    GuiShopOpen* openShop = GUISHOPOPEN();
    // The button moves out of this screen into the GuiShopOpen container, so hiding the shop does
    // not hide it. Setup creates new controllers on each call, which is why the reset comes before
    // it.
    openShop->AddChild(m_openShopping, true, true);
    openShop->ResetControllers();
    openShop->Setup();

    const wchar_t* const markerNames[] = {L"selecteditem"};
    GuiCellPicture markers[1];
    GuiItemGridLayout layout;
    const bool bound = GuiBindItemGridLayout(this, markerNames, markers, layout);
    // These are stored before the result is tested, so the destructor sees the grid even if
    // another part of the binding failed.
    m_description = layout.description;
    m_descriptionText = layout.descriptionText;
    m_grid = layout.grid;
    if (!bound)
    {
        return false;
    }
    m_cell = layout.cell;
    m_marker = markers[0];
    m_gridScrollStart = m_grid->verticalBar ? m_grid->verticalBar->relY : 0.0f;
    return true;
}

// Reopens with the ids that CloseShop(false) kept. After CloseShop(true) both are 0.
void GuiShop::Show()
{
    if (!EnsureLoaded())
    {
        return;
    }
    OpenShop(m_shopObject, m_customer);
}

void GuiShop::FinishShow()
{
    if (m_grid && m_grid->verticalBar)
    {
        m_grid->verticalBar->SetRelPosY(m_gridScrollStart, true);
    }
    GuiAppContainer::FinishShow();
}

// A call for the shop and customer already on screen changes nothing, so the selection and count
// survive it. Otherwise the grid is refilled before the screen is shown, and the open-shop button
// is hidden last.
void GuiShop::OpenShop(std::uint32_t shopObject, std::uint32_t customer)
{
    // The talk command opens the shop before anything showed it: a deferred layout loads now.
    if (!EnsureLoaded())
    {
        return;
    }
    const bool wasShown = IsShown() || IsShowing();
    if (wasShown && shopObject == m_shopObject && customer == m_customer)
    {
        return;
    }
    // The wait cursor appears only when a visible shop switches to other contents; a first opening
    // goes without it.
    std::unique_ptr<GuiWaitCursor> wait = wasShown ? std::make_unique<GuiWaitCursor>() : nullptr;
    m_selected = nullptr;
    // Looked up anew for each opening; refills while open reuse them.
    m_lookups.Forget();
    m_shopObject = shopObject;
    m_customer = customer;
    Fill();
    ClearSelection();

    std::wstring caption = m_captionText;
    if (const GameObjectPtr shop = FindObject(shopObject); shop && Language())
    {
        LanguageImpl* language = Language();
        // The language object looks names up in the folder selected last, so the shop object's
        // folder has to be chosen before its name is searched.
        language->SelectFolder(shop->GetFolder());
        const LanguageEntry& entry = language->FindText(shop->GetName());
        if (!entry.textual.empty())
        {
            caption = entry.textual;
        }
    }
    GuiSetTextIfChanged(m_caption, caption);
    wait.reset();
    // The base version is named on purpose: this class's Show calls OpenShop, so an unqualified
    // call would come straight back here.
    gui::Container::Show();
    GUISHOPOPEN()->Hide();
}

// Parking returns early with both ids intact, for Show to use later. Leaving goes on to advance
// the notice and drops the ids last, because finding the shop object still needs m_shopObject.
void GuiShop::CloseShop(bool leave)
{
    if (!loaded)
    {
        return;
    }
    gui::Container::Hide();
    ReleaseItems();
    m_lookups.Forget();
    if (!leave)
    {
        GUISHOPOPEN()->Show();
        return;
    }
    // Leaving a parked shop takes its open-shop button away too.
    if (SingletonExists<GuiShopOpen>())
    {
        GUISHOPOPEN()->Hide();
    }
    if (const GameObjectPtr shop = FindObject(m_shopObject);
        shop && SingletonExists<GuiNotice>() && GUINOTICE()->IsShowing(ToNarrow(shop->GetName())))
    {
        GUINOTICE()->Open();
    }
    m_shopObject = 0;
    m_customer = 0;
}

// Rebuilds the grid from the catalogue. ReleaseItems has already dropped m_selected by the time
// buttons are handed out, but the holder's name is left alone, so callers pair this with
// ClearSelection.
void GuiShop::Fill()
{
    if (!loaded)
    {
        return;
    }
    GetShopCatalogue(m_shopObject, m_catalogue);
    const std::uint32_t avatar = AvatarId();
    if (avatar == 0)
    {
        return;
    }
    ReleaseItems();
    LanguageImpl* language = Language();
    for (const GuiShopGroup& group : m_catalogue)
    {
        for (const std::wstring& name : group.items)
        {
            // Entries the avatar cannot use get no button, so m_shown can be shorter than the
            // catalogue.
            if (!ShopCanUseItem(avatar, name, group.folder))
            {
                continue;
            }
            GuiShopItem* item = m_itemPool.Allocate();
            item->Reset();
            item->objectName = name;
            item->folder = group.folder;
            GuiItemLookups::Icon& icon = m_lookups.Find(name, group.folder);
            gui::Animation* animation = GuiPutLookedUpIcon(*item, icon, m_picturePool, m_animationPool, m_cell);
            m_grid->AddToGrid(item, true, false);
            item->SetColor(0.5f, 0.5f, 0.5f, 0.0f, true);
            item->name = name;
            if (item->background)
            {
                item->background->SetRectFrom(item, true);
            }
            if (animation)
            {
                animation->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
            }
            if (language)
            {
                // A flag marks the lookup as done, since an empty hint is a possible result and
                // would otherwise be searched again on every refill.
                if (!icon.toolTipKnown)
                {
                    language->SelectFolder(group.folder);
                    icon.toolTip = language->FindText(name).hint;
                    icon.toolTipKnown = true;
                }
                item->toolTip = icon.toolTip;
            }
            item->overlay = GuiPutCellMarker(*item, m_picturePool, m_marker, false);
            // A button that comes back from the pool with its controllers is not set up a second
            // time.
            if (item->controllers.empty())
            {
                item->Setup(m_selectionHolder.get(), 0, itemsResizeOver, itemsResizePressed, itemsResizeTime,
                            itemsShowing);
            }
            // The handlers stay with the pooled button: attached on its first use only.
            if (item->CountEventHandlers() < 2)
            {
                item->AddEventHandlerWithSender(
                    gui::GuiEventClicked,
                    NewCallback<MethodCallback1Param<GuiShop, void, gui::Component*>>(this, &GuiShop::OnItemClicked));
                item->AddEventHandlerWithSender(gui::GuiEventMouseDoubleClickL,
                                                NewCallback<MethodCallback1Param<GuiShop, void, gui::Component*>>(
                                                    this, &GuiShop::OnItemDoubleClicked));
            }
            m_shown.push_back(item);
        }
    }
    m_grid->SetTextColors(textColor, textShadowColor);
    m_grid->ChildrenChanged();
}

void GuiShop::RefreshItems()
{
    if (!loaded || IsHidden() || IsHiding())
    {
        return;
    }
    Fill();
    ClearSelection();
}

// Goes through the screen registry instead of GUISHOP(). The cast gives null both for no screen
// and for a screen of another type, and then nothing is done.
void RefreshShopItems()
{
    if (auto* shop = dynamic_cast<GuiShop*>(FindGuiScreen(L"shopping")))
    {
        shop->RefreshItems();
    }
}

// The order matters: the grid lets go of the buttons before the pools are rewound, because a
// rewound pool hands the same buttons out again.
void GuiShop::ReleaseItems()
{
    if (!loaded)
    {
        return;
    }
    m_selected = nullptr;
    m_grid->DeleteItems();
    GuiRewindItemPools(m_itemPool, m_picturePool, m_animationPool);
    m_grid->ResetGrid();
    m_shown.clear();
}

GuiShopItem* GuiShop::AsItem(gui::Component* sender) const
{
    return GuiFindShownItem(m_shown, sender);
}

void GuiShop::SetCountText()
{
    GuiSetTextIfChanged(m_countText, std::to_wstring(m_count));
}

void GuiShop::SetPriceText(std::int64_t price)
{
    GuiSetTextIfChanged(m_priceText, WStringFromInt64(price));
}

// Makes the item the only marked one and starts its count at 1. A null item, as from a sender that
// is not a shown button, leaves the current selection untouched.
void GuiShop::SelectItem(GuiShopItem* item)
{
    if (!loaded || !item)
    {
        return;
    }
    m_selectionHolder->name = item->name;
    if (m_selected && m_selected != item)
    {
        GuiSetItemMarked(m_selected, false);
    }
    m_selected = item;
    GuiSetItemMarked(item, true);
    GuiSetTextIfChanged(m_itemNameText, item->GetNameText());
    GuiShowItemDescription(m_description, m_descriptionText, item->GetStageText());
    m_count = 1;
    SetCountText();
    const bool unique = item->IsUnique();
    // A unique item is bought singly, so its count stays at the 1 set above.
    m_increase->SetEnabled(!unique);
    m_decrease->SetEnabled(!unique);
    GuiSetTextIfChanged(m_amountText, std::to_wstring(ShopCountItems(AvatarId(), item->objectName, item->folder)));
    SetPriceText(item->GetTotalPrice(m_count));
    UpdateBuyButton();
}

void GuiShop::ClearSelection()
{
    if (!loaded || !m_selectionHolder)
    {
        return;
    }
    m_selectionHolder->name.clear();
    GuiSetItemMarked(m_selected, false);
    m_selected = nullptr;
    m_buy->SetEnabled(false);
    std::wstring noItem = L"noitem";
    if (LanguageImpl* language = Language())
    {
        // Fill leaves the language object on the folder of some item group, so the folder for this
        // text is selected again.
        language->SelectFolder(L"inventory");
        noItem = language->GetText(L"noitem").textual;
    }
    GuiSetTextIfChanged(m_itemNameText, noItem);
    GuiShowItemDescription(m_description, m_descriptionText, kNoDescription);
    GuiSetTextIfChanged(m_amountText, std::wstring());
    GuiSetTextIfChanged(m_priceText, std::wstring());
}

// The deposit is read on each call, so the answer follows the current balance. With a unit price
// of 40 and a deposit of 100, a count of 2 costs 80 and enables the button, while 3 costs 120 and
// disables it.
bool GuiShop::UpdateBuyButton()
{
    if (!m_selected)
    {
        return false;
    }
    m_buy->SetEnabled(m_selected->IsAffordable(m_count));
    return m_buy->enabled;
}

void GuiShop::UpdatePrice()
{
    SetCountText();
    if (m_selected)
    {
        SetPriceText(m_selected->GetTotalPrice(m_count));
    }
    UpdateBuyButton();
}

void GuiShop::OnItemClicked(gui::Component* sender)
{
    SelectItem(AsItem(sender));
}

void GuiShop::OnItemDoubleClicked(gui::Component* sender)
{
    SelectItem(AsItem(sender));
    OnBuy();
}

// At the top count of 2147483647, a unit price of 2 gives 4294967294, which fits the 64-bit total
// but not a 32-bit one.
void GuiShop::OnIncrease()
{
    // No upper bound but the count's own range: the price is reckoned in 64 bits beyond it.
    if (m_count < std::numeric_limits<std::int32_t>::max())
    {
        ++m_count;
    }
    UpdatePrice();
}

void GuiShop::OnDecrease()
{
    // The count never drops below 1: from 1, max(0, 1) gives 1 again.
    m_count = std::max(m_count - 1, 1);
    UpdatePrice();
}

void GuiShop::OnBuy()
{
    // Affordability is tested again here because a double click arrives without passing through
    // the buy button, and the deposit may have changed since the button was last updated.
    if (!m_selected || !UpdateBuyButton())
    {
        return;
    }
    GuiWaitCursor wait;
    GuiShopItem* item = m_selected;
    // Copied: a unique item's refill below hands its button out again.
    const std::wstring name = item->objectName;
    const std::wstring folder = item->folder;
    const bool unique = item->IsUnique();
    ShopPurchaseItem(AvatarId(), name, folder, static_cast<std::uint32_t>(m_count));
    GuiSetTextIfChanged(m_amountText, std::to_wstring(ShopCountItems(AvatarId(), name, folder)));
    // The purchase can change the deposit, so the button is judged anew for buying the same count
    // again.
    UpdatePrice();
    if (unique)
    {
        // The position is read before the refill empties the grid and put back afterwards. The
        // selection is cleared first, while m_selected still points to the button that carries the
        // mark.
        const float position = m_grid->GetScrollPosition();
        ClearSelection();
        Fill();
        m_grid->SetScrollPosition(std::clamp(position, 0.0f, 1.0f));
    }
}
