#pragma once
// The object information screen: the panel that opens on the selected animal, visitor, staff
// member, plant, building, ride or terrain cell. Over the shared base it adds its two timer
// listeners (the whole panel once a second, the fee control four times as often), the pages it
// fills itself (status messages and stock for objects shown by id, the guest book), the fee
// line, and the choice of the page filler by the object's kind.
#include "game/screens/GuiBaseObjectInfo.h"
#include "game/screens/GuiScreen.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The stock of one good of a shop or feeder.
struct StockEntry
{
    std::wstring needName;
    float amount = 0.0f;
    float maximum = 0.0f;
};

// Fixed notation with that many decimals: 0.34 with one gives 0.3, 7.6 with none gives 8.
std::wstring FormatStockAmount(float value, std::int32_t decimals);

class GuiObjectInfo : public GuiScreen<GuiObjectInfo, GuiBaseObjectInfo>
{
public:
    static constexpr const char* kUpdateListener = "GuiObjectInfo::OnUpdateObjectinfoEvent";
    static constexpr const char* kFeeListener = "GuiBaseObjectInfo::UpdateFee";

    // The kinds whose pages a filler draws, in the order the kinds are tested.
    enum class PageKind : std::int32_t
    {
        Animal,
        Visitor,
        Plant,
        Ride,
        Service,
        Building,
        Count
    };
    // A kind's page filler: (object, screen, page, skipPageBody). Until a kind's filler is
    // plugged in, its objects show the header only.
    using PageFiller = void (*)(const GameObjectPtr& object, GuiObjectInfo& screen, std::int32_t page,
                                bool skipPageBody);
    static std::array<PageFiller, static_cast<std::size_t>(PageKind::Count)> pageFillers;
    // The animals' pages: the age in the header, environment, social behaviour, motion and
    // fodder; other pages fall back to the status messages. Environment animals show nothing.
    static void FillAnimalPages(const GameObjectPtr& animal, GuiObjectInfo& screen, std::int32_t page,
                                bool skipPageBody);
    // The visitors' pages: the cash line, services, adrenalin, the species watched, fun and the
    // park's look; other pages fall back to the status messages.
    static void FillVisitorPages(const GameObjectPtr& visitor, GuiObjectInfo& screen, std::int32_t page,
                                 bool skipPageBody);
    // A terrain cell or held object: what the ground yields in kilograms; a plant: its rest bar.
    static void FillPlantPages(const GameObjectPtr& object, GuiObjectInfo& screen, std::int32_t page,
                               bool skipPageBody);

    GuiObjectInfo() : GuiScreen(L"objectinfo") {}
    ~GuiObjectInfo() override;

    void OnShow() override;
    void OnHide() override;
    bool UpdateInfo(bool skipPageBody) override;
    // The once-a-second refresh; hides the panel when nothing is left to show. Always false.
    bool OnUpdateObjectinfoEvent(const EventData& event);

    void CollectMessageIndications(const GameObjectPtr& object, std::vector<IndicationEntry>& entries);
    void CollectStockIndications(std::vector<IndicationEntry>& entries, const GameObjectPtr& object);
    void CollectStock(const GameObjectPtr& object, std::vector<StockEntry>& entries);
    void AddObjectStock(std::map<std::int32_t, std::pair<float, float>>& stock, const GameObjectPtr& object);

    // The facilities' page fillers: waste containers, shops and other services; rides and rail
    // pieces; every other building (entrances count the park's visitors).
    static void FillServicePages(const GameObjectPtr& object, GuiObjectInfo& screen, std::int32_t page,
                                 bool skipPageBody);
    static void FillRidePages(const GameObjectPtr& object, GuiObjectInfo& screen, std::int32_t page, bool skipPageBody);
    static void FillBuildingPages(const GameObjectPtr& object, GuiObjectInfo& screen, std::int32_t page,
                                  bool skipPageBody);

    // The next hide keeps the page (and clears this flag).
    bool keepPageOnHide = false;

private:
    void RemoveListeners();
    void FillMostUrgentNeedPage(const GameObjectPtr& object);
    void FillGuestBookPage(const GameObjectPtr& object);
    void UpdateFeeLine(const GameObjectPtr& object);
};

GuiObjectInfo* GUIOBJECTINFO();
