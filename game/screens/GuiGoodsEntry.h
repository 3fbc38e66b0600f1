#pragma once
// One row of the goods price list: an item of the facility with its price, which the row's
// repeat buttons change. A left press starts a direction with a step pending; the row's timer
// steps once per call (1 for the first ten calls, then 5); a left release anywhere or the pointer
// leaving the button ends the repeat, applying the pending step when no call came between, so a
// click is exactly one step.
#include "base/gui/components/Container.h"
#include "game/screens/GuiGoods.h"

#include <cstdint>

struct EventData;

class GuiGoods::GuiGoodsEntry : public gui::Container
{
public:
    static constexpr std::uint8_t kIncrease = 1;
    static constexpr std::uint8_t kDecrease = 2;
    static constexpr std::uint8_t kPending = 4;
    // Steps of 1 for this many calls after a press, then of kLargeStep.
    static constexpr std::uint8_t kSmallSteps = 10;
    static constexpr std::int32_t kLargeStep = 5;

    GuiGoodsEntry(GuiGoods* owner, std::size_t index, std::int32_t costs, std::int32_t maxFee, float attractiveness);
    // Takes its timer listener out.
    ~GuiGoodsEntry() override;

    // The price, cut to the max fee when there is one (>= 0); the text shows it.
    void SetPrice(std::int32_t price);
    // Registers the repeat listener (once).
    void Subscribe();
    // The timer listener: one step in the held direction while the screen is loaded and the row
    // visible. Never consumed.
    bool UpdatePrice(const EventData& event);
    void StartIncrease();
    void StartDecrease();
    // The release anywhere and the pointer's leave: a step still pending is applied, then the
    // repeat ends.
    void StopRepeat();
    // The switch flips; the owner's availability pass follows.
    void Toggle();
    // The switch's clones: "enable" shows while on, "disable" while off.
    void SetOn(bool flag);
    void SetSwitchEnabled(bool flag);

    std::size_t GetItemIndex() const { return m_itemIndex; }
    std::int32_t GetCosts() const { return m_costs; }
    std::int32_t GetPrice() const { return m_price; }
    std::int32_t GetMaxFee() const { return m_maxFee; }
    float GetAttractiveness() const { return m_attractiveness; }
    bool IsOn() const { return m_on; }
    std::uint8_t GetRepeatFlags() const { return m_repeat.flags; }
    std::uint8_t GetStepCount() const { return m_repeat.count; }

    gui::Button* increase = nullptr;
    gui::Button* decrease = nullptr;
    gui::Button* enable = nullptr;
    gui::Button* disable = nullptr;
    gui::Text* priceText = nullptr;
    gui::Text* costsText = nullptr;
    gui::Text* nameText = nullptr;
    gui::Picture* pricePicture = nullptr;
    gui::Picture* costsPicture = nullptr;
    gui::LifeBar* attractivenessBar = nullptr;

private:
    // The direction bits and the step count change together.
    struct Repeat
    {
        std::uint8_t flags = 0;
        std::uint8_t count = 0;
    };
    void SetRepeat(std::uint8_t flags, std::uint8_t count) { m_repeat = Repeat{flags, count}; }
    // One step in the held direction; clears the pending bit.
    void Step();

    GuiGoods* m_owner = nullptr;
    std::size_t m_itemIndex = 0;
    std::int32_t m_costs = 0;
    std::int32_t m_price = 0;
    std::int32_t m_maxFee = -1;
    float m_attractiveness = 0.0f;
    bool m_on = false;
    Repeat m_repeat;
    bool m_subscribed = false;
};
