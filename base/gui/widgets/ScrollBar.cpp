/*
 * Turns arrow presses, wheel notches and direct calls into a new slider value, which is the only
 * scroll position kept. SetPosition and StepSlider clamp it, place the thumb and fire
 * GuiEventSliderChanged on the slider; OnSliderChanged, registered by SetSlider, passes that on as
 * GuiEventShow and then refreshes the arrows. Listeners run inside these calls and may destroy the
 * bar, so a LifeGuard is asked before members are used again.
 */
#include "base/gui/widgets/ScrollBar.h"

#include "base/Application/EventSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/widgets/Slider.h"

#include <cmath>

namespace gui
{
ScrollBar::ScrollBar(Container* parentContainer) : Container(parentContainer, GuiTypeScrollBar) {}

ScrollBar::~ScrollBar() = default;

// Needs a slider; both callers test for it first. Not a number fails every comparison, so it is
// tested by itself and becomes the minimum.
float ScrollBar::Clamp(float position) const
{
    if (position < slider->minimum || std::isnan(position))
    {
        return slider->minimum;
    }
    if (position > slider->maximum)
    {
        return slider->maximum;
    }
    return position;
}

void ScrollBar::AdoptButton(Button* button, void (ScrollBar::*pressed)(), void (ScrollBar::*released)())
{
    AddChild(button, true, false);
    button->AddEventHandler(GuiEventMousePressL, NewCallback<MethodCallback<ScrollBar, void>>(this, pressed));
    // A press reported as a double click must step as well, or quick clicking on an arrow would
    // lose steps.
    button->AddEventHandler(GuiEventMouseDoubleClickL, NewCallback<MethodCallback<ScrollBar, void>>(this, pressed));
    button->AddEventHandler(GuiEventMouseReleaseL, NewCallback<MethodCallback<ScrollBar, void>>(this, released));
}

void ScrollBar::SetDecreaseButton(Button* button)
{
    if (!button)
    {
        return;
    }
    AdoptButton(button, &ScrollBar::OnDecreasePressed, &ScrollBar::OnDecreaseReleased);
    decreaseButton = button;
}

void ScrollBar::SetIncreaseButton(Button* button)
{
    if (!button)
    {
        return;
    }
    AdoptButton(button, &ScrollBar::OnIncreasePressed, &ScrollBar::OnIncreaseReleased);
    increaseButton = button;
}

void ScrollBar::SetSlider(Slider* newSlider)
{
    if (!newSlider)
    {
        return;
    }
    AddChild(newSlider, true, false);
    slider = newSlider;
    // This only turns a slider vertical; on a horizontal bar the slider keeps its own setting,
    // whereas ApplyOrientation sets it either way.
    if (orientation != 0)
    {
        newSlider->vertical = 1;
    }
    newSlider->UpdateThumb();
    newSlider->AddEventHandler(GuiEventSliderChanged,
                               NewCallback<MethodCallback<ScrollBar, void>>(this, &ScrollBar::OnSliderChanged));
}

void ScrollBar::ApplyOrientation()
{
    if (!slider)
    {
        return;
    }
    slider->vertical = orientation != 0 ? 1 : 0;
    slider->UpdateThumb();
}

void ScrollBar::AssembleVertical(Button* decrease, Button* increase, Button* thumb, Component* track)
{
    orientation = 1;
    auto* newSlider = new Slider(nullptr);
    newSlider->vertical = 1;
    SetSlider(newSlider);
    SetDecreaseButton(decrease);
    SetIncreaseButton(increase);
    AddStandardButtonControllers(decrease);
    AddStandardButtonControllers(increase);
    // Needs both arrows and the slider, so it runs after all three are set; the thumb and track
    // then go into a slider that has its place and size.
    LayoutSlider();
    AddFixedButtonControllers(thumb);
    newSlider->SetThumb(thumb);
    newSlider->SetTrack(track);
}

void ScrollBar::LayoutSlider()
{
    if (!decreaseButton || !increaseButton || !slider)
    {
        return;
    }
    const std::int32_t x1 = decreaseButton->pixelX;
    const std::int32_t y1 = decreaseButton->pixelY;
    const std::int32_t w1 = decreaseButton->pixelWidth;
    const std::int32_t h1 = decreaseButton->pixelHeight;
    // The slider fills the gap between the arrows and takes its other measure from the decrease
    // arrow. With that arrow at y 10 and 16 high and the increase arrow at y 100, the slider
    // starts at 26 and is 74 high.
    if (orientation == 1)
    {
        slider->SetPixelPos(x1, y1 + h1, true);
        slider->SetPixelSize(w1, increaseButton->pixelY - (y1 + h1), true);
    }
    else
    {
        slider->SetPixelPos(x1 + w1, y1, true);
        slider->SetPixelSize(increaseButton->pixelX - (x1 + w1), h1, true);
    }
}

void ScrollBar::UpdateArrows()
{
    if (!slider)
    {
        return;
    }
    if (decreaseButton)
    {
        decreaseButton->SetEnabled(slider->value > slider->minimum);
    }
    if (increaseButton)
    {
        increaseButton->SetEnabled(slider->value < slider->maximum);
    }
}

void ScrollBar::SetPosition(float position)
{
    if (!enabled || !slider)
    {
        return;
    }
    LifeGuard self(lifeMark);
    // A disabled slider keeps its value, but the arrows are still brought up to date below.
    if (slider->enabled)
    {
        slider->value = Clamp(position);
        slider->UpdateThumb();
        // Fired without comparing old and new value, so setting the current position again still
        // clamps it to the range and notifies the listeners.
        slider->FireEvent(GuiEventSliderChanged);
        if (self.Destroyed())
        {
            return;
        }
    }
    UpdateArrows();
}

// The arrows are not refreshed here either; a following SetPosition(GetPosition()) brings both
// value and arrows in line with the new range.
void ScrollBar::SetMinimum(float value)
{
    if (enabled && slider && slider->enabled)
    {
        slider->minimum = value;
        slider->UpdateThumb();
    }
}

void ScrollBar::SetMaximum(float value)
{
    if (enabled && slider && slider->enabled)
    {
        slider->maximum = value;
        slider->UpdateThumb();
    }
}

float ScrollBar::GetPosition() const
{
    return slider ? slider->value : 0.0f;
}

// With a maximum of 1, a value of 0.995 and a delta of 0.01 end at 1. The arrows are refreshed
// through the event, in OnSliderChanged, and nothing is touched after firing, so no guard is
// needed here.
void ScrollBar::StepSlider(float delta)
{
    if (!slider || !slider->enabled)
    {
        return;
    }
    slider->value = Clamp(slider->value + delta);
    slider->UpdateThumb();
    slider->FireEvent(GuiEventSliderChanged);
}

void ScrollBar::MoveBy(float delta)
{
    if (enabled)
    {
        StepSlider(delta);
    }
}

void ScrollBar::OnDecreasePressed()
{
    if (enabled)
    {
        // Set before the step, because the step's event may destroy the bar.
        decreaseHeld = true;
        StepSlider(-step);
    }
}

void ScrollBar::OnIncreasePressed()
{
    if (enabled)
    {
        increaseHeld = true;
        StepSlider(step);
    }
}

void ScrollBar::OnDecreaseReleased()
{
    // The release ends the hold only when the manager also has the left button up; otherwise
    // Update clears the flag once it does.
    if (!GUIMANAGER()->leftButtonDown)
    {
        decreaseHeld = false;
    }
}

void ScrollBar::OnIncreaseReleased()
{
    if (!GUIMANAGER()->leftButtonDown)
    {
        increaseHeld = false;
    }
}

void ScrollBar::OnSliderChanged()
{
    // A change made on the slider itself while the bar is disabled is not passed on.
    if (!enabled)
    {
        return;
    }
    LifeGuard self(lifeMark);
    FireEvent(GuiEventShow);
    if (!self.Destroyed())
    {
        UpdateArrows();
    }
}

// Leaving a held arrow only pauses the stepping: the flag stays set until the button is up, so
// moving back over the arrow resumes it. The speed depends on the update rate; with the default
// step of 0.01, 50 updates move the value by about 0.5.
void ScrollBar::Update()
{
    LifeGuard self(lifeMark);
    const bool buttonDown = GUIMANAGER()->leftButtonDown;
    if (increaseHeld)
    {
        if (!buttonDown)
        {
            increaseHeld = false;
        }
        else if (increaseButton && increaseButton->IsMouseOver() && slider && enabled)
        {
            StepSlider(step);
        }
    }
    // The step above fires events whose listeners may have destroyed the bar.
    if (self.Destroyed())
    {
        return;
    }
    if (decreaseHeld)
    {
        if (!buttonDown)
        {
            decreaseHeld = false;
        }
        else if (decreaseButton && decreaseButton->IsMouseOver() && slider && enabled)
        {
            StepSlider(-step);
        }
    }
    if (self.Destroyed())
    {
        return;
    }
    // The container's update runs the children (the slider among them) and the controllers.
    Container::Update();
}

bool ScrollBar::MouseWheel(std::int32_t delta, bool handled)
{
    if (!enabled || handled)
    {
        return false;
    }
    const EventSystem* events = EVENTSYSTEM();
    // The bar's own rectangle: the container's hit test answers only for its parts.
    if (!Component::HitTest(events->GetMouseX(), events->GetMouseY()))
    {
        return false;
    }
    const float amount = static_cast<float>(wheelMultiplier) * step;
    // A positive delta scrolls towards the minimum. With the default step 0.01 and multiplier 5
    // the value moves by 0.05.
    StepSlider(delta >= 1 ? -amount : amount);
    // The notch counts as taken even when the slider is missing, disabled or already at its end.
    return true;
}

ScrollBar* ScrollBar::Clone() const
{
    auto* copy = new ScrollBar(nullptr);
    copy->SetRectFrom(this, true);
    // Must be set before SetSlider, which reads it.
    copy->orientation = orientation;
    if (decreaseButton)
    {
        copy->SetDecreaseButton(decreaseButton->Clone());
    }
    if (increaseButton)
    {
        copy->SetIncreaseButton(increaseButton->Clone());
    }
    if (slider)
    {
        auto* sliderCopy = new Slider(nullptr);
        sliderCopy->vertical = slider->vertical;
        sliderCopy->SetRectFrom(slider, true);
        // Only a Picture track and a Button thumb are cloned; parts of other types are left out of
        // the copy.
        if (const auto* trackPicture = dynamic_cast<const Picture*>(slider->track))
        {
            sliderCopy->SetTrack(ClonePicture(*trackPicture));
        }
        if (const auto* thumbButton = dynamic_cast<const Button*>(slider->thumb))
        {
            sliderCopy->SetThumb(thumbButton->Clone());
        }
        copy->SetSlider(sliderCopy);
    }
    return copy;
}
} // namespace gui
