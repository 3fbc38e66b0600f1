/*
 * Turns a button's state changes into playback flags on the animation that is the picture of the
 * new state. Animation::Update then does the playing and the stopping.
 */
#include "base/gui/controls/AnimButton.h"

#include "base/gui/controls/Animation.h"

namespace gui
{
AnimButton::AnimButton() : Button(nullptr, GuiTypeAnimButton) {}

void AnimButton::SetState(std::int32_t newState)
{
    Component* picture = GetPicture(newState);
    auto* animation = picture && picture->typeId == GuiTypeAnimation ? dynamic_cast<Animation*>(picture) : nullptr;
    if (!animation)
    {
        return;
    }
    const bool play = (newState == kStateNormal && animateNormal) || (newState == kStateOver && animateMouseOver) ||
                      (newState == kStatePressed && animatePressed);
    if (play)
    {
        animation->running = true;
        animation->loop = true;
    }
    else
    {
        // The running flag is left alone: a playing animation completes its cycle, and a resting
        // one is not started.
        animation->loop = false;
    }
}
} // namespace gui
