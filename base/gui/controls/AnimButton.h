#pragma once
// A button whose state changes start and stop the animations of its state pictures instead of
// switching pictures: with the defaults the animation plays while the mouse is over the button
// or presses it, and finishes its cycle and rests on frame 0 when the mouse leaves or the button
// is disabled. The drawn state stays where SetEnabled put it (0 enabled, 3 disabled).
#include "base/gui/controls/Button.h"

namespace gui
{
class AnimButton : public Button
{
public:
    AnimButton();

    // States 0 to 2: the state's animation plays (running, looping) when its flag is set, else
    // finishes its cycle; state 3: it finishes its cycle. Pictures that are no animation are
    // left alone.
    void SetState(std::int32_t newState) override;

    bool animateNormal = false;
    bool animateMouseOver = true;
    bool animatePressed = true;
};
} // namespace gui
