/*
 * Turns mouse input into a value between minimum and maximum, and places the thumb from that
 * value. Presses and drags go through SetValueFromMouse to SetValue, which settles the value, has
 * UpdateThumb move the thumb and then fires the change event. A page click takes another path:
 * MousePressL fires a page event and sets paging, Update repeats it while the pointer stays past
 * the thumb, and MouseReleaseL clears paging. That path leaves the value alone, so the event's
 * handler has to move it. Change handlers run inside these calls and may destroy the slider, hence
 * the LifeGuard checks.
 */
#include "base/gui/widgets/Slider.h"

#include "base/Application/EventSystem.h"
#include "base/gui/controls/ButtonBase.h"
#include "base/gui/core/GuiCursors.h"
#include "base/gui/core/StdValues.h"

#include <algorithm>
#include <cmath>

namespace gui
{
namespace
{
constexpr float kPageDelaySeconds = 0.8f;
constexpr float kPageRepeatSeconds = 0.3f;
} // namespace

Slider::Slider(Container* parentContainer) : Container(parentContainer, GuiTypeSlider) {}

Slider::~Slider() = default;

Component* Slider::HitTest(std::int32_t x, std::int32_t y)
{
    if (thumb)
    {
        if (Component* hit = thumb->HitTest(x, y))
        {
            return hit;
        }
    }
    if (track)
    {
        if (Component* hit = track->HitTest(x, y))
        {
            return hit;
        }
    }
    return Component::HitTest(x, y);
}

// Calls Component's layout, not Container's: UpdateThumb then places the thumb and lays out the
// track, and does neither while the slider is hidden or has no thumb.
void Slider::UpdateLayout()
{
    Component::UpdateLayout();
    UpdateThumb();
}

bool Slider::ShowPartToolTips(std::int32_t x, std::int32_t y)
{
    if (thumb && thumb->HitTest(x, y))
    {
        thumb->ShowToolTip(x, y);
        if (Component* picture = thumb->GetPicture(0))
        {
            picture->ShowToolTip(x, y);
        }
        return true;
    }
    if (track)
    {
        track->ShowToolTip(x, y);
    }
    return false;
}

bool Slider::MouseMove(std::int32_t x, std::int32_t y, bool handled)
{
    if (!visible)
    {
        return false;
    }
    if (enabled)
    {
        return Component::MouseMove(x, y, handled);
    }
    if (!handled && HitTest(x, y))
    {
        ShowPartToolTips(x, y);
    }
    // Tool tips do not use up the move, so it is reported as unhandled.
    return false;
}

// Needs a thumb; both callers test for one first.
std::int32_t Slider::ThumbStart() const
{
    return vertical ? thumb->pixelY : thumb->pixelX;
}

bool Slider::MousePressL(std::int32_t x, std::int32_t y, bool handled)
{
    if (!visible || !enabled)
    {
        return false;
    }
    // A press on the thumb itself falls through to the normal press, so dragging still works with
    // page clicks on.
    if (pageClicks && !handled && HitTest(x, y) && thumb && !thumb->HitTest(x, y))
    {
        // The axis decides the direction (a vertical slider compares y, a horizontal one x).
        pageDown = AxisOf(x, y) > ThumbStart();
        FireEvent(pageDown ? GuiEventSliderPageDown : GuiEventSliderPageUp);
        paging = true;
        // Starting below zero lengthens the first wait. Were the delay 40 ticks and the repeat 15,
        // Update would count up from -40 and fire on its 56th call, then on every 16th.
        repeatCounter = -static_cast<std::int32_t>(SecondsToTicks(kPageDelaySeconds));
        return true;
    }
    return Component::MousePressL(x, y, handled);
}

bool Slider::MouseReleaseL(std::int32_t x, std::int32_t y, bool handled)
{
    if (!visible || !enabled)
    {
        return false;
    }
    paging = false;
    return Component::MouseReleaseL(x, y, handled);
}

void Slider::MouseEnter()
{
    Component::MouseEnter();
    if (thumb)
    {
        // Passed on even when the pointer is over the track, so the thumb gets the same enter and
        // leave calls as the slider.
        thumb->MouseEnter();
    }
}

void Slider::MouseEnterFinished()
{
    Component::MouseEnterFinished();
    if (thumb)
    {
        thumb->MouseEnterFinished();
    }
}

void Slider::MouseLeave()
{
    Component::MouseLeave();
    if (thumb)
    {
        thumb->MouseLeave();
    }
}

void Slider::MouseLeaveFinished()
{
    Component::MouseLeaveFinished();
    if (thumb)
    {
        thumb->MouseLeaveFinished();
    }
}

void Slider::MouseOver()
{
    SetGuiCursor(kCursorHover);
    const EventSystem* events = EVENTSYSTEM();
    if (ShowPartToolTips(events->GetMouseX(), events->GetMouseY()))
    {
        // A true result means the pointer hit the thumb, so thumb cannot be null here.
        thumb->MouseOver();
    }
}

void Slider::MouseDrag()
{
    SetGuiCursor(kCursorPressing);
    PostEvent(GuiEventMouseDrag);
    const EventSystem* events = EVENTSYSTEM();
    LifeGuard self(lifeMark);
    SetValueFromMouse(events->GetMouseY(), events->GetMouseX());
    // SetValue fires its event at once and a handler may delete this slider, so the guard is asked
    // before any member is read.
    if (!self.Destroyed() && thumb)
    {
        thumb->PressedL();
    }
}

void Slider::PressedL()
{
    pressedLeft = true;
    PostEvent(GuiEventMousePressL);
    const EventSystem* events = EVENTSYSTEM();
    LifeGuard self(lifeMark);
    SetValueFromMouse(events->GetMouseY(), events->GetMouseX());
    if (!self.Destroyed() && thumb)
    {
        thumb->PressedL();
    }
}

void Slider::ReleasedL()
{
    pressedLeft = false;
    PostEvent(GuiEventMouseReleaseL);
    if (thumb)
    {
        thumb->ReleasedL();
    }
}

void Slider::Update()
{
    LifeGuard self(lifeMark);
    Container::Update();
    if (self.Destroyed() || !thumb)
    {
        return;
    }
    // Keeping the counter at zero between page clicks is why MousePressL has to set paging along
    // with its negative start.
    if (!paging)
    {
        repeatCounter = 0;
        return;
    }
    if (++repeatCounter <= static_cast<std::int32_t>(SecondsToTicks(kPageRepeatSeconds)))
    {
        return;
    }
    repeatCounter = 0;
    const EventSystem* events = EVENTSYSTEM();
    // Compared afresh for each repeat: once the thumb has reached the pointer neither branch
    // fires, and the direction does not flip if it overshoots. Paging stays on, so moving the
    // pointer further the same way resumes it.
    const bool mouseBeyondThumb = AxisOf(events->GetMouseX(), events->GetMouseY()) > ThumbStart();
    if (mouseBeyondThumb && pageDown)
    {
        FireEvent(GuiEventSliderPageDown);
    }
    else if (!mouseBeyondThumb && !pageDown)
    {
        FireEvent(GuiEventSliderPageUp);
    }
}

void Slider::SetValue(float newValue)
{
    if (!enabled)
    {
        return;
    }
    // A value that is no number has no place on the track: the minimum stands in.
    value = std::isnan(newValue) ? minimum : newValue;
    UpdateThumb();
    // UpdateThumb clamps only when it can place a thumb.
    value = std::clamp(value, minimum, std::max(minimum, maximum));
    // Fired last, so handlers read the clamped value and nothing here touches the slider after
    // they return.
    FireEvent(GuiEventSliderChanged);
}

void Slider::SetThumb(ButtonBase* component)
{
    if (!component)
    {
        return;
    }
    AddChild(component, true, true);
    thumb = component;
    UpdateThumb();
}

void Slider::SetTrack(Component* component)
{
    if (!component)
    {
        return;
    }
    AddChild(component, true, false);
    track = component;
}

void Slider::UpdateThumb()
{
    if (!thumb || !visible)
    {
        return;
    }
    // An empty or inverted range has one place: the start, at the minimum.
    const float range = maximum - minimum;
    value = range > 0.0f ? std::clamp(value, minimum, maximum) : minimum;
    // The value as a fraction of the range, applied to the length the thumb leaves free. For a
    // range of 0 to 200, value 100 and a thumb 0.25 high, t is 0.5 and the thumb starts at 0.75 x
    // 0.5 = 0.375.
    const float t = range > 0.0f ? (value - minimum) / range : 0.0f;
    if (vertical)
    {
        thumb->SetRelPos(0.0f, std::max(1.0f - thumb->relHeight, 0.0f) * t, true);
    }
    else
    {
        thumb->SetRelPos(std::max(1.0f - thumb->relWidth, 0.0f) * t, 0.0f, true);
    }
    if (track)
    {
        track->UpdateLayout();
    }
}

// Takes y before x, unlike AxisOf and the mouse handlers; swapped arguments would compile and
// follow the wrong axis.
void Slider::SetValueFromMouse(std::int32_t y, std::int32_t x)
{
    if (!enabled || !thumb)
    {
        return;
    }
    const std::int32_t mouse = AxisOf(x, y);
    const std::int32_t start = vertical ? pixelY : pixelX;
    const std::int32_t length = vertical ? pixelHeight : pixelWidth;
    const std::int32_t thumbLength = vertical ? thumb->pixelHeight : thumb->pixelWidth;
    const float thumbFraction = vertical ? thumb->relHeight : thumb->relWidth;
    const float range = maximum - minimum;
    // Also keeps the division below from having a zero or negative divisor.
    if (length <= thumbLength || !(range > 0.0f))
    {
        // No free length to move along: the thumb stays at the start.
        SetValue(minimum);
        return;
    }
    const float half = static_cast<float>(thumbLength) / 2.0f;
    const float position = static_cast<float>(mouse);
    // Within half a thumb of either end the value snaps to that end. With start 0, length 100 and
    // a thumb of 20, a mouse below 10 gives the minimum and one above 90 the maximum.
    if (position < static_cast<float>(start) + half)
    {
        SetValue(minimum);
    }
    else if (position > static_cast<float>(start + length) - half)
    {
        SetValue(maximum);
    }
    else
    {
        SetValue(minimum + static_cast<float>(mouse - start) / static_cast<float>(length - thumbLength) * range -
                 thumbFraction * range / 2.0f);
    }
}
} // namespace gui
