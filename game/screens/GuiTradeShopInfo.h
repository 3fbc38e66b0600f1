#pragma once
// The trade shop information panel: the item the player is about to buy, use or place, shown
// beside the build options, the trade shop or the achievement rewards. Over the shared base it
// shows the header (in the buy view the price only) and one page, the build information: why the
// item cannot be built where the pointer is, or how to place it. It hides and restores its
// neighbours by the screen that opened it (`tradeFlags`), and it stays open with nothing to show.
#include "game/screens/GuiBaseObjectInfo.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class GuiTradeShopInfo : public GuiScreen<GuiTradeShopInfo, GuiBaseObjectInfo>
{
public:
    static constexpr const char* kUpdateListener = "GuiTradeShopInfo::OnUpdateTradeshopinfoEvent";
    // The opener that shows the radar map beside the panel: the achievement rewards.
    static constexpr std::int32_t kAchievementFlags = 8;
    // The build error codes with a message, 1 to 11.
    static constexpr std::int32_t kLastBuildError = 11;

    GuiTradeShopInfo();
    ~GuiTradeShopInfo() override;

    // The base's binding; the panel never offers the rename button.
    bool OnInit() override;
    bool EnablesObjectButton() override { return false; }
    void OnShow() override;
    void OnHide() override;
    bool UpdateInfo(bool skipPageBody) override;
    // The once-a-second refresh. Unlike the object information it never hides the panel. Always
    // false.
    bool OnUpdateTradeshopinfoEvent(const EventData& event);
    // The build information page: the build error, the rail's help and length, or the rotate help.
    void FillBuildInfo(const GameObjectPtr& object, std::int32_t page, bool skipPageBody);

    // The "localmessage" label of a build error; null for 0 and codes outside 1 to 11.
    static const wchar_t* BuildErrorLabel(std::int32_t code);

    // Why the item cannot be built where it is (0: it can), and the object in its way (code 6).
    // Set by the build tools while the item is placed; the panel only reads them.
    std::int32_t buildError = 0;
    std::int32_t collidingObjectId = 0;

private:
    void RemoveListener();
    // What the opener put up beside the panel goes with it: the achievement menu, the category
    // bar's trading screen or the build options; the category bar is brought in line.
    void CloseNeighbours();
    // The build error's message, empty when there is none to show.
    std::wstring BuildErrorMessage() const;
    // The rail being dragged: its help line and its length against the object's MAXTRACKLENGTH.
    void WriteRailLines(const GameObjectPtr& object, std::wostringstream& out);
};

GuiTradeShopInfo* GUITRADESHOPINFO();
