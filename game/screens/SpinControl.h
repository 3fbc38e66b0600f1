#pragma once
// A number in a text changed by an increase and a decrease button. A press starts a direction
// and marks a step pending; the owner drives the control from its own timer by calling
// ApplyStep, which clears the pending mark; a release that finds the mark still set applies the
// one step itself. So a click is exactly one step and a hold one step per owner tick. The
// variants decide where the value lives and how large a step is.
#include "base/gui/components/Container.h"
#include "game/screens/GameGuiIds.h"

#include <cstdint>

namespace gui
{
class Text;

class SpinControl : public Container
{
public:
    static constexpr std::uint8_t kIncrease = 1;
    static constexpr std::uint8_t kDecrease = 2;
    static constexpr std::uint8_t kPending = 4;

    // The value text and the associated component may be null; the control never reads the
    // associated one.
    SpinControl(Container* parent, Text* valueText, Component* associated);

    // Stores the visibility, passes it to the bound buttons and, becoming visible, refreshes
    // them as the variant says.
    void SetVisible(bool flag) override;
    // Shows or hides both bound buttons; the control's own enabled flag stays.
    void SetEnabled(bool flag) override;

    virtual void StartIncrease();
    virtual void StartDecrease();
    virtual void StopIncrease();
    virtual void StopDecrease();
    // One step in the held direction; true when the value changed. The base only clears the
    // pending mark.
    virtual bool ApplyStep();

    // A new id drops a running press; the same id leaves it alone.
    void SetObjectId(std::uint32_t id);
    void SetButtons(Component* increase, Component* decrease);

    std::uint8_t GetDirectionFlags() const { return m_flags; }
    std::uint8_t GetStepCount() const { return m_count; }
    std::uint32_t GetObjectId() const { return m_objectId; }
    Component* GetIncreaseButton() const { return m_increase; }
    Component* GetDecreaseButton() const { return m_decrease; }
    Component* GetAssociated() const { return m_associated; }
    Text* GetValueText() const { return m_valueText; }

protected:
    // The direction and the step count are only ever written together.
    void SetDirection(std::uint8_t flags, std::uint8_t count)
    {
        m_flags = flags;
        m_count = count;
    }
    void ClearPending() { m_flags = static_cast<std::uint8_t>(m_flags & ~kPending); }
    void ClearDirection(std::uint8_t bit) { m_flags = static_cast<std::uint8_t>(m_flags & ~bit); }
    // The direction bit and the step count together.
    void DropDirection(std::uint8_t bit) { SetDirection(static_cast<std::uint8_t>(m_flags & ~bit), 0); }
    // The step of the fee and start-credit controls: `small` for the first ten calls after a
    // press, `large` from then on (the count stays at ten).
    std::int32_t CountedStep(std::int32_t small, std::int32_t large);
    // The value controls' count: one more after each applied step, stopping at 255.
    void AdvanceStepCount();
    bool IsIncreasing() const { return (m_flags & kIncrease) != 0; }
    bool IsDecreasing() const { return (m_flags & kDecrease) != 0; }
    // The refresh of SetVisible(true); the base has none.
    virtual void RefreshButtons() {}
    void SetButtonEnabled(Component* button, bool flag);

private:
    void Stop();

    std::uint8_t m_flags = 0;
    std::uint8_t m_count = 0;
    Component* m_associated = nullptr;
    Text* m_valueText = nullptr;
    Component* m_increase = nullptr;
    Component* m_decrease = nullptr;
    std::uint32_t m_objectId = 0;
};
} // namespace gui
