#pragma once
// What the object information panel and the trade shop information panel share: both show one
// game object from the layout "objectinfo". The base binds every child of that layout, decides
// which object is shown (pinned, by id, a staff home's resident, a terrain cell's pseudo object
// or a held object), keeps the tabbed pages, draws the common header and offers the row helpers
// the page fillers draw with. Showing and hiding finish at once: the panel has no move-in.
#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/ObjectInfoPage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui
{
class Button;
class LifeBar;
class Picture;
class Radiobutton;
class ScrollableContainer;
class SpinControlUpdateFee;
class Text;
using RadiobuttonGroup = std::vector<Radiobutton*>;
} // namespace gui
struct EventData;

class GuiBaseObjectInfo : public GuiAppContainer
{
public:
    static constexpr std::int32_t kVariantObjectInfo = 0;
    static constexpr std::int32_t kVariantTradeShop = 1;
    // Table modes.
    static constexpr std::int32_t kModeFreeText = 0;
    static constexpr std::int32_t kModeTextRows = 1;
    static constexpr std::int32_t kModeColumnRows = 2;

    GuiBaseObjectInfo(gui::Container* parent, const std::wstring& name, gui::GuiTypeId typeId);
    // Also frees the build-length callback the path tools call (the slot the operator's guide
    // shares), when one is still installed.
    ~GuiBaseObjectInfo() override;

    // A deferred layout is loaded first; the show and the hide finish at once.
    void Show() override;
    void Hide() override;
    // False when the layout lacks a child or a row vector is misshapen.
    bool OnInit() override;
    bool ReadCustomConfig(const DataObjectRef& config) override;
    void OnShow() override;
    void OnHide() override;
    // No move-in or move-out.
    void CreateDefaultControllers() override {}

    // Whether the header offers the rename button.
    virtual bool EnablesObjectButton() { return true; }
    // Refreshes every text of the shown object; false when there is nothing to show.
    virtual bool UpdateInfo(bool skipPageBody) = 0;

    // Re-resolves the object and redraws the panel.
    void Refresh();
    // The object the panel shows; null when none resolves.
    void ResolveObject(GameObjectPtr& object, bool& isCell);
    // The fee listener: one pending step of the fee control, the guest book cleared when the fee
    // changed. Always false, so the listeners after it get every tick.
    bool UpdateFee(const EventData& event);
    void OnEditName();
    void OnEqualizePrices();

    // ---- Pages and tabs ----
    void BuildTabTable();
    void CollectPages(const GameObjectPtr& object, bool isCell);
    void ShowTabs();
    void SwitchPage(std::int32_t page, bool refresh);
    std::int32_t GetPageToShow() const;
    std::int32_t FindCheckedTab();
    void OnTabToggled(gui::Component* sender);
    // Every tab unchecked (a disabled one stays disabled).
    void UncheckAllTabs();

    // ---- The header ----
    GameObjectPtr UpdateCommon();
    void HideInfoWidgets();
    // The sex picture and, for an animal, pregnant, sterilised or ready to breed. The object
    // information leaves the sex of an environment animal out; the trade panel shows it.
    void ShowStatePictures(const GameObjectPtr& object, bool sexOfEnvironmentAnimals);

    // ---- Rows and tables ----
    void SetTableMode(std::int32_t mode);
    bool SetTextRow(const std::wstring& label, std::uint32_t row, const std::wstring& value);
    void SetBarRow(std::uint32_t row, const std::wstring& label, float value, bool warn);
    void SetColumnRow(std::uint32_t row, const std::wstring& first, const std::wstring& second,
                      const std::wstring& third);
    void FillIndications(const std::vector<IndicationEntry>& entries);
    void FillFinances(const GameObjectPtr& object);
    void FillVisitorCounts(const GameObjectPtr& object);
    void FillRideData(const GameObjectPtr& object);

    // The rename dialog; answers the dialog's button kind (0 confirms). Tests answer in its place.
    std::function<int(std::wstring& input, std::int32_t maxLength)> askName;

