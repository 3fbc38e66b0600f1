#pragma once
// What the front menu's build-option bar asks of the trade shop, which it finds through the
// screen registry under "shop": whether the shop is trading (it then uses the build options
// screen) and ending that first. The trade shop derives from it; a screen under that name that
// does not, or none at all, is skipped.
class GuiTradingPanel
{
public:
    virtual ~GuiTradingPanel() = default;

    virtual bool IsTrading() const = 0;
    // Selects no category and, while trading, closes the build options and the trade-shop
    // information and shows the radar map again.
    virtual void EndTrading() = 0;
};
