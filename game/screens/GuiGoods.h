#pragma once
// The goods price list of a facility: one row per item it can sell, with its name, running costs,
// attractiveness, an on/off switch and a price the player raises or lowers with repeat buttons.
// "ok" writes prices and switches into the facility, "applyall" into every facility of its kind
// after a question, "cancel" closes. The rows belong to the facility focused when the screen was
// shown; they are made anew on each show and go on each hide.
#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gui
{
class Button;
class LifeBar;
class Picture;
class ScrollableContainer;
class Text;
} // namespace gui

class GuiGoods : public GuiScreen<GuiGoods>
{
public:
    class GuiGoodsEntry;

    // The rows' repeat listener; every row registers one under this name.
    static constexpr const char* kUpdatePriceListener = "GuiGoodsEntry::UpdatePrice";
    static constexpr float kUpdatePriceSeconds = 0.25f;

    GuiGoods();
    ~GuiGoods() override;

    // Finds the buttons, the row templates (hidden) and the row list; false as soon as one is
    // missing, which leaves the screen unusable.
    bool OnInit() override;
    // The rows of the focused facility, then the show.
    void OnShow() override;
    // The rows go and the facility is forgotten, then the hide.
    void OnHide() override;
    // The rows and templates belong to the layout that goes.
    void Unload() override;

    // The rows made again for the focused object (an open screen follows a new selection).
    void Refresh();
    // "ok": prices and switches into the facility, then the screen hides. Nothing without rows
    // or once the facility is gone.
    void Apply();
    // "applyall": after the question, into every facility of the same kind (by "KIND", else by
    // name) in the facility's folder; the screen stays.
    void ApplyToAll();
    // A row whose attractiveness is only reached through a cheaper item that is on becomes
    // switchable; never disables one.
    void UpdateAvailability();

    std::uint32_t GetFacilityId() const { return m_facilityId; }
    const std::vector<GuiGoodsEntry*>& GetRows() const { return m_rows; }
    gui::ScrollableContainer* GetRowList() const { return m_settings; }
    gui::Button* GetOkButton() const { return m_ok; }
    gui::Button* GetApplyAllButton() const { return m_applyAll; }
    gui::Button* GetCancelButton() const { return m_cancel; }

    // The question of "applyall" (the GUI manager's modal box in the folder "messagebox" by
    // default): caption label, text label and the three button kinds; the kind answered.
    std::function<int(const std::wstring&, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)> showMessage;

private:
    void BuildRows();
    void DeleteRows();
    GuiGoodsEntry* CreateRow(std::size_t index, const std::wstring& name, std::int32_t costs, std::int32_t price,
                             bool on, std::int32_t maxFee, float attractiveness, bool odd, bool enabled);
    // The rows' prices and switches in row order; false without rows.
    bool CollectRows(std::vector<std::int32_t>& prices, std::vector<bool>& on) const;
    // Only when the object's three lists and the rows have one length; the guest book is emptied.
    static bool ApplyRowsTo(const GameObjectPtr& object, const std::vector<std::int32_t>& prices,
                            const std::vector<bool>& on);
    GameObjectPtr FindFacility() const;
    void ForgetLayout();

    std::uint32_t m_facilityId = 0;
    std::vector<GuiGoodsEntry*> m_rows;
    gui::Button* m_cancel = nullptr;
    gui::Button* m_applyAll = nullptr;
    gui::Button* m_ok = nullptr;
    gui::Text* m_caption = nullptr;
    gui::ScrollableContainer* m_settings = nullptr;
    // Templates, hidden in the layout.
    gui::Picture* m_back = nullptr;
    gui::Button* m_increase = nullptr;
    gui::Button* m_decrease = nullptr;
    gui::Button* m_disable = nullptr;
    gui::Button* m_enable = nullptr;
    gui::Text* m_priceText = nullptr;
    gui::Text* m_costsText = nullptr;
    gui::Text* m_nameText = nullptr;
    gui::Picture* m_pricePicture = nullptr;
    gui::Picture* m_costsPicture = nullptr;
    gui::LifeBar* m_bar = nullptr;
};

GuiGoods* GUIGOODS();