    std::int32_t selectedPage = PageNone;
    std::int32_t checkedPage = PageNone;
    std::vector<std::int32_t> availablePages;
    gui::Button* exitButton = nullptr;
    gui::Button* editNameButton = nullptr;
    gui::SpinControlUpdateFee* feeSpinControl = nullptr;
    gui::Button* equalizePricesButton = nullptr;
    gui::LifeBar* satisfactionBar = nullptr;
    gui::LifeBar* attractivenessBar = nullptr;
    gui::Text* salesValueText = nullptr;
    gui::Picture* salesPicture = nullptr;
    gui::Picture* salaryPicture = nullptr;
    gui::Text* maintenanceValueText = nullptr;
    gui::Picture* maintenancePicture = nullptr;
    gui::Text* objectNameText = nullptr;
    gui::Text* mostUrgentNeedText = nullptr;
    gui::Text* admissionChargeValueText = nullptr;
    gui::Picture* admissionChargePicture = nullptr;
    gui::Picture* satisfactionPicture = nullptr;
    gui::Picture* fillLevelPicture = nullptr;
    gui::Picture* workloadPicture = nullptr;
    gui::Text* ageText = nullptr;
    gui::Picture* irrigationPicture = nullptr;
    gui::Picture* cashPicture = nullptr;
    gui::Text* cashValueText = nullptr;
    std::shared_ptr<gui::RadiobuttonGroup> tabGroup;
    gui::Radiobutton* mostUrgentNeedTab = nullptr;
    gui::Radiobutton* statisticTab = nullptr;
    gui::Radiobutton* serviceTab = nullptr;
    gui::Radiobutton* parkTab = nullptr;
    gui::Radiobutton* globalTab = nullptr;
    gui::Radiobutton* buildInfoTab = nullptr;
    gui::Radiobutton* guestBookTab = nullptr;
    gui::Radiobutton* funTab = nullptr;
    gui::Radiobutton* visitorsTab = nullptr;
    gui::Radiobutton* environmentTab = nullptr;
    gui::Radiobutton* motionTab = nullptr;
    gui::Radiobutton* socialBehaviourTab = nullptr;
    gui::Radiobutton* statusTab = nullptr;
    gui::Radiobutton* fodderTab = nullptr;
    gui::Radiobutton* animalsTab = nullptr;
    gui::Picture* malePicture = nullptr;
    gui::Picture* femalePicture = nullptr;
    gui::Picture* pregnantPicture = nullptr;
    gui::Picture* pubescentPicture = nullptr;
    gui::Picture* sterilizedPicture = nullptr;
    std::array<gui::Picture*, 5> backgrounds{};
    std::array<gui::Picture*, 5> tableBackgrounds{};
    gui::Picture* setPositionPicture = nullptr;
    gui::Picture* anchorPicture = nullptr;
    gui::ScrollableContainer* textContainer = nullptr;
    std::vector<InfoTextRow> textRows;
    std::vector<InfoColumnRow> columnRows;
    std::vector<IndicationCell> indicationCells;
    bool updating = false;
    std::int32_t tableMode = kModeFreeText;
    float barWarningThreshold = 0.5f;
    std::int32_t tradeFlags = 1;
    std::int32_t maxObjectNameLength = -1;
    std::array<gui::Radiobutton*, kObjectInfoPageCount> tabsByPage{};
    std::uint32_t focusedObjectId = 0;
    std::int32_t terrainCell = -1;
    std::int32_t variant = kVariantObjectInfo;
    std::uint32_t tradeObjectId = 0;
    GameObjectPtr heldObject;
    GameObjectPtr pinnedObject;
    bool listenersRegistered = false;

private:
    bool BindIndicationGrid();
    bool BindTextRows();
    bool BindColumnRows();
    bool BindHeaderParts();
    // The price line, maintenance, resale value or salary, and the two bars of the header.
    void DrawHeaderValues(const GameObjectPtr& object);
    void DrawHeaderBars(const GameObjectPtr& object);
};
