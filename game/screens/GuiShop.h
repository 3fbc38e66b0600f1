#pragma once
// The shop: the catalogue of the object the avatar talks to as a scrolling grid of item buttons,
// a count, the total price and how many such items the avatar owns already, and buying through
// the catalogue. "closeshopping" parks the shop (its open-shop button stays on screen and
// reopens it), "exitshopping" and "exit" leave it. The buttons and their pictures come from
// pools that every fill rewinds; the selection survives a refill only by its name. Main thread
// only.
#include "base/gui/components/ComponentPool.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Picture.h"
#include "game/screens/GuiItemCells.h"
#include "game/screens/GuiItemLookups.h"
#include "game/screens/GuiScreen.h"
#include "game/screens/GuiShopGroup.h"
#include "game/screens/GuiShopItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gui
{
class Button;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiShop : public GuiScreen<GuiShop>
{
public:
    GuiShop();
    ~GuiShop() override;

    // False at the first missing part of the layout "shopping".
    bool OnInit() override;
    // Reopens the last shop (the open-shop button's press); loads a deferred layout first.
    void Show() override;
    // The item grid's scroll bar goes back where the layout had it.
    void FinishShow() override;

    // Fills the screen from the shop object's catalogue and shows it; nothing while the same
    // shop is open for the same customer.
    virtual void OpenShop(std::uint32_t shopObject, std::uint32_t customer);
    // Hides the screen; without leave the open-shop button stays and the ids are kept, with leave
    // a greeting notice named like the shop object is advanced and the ids are dropped.
    virtual void CloseShop(bool leave);

    void Fill();
    void ClearSelection();
    // What the avatar may use changed (its quest level rose): a loaded shop that is neither hidden
    // nor on its way out refills its grid and drops the selection; otherwise nothing happens, the
    // next opening fills anyway.
    void RefreshItems();
    void SelectItem(GuiShopItem* item);
    void ReleaseItems();
    // Enables "buy" when the count is affordable; false without a selection.
    bool UpdateBuyButton();
    void UpdatePrice();

    void OnItemClicked(gui::Component* sender);
    void OnItemDoubleClicked(gui::Component* sender);
    void OnBuy();
    void OnIncrease();
    void OnDecrease();

    std::uint32_t GetShopObject() const { return m_shopObject; }
    std::uint32_t GetCustomer() const { return m_customer; }
    std::int32_t GetCount() const { return m_count; }
    GuiShopItem* GetSelected() const { return m_selected; }
    const std::vector<GuiShopItem*>& GetShownItems() const { return m_shown; }
    const std::wstring& GetSelectionName() const;
    gui::ScrollableContainer* GetGrid() const { return m_grid; }
    gui::Button* GetButton(const std::wstring& name) const;
    gui::Text* GetCountText() const { return m_countText; }
    gui::Text* GetAmountText() const { return m_amountText; }
    gui::Text* GetPriceText() const { return m_priceText; }
    gui::Text* GetItemNameText() const { return m_itemNameText; }
    gui::Text* GetCaption() const { return m_caption; }
    gui::Text* GetDescriptionText() const { return m_descriptionText; }
    const gui::ComponentPool<GuiShopItem>& GetItemPool() const { return m_itemPool; }
    const gui::ComponentPool<gui::Picture>& GetPicturePool() const { return m_picturePool; }
    const GuiItemLookups& GetLookups() const { return m_lookups; }

private:
    GuiShopItem* AsItem(gui::Component* sender) const;
    void OnCloseShopping() { CloseShop(false); }
    void OnExit() { CloseShop(true); }
    void SetCountText();
    void SetPriceText(std::int64_t price);
    std::uint32_t AvatarId() const;

    std::uint32_t m_shopObject = 0;
    std::uint32_t m_customer = 0;
    std::int32_t m_count = 1;
    std::wstring m_captionText;
    GuiShopItem* m_selected = nullptr;
    std::vector<GuiShopItem*> m_shown;
    gui::Button* m_increase = nullptr;
    gui::Button* m_decrease = nullptr;
    gui::Button* m_buy = nullptr;
    gui::Button* m_closeShopping = nullptr;
    gui::Button* m_exitShopping = nullptr;
    gui::Button* m_exit = nullptr;
    gui::Button* m_openShopping = nullptr;
    gui::ScrollableContainer* m_grid = nullptr;
    gui::ScrollableContainer* m_description = nullptr;
    // The selected button's name is this text's name; it is no part of the layout.
    std::unique_ptr<gui::Text> m_selectionHolder;
    gui::Text* m_countText = nullptr;
    gui::Text* m_amountText = nullptr;
    gui::Text* m_priceText = nullptr;
    gui::Text* m_itemNameText = nullptr;
    gui::Text* m_descriptionText = nullptr;
    gui::Text* m_caption = nullptr;
    GuiCellPicture m_cell;
    GuiCellPicture m_marker;
    float m_gridScrollStart = 0.0f;
    // Kept for their storage: a refill of an unchanged catalogue allocates no list.
    std::vector<GuiShopGroup> m_catalogue;
    GuiItemLookups m_lookups;
    // Destroyed before the layout: every pooled component leaves its parent as it goes.
    gui::ComponentPool<gui::Picture> m_picturePool{100};
    gui::ComponentPool<gui::Animation> m_animationPool{100};
    gui::ComponentPool<GuiShopItem> m_itemPool{100};
};

GuiShop* GUISHOP();
// The shop registered under its layer "shopping" refreshes its items (`GuiShop::RefreshItems`);
// nothing when no shop screen is registered. For callers that must not make the screen.
void RefreshShopItems();
