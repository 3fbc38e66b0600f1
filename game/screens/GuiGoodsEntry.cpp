/*
 * Turns held buttons into price steps for one row and keeps the row's on/off switch. StartIncrease
 * and StartDecrease set the repeat state, UpdatePrice steps it on timer calls, and StopRepeat
 * clears it; every step ends in SetPrice. The timer reaches a row once Subscribe has registered
 * it. Switching goes a separate way, through Toggle and SetOn to the owner.
 */
#include "game/screens/GuiGoodsEntry.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <limits>
#include <string>

GuiGoods::GuiGoodsEntry::GuiGoodsEntry(GuiGoods* owner, std::size_t index, std::int32_t costs, std::int32_t maxFee,
                                       float attractiveness)
    : gui::Container(nullptr, gui::GuiTypeContainer), m_owner(owner), m_itemIndex(index), m_costs(costs),
      m_maxFee(maxFee), m_attractiveness(attractiveness)
{
}

GuiGoods::GuiGoodsEntry::~GuiGoodsEntry()
{
    // Every row listens under the one name, so this takes all of them out: rows only ever go
    // all together.
    if (m_subscribed && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdatePriceListener);
    }
}

void GuiGoods::GuiGoodsEntry::Subscribe()
{
    if (m_subscribed || !SingletonExists<EventSystem>())
    {
        return;
    }
    EventSystem* events = EVENTSYSTEM();
    const float tick = events->GetTickInterval();
    // The listener interval is counted in ticks with the fraction dropped: a tick of 0.1 s gives
    // 0.25 / 0.1 = 2. A tick of zero must not be divided by.
    const auto interval = static_cast<std::uint16_t>(tick > 0.0f ? kUpdatePriceSeconds / tick : 0.0f);
    m_subscribed = events->AddListener(
        kUpdatePriceListener,
        NewCallback<MethodCallback1Param<GuiGoodsEntry, bool, const EventData&>>(this, &GuiGoodsEntry::UpdatePrice),
        evtTimer, 0, 0, interval, 1);
}

void GuiGoods::GuiGoodsEntry::SetPrice(std::int32_t price)
{
    m_price = m_maxFee >= 0 ? std::min(price, m_maxFee) : price;
    if (priceText)
    {
        priceText->SetText(std::to_wstring(m_price), true);
    }
}

void GuiGoods::GuiGoodsEntry::Step()
{
    std::int32_t step = kLargeStep;
    // The count stops at ten, so it cannot wrap during a long hold. Held up from 100, the price
    // reaches 110 in ten steps, then 115.
    if (m_repeat.count < kSmallSteps)
    {
        step = 1;
        SetRepeat(m_repeat.flags, static_cast<std::uint8_t>(m_repeat.count + 1));
    }
    // Without this, StopRepeat would add a second step after a timer step.
    SetRepeat(static_cast<std::uint8_t>(m_repeat.flags & ~kPending), m_repeat.count);
    if ((m_repeat.flags & kDecrease) != 0)
    {
        // With a step of 5, a price of 3 ends at 0.
        SetPrice(std::max(m_price - step, 0));
    }
    else if ((m_repeat.flags & kIncrease) != 0)
    {
        // A price near the type's range cannot wrap round.
        constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
        SetPrice(m_price > kTop - step ? kTop : m_price + step);
    }
}

bool GuiGoods::GuiGoodsEntry::UpdatePrice(const EventData& /*event*/)
{
    if (!m_owner || !m_owner->loaded || !IsVisible() || (m_repeat.flags & (kIncrease | kDecrease)) == 0)
    {
        return false;
    }
    Step();
    return false;
}

void GuiGoods::GuiGoodsEntry::StartIncrease()
{
    SetRepeat(kIncrease | kPending, 0);
}

void GuiGoods::GuiGoodsEntry::StartDecrease()
{
    SetRepeat(kDecrease | kPending, 0);
}

void GuiGoods::GuiGoodsEntry::StopRepeat()
{
    if ((m_repeat.flags & kPending) != 0)
    {
        Step();
    }
    SetRepeat(0, 0);
}

void GuiGoods::GuiGoodsEntry::Toggle()
{
    // The switch changes first, so the owner's pass sees the new state.
    SetOn(!m_on);
    if (m_owner)
    {
        m_owner->UpdateAvailability();
    }
}

void GuiGoods::GuiGoodsEntry::SetOn(bool flag)
{
    m_on = flag;
    if (disable)
    {
        disable->SetVisible(!m_on);
    }
    if (enable)
    {
        enable->SetVisible(m_on);
    }
}

void GuiGoods::GuiGoodsEntry::SetSwitchEnabled(bool flag)
{
    for (gui::Button* button : {enable, disable})
    {
        if (button)
        {
            button->SetEnabled(flag);
        }
    }
}
