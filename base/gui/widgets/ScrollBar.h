#pragma once
// Two arrow buttons and a slider: the slider's value is the scroll position, the first arrow
// (top or left) lowers it and the second raises it by a step, once on the press and then once a
// frame while the arrow is held under the mouse; a wheel notch moves it by five steps. Every
// change fires event 0 (GuiEventShow) on the scroll bar itself, the notice its listeners
// (scrollable containers, the console) scroll on; the arrows are disabled at the ends.
// Everything that moves the position does nothing while the scroll bar is disabled.
#include "base/gui/components/Container.h"

namespace gui
{
class Button;
class Slider;

class ScrollBar : public Container
{
public:
    explicit ScrollBar(Container* parentContainer);
    ~ScrollBar() override;

    // Only over the scroll bar (the event system's mouse position) and untaken.
    bool MouseWheel(std::int32_t delta, bool handled) override;
    // The held arrows' steps, then the controllers, the children and the slider.
    void Update() override;

    // A parentless copy: rectangle, orientation, clones of both arrows and, with a slider, a new
    // slider of the same rectangle with clones of its track picture and thumb button.
    virtual ScrollBar* Clone() const;

    // Null is ignored. The button becomes a child (appended once) whose press and double click
    // step and start holding, and whose release stops holding.
    void SetDecreaseButton(Button* button);
    void SetIncreaseButton(Button* button);
    // Null is ignored. The slider becomes a child (made vertical when the orientation is not 0);
    // its change notice is passed on.
    void SetSlider(Slider* newSlider);
    // The slider vertical when the orientation is not 0; then the thumb placed.
    void ApplyOrientation();
    // The slider between the two arrows; needs both arrows and the slider.
    void LayoutSlider();
    // Makes the bar vertical: the arrows (decrease at the top) with the standard button look, a
    // new vertical slider laid out between them, and the thumb with the fixed look over the track.
    void AssembleVertical(Button* decrease, Button* increase, Button* thumb, Component* track);
    void SetPosition(float position);
    // The range ends (the value is not re-clamped).
    void SetMinimum(float value);
    void SetMaximum(float value);
    // The slider's value; 0 without a slider.
    float GetPosition() const;
    // While enabled: the slider's value moved by delta (clamped), the thumb placed and the
    // change fired (an arrow's step without holding it).
    void MoveBy(float delta);

    Button* decreaseButton = nullptr;
    Button* increaseButton = nullptr;
    Slider* slider = nullptr;
    float step = 0.01f;
    std::int32_t wheelMultiplier = 5;
    bool increaseHeld = false;
    bool decreaseHeld = false;
    // 0 horizontal, 1 vertical.
    std::int32_t orientation = 0;

private:
    void AdoptButton(Button* button, void (ScrollBar::*pressed)(), void (ScrollBar::*released)());
    // MoveBy without the scroll bar's enabled test.
    void StepSlider(float delta);
    void OnDecreasePressed();
    void OnIncreasePressed();
    void OnDecreaseReleased();
    void OnIncreaseReleased();
    void OnSliderChanged();
    // Each arrow enabled exactly while the value can still move its way.
    void UpdateArrows();
    float Clamp(float position) const;
};
} // namespace gui
