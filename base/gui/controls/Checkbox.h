#pragma once
// A box with two values and eight state pictures: states 0 to 2 show the first value, 3 to 5 the
// second, 6 and 7 are their disabled forms. The box itself neither follows the mouse nor reacts
// to left presses and releases; its owner sets the state.
#include "base/gui/controls/ButtonBase.h"

namespace gui
{
class Checkbox : public ButtonBase
{
public:
    static constexpr std::int32_t kStateCount = 8;
    static constexpr std::int32_t kFirstDisabled = 6;
    static constexpr std::int32_t kSecondDisabled = 7;
    // The first state of the second value.
    static constexpr std::int32_t kSecondValue = 3;

    Checkbox();
    explicit Checkbox(Container* parentContainer);

    // Enabling maps 6 to 0 and 7 to 3; disabling clears the hover, press and activation flags and
    // maps 0-2 to 6 and 3-5 to 7. The children are left alone.
    void SetEnabled(bool flag) override;
    void MouseLeave() override {}
    void PressedL() override {}
    void ReleasedL() override {}

    // 6 or 7 only disable the box (the disabled form follows the current value); any other state
    // enables it first and is then taken as it stands.
    virtual void SetState(std::int32_t newState);
};
} // namespace gui
