#pragma once
// A float value between a minimum and a maximum, shown as the place of a thumb (a button) inside
// a track. Dragging or clicking the track moves the value; with page clicks on, a press on the
// track beside the thumb fires page events instead (at once, then repeated while held), which
// the scrollable container owning the slider's scroll bar turns into scrolling. The value itself
// never moves on page events.
#include "base/gui/components/Container.h"

namespace gui
{
class ButtonBase;

class Slider : public Container
{
public:
    explicit Slider(Container* parentContainer);
    ~Slider() override;

    // The thumb's own hit, then the track's, then the slider's rectangle (edges inclusive).
    Component* HitTest(std::int32_t x, std::int32_t y) override;
    // The slider's rectangle from its fractions (children follow through the thumb placement).
    void UpdateLayout() override;
    // A disabled slider still shows the tool tips of the part under the mouse.
    bool MouseMove(std::int32_t x, std::int32_t y, bool handled) override;
    bool MousePressL(std::int32_t x, std::int32_t y, bool handled) override;
    bool MouseReleaseL(std::int32_t x, std::int32_t y, bool handled) override;
    void MouseEnter() override;
    void MouseEnterFinished() override;
    void MouseLeave() override;
    void MouseLeaveFinished() override;
    void MouseOver() override;
    void MouseDrag() override;
    void PressedL() override;
    void ReleasedL() override;
    // The children and controllers, then the page repeat.
    void Update() override;

    // Only while enabled: the value clamped into the range, the thumb placed, and
    // GuiEventSliderChanged fired at once (also when the value did not change).
    void SetValue(float newValue);
    void IncreaseValue(float delta) { SetValue(value + delta); }
    void DecreaseValue(float delta) { SetValue(value - delta); }
    // Reparents the component to the front (thumb) or the back (track) of the children; null
    // does nothing.
    void SetThumb(ButtonBase* component);
    void SetTrack(Component* component);
    // Only with a thumb and while visible: clamps the value and moves the thumb to its place along
    // the free length of the track. An empty range puts it at the start.
    void UpdateThumb();
    // Only while enabled and with a thumb: the value under the mouse, the thumb centred on it.
    // A track no wider (higher) than the thumb gives the minimum.
    void SetValueFromMouse(std::int32_t y, std::int32_t x);

    ButtonBase* thumb = nullptr;
    Component* track = nullptr;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float value = 0.0f;
    bool pageClicks = false;
    bool paging = false;
    // The direction of the held page click: true below (right of) the thumb.
    bool pageDown = false;
    std::int32_t repeatCounter = 0;
    std::int32_t vertical = 0;

private:
    // The mouse coordinate along the slider's axis and the thumb's pixel start on it.
    std::int32_t AxisOf(std::int32_t x, std::int32_t y) const { return vertical ? y : x; }
    std::int32_t ThumbStart() const;
    // The tool tips of the thumb and its first picture when the point is over the thumb, else
    // the track's; whether it was over the thumb.
    bool ShowPartToolTips(std::int32_t x, std::int32_t y);
};
} // namespace gui
