#pragma once
// The four-state button (0 normal, 1 mouse over, 2 pressed, 3 disabled) that follows the mouse,
// the keyboard and its enabled and visible flags, and queues GuiEventClicked: a left press on the
// enabled button and its release while the mouse is still over it, a plain hot key released
// anywhere, or a shortcut key (Return of AddReturnShortcut) released while it has the focus.
// Every click is reported to the manager's button-click observer.
#include "base/gui/controls/ButtonBase.h"

namespace gui
{
class Button : public ButtonBase
{
public:
    static constexpr std::int32_t kStateNormal = 0;
    static constexpr std::int32_t kStateOver = 1;
    static constexpr std::int32_t kStatePressed = 2;
    static constexpr std::int32_t kStateDisabled = 3;

    Button();
    explicit Button(Container* parentContainer, GuiTypeId type = GuiTypeButton);

    // A button becoming visible or enabled under the mouse turns to mouse over at once.
    void SetVisible(bool flag) override;
    // Enabling shows state 0; disabling clears every hover, press and activation flag and
    // shows state 3.
    void SetEnabled(bool flag) override;
    // The own colour of the state-1 (state-2) item, clamped.
    void SetHoverTextColor(const GuiColor& color) override;
    void SetPressedTextColor(const GuiColor& color) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void PressedL() override;
    void ReleasedL() override;
    bool KeyReleaseNavigate(std::uint16_t key) override;

    // Enabled unless the state is 3.
    virtual void SetState(std::int32_t newState);
    // A parentless copy with a copy of the state-0 picture filling it, a caption of its own with
    // the state-0 caption's text, the standard controllers, the tool tip and alpha sensitivity.
    virtual Button* Clone() const;

    // The caption of every state, at the front of the children and centred; it takes the
    // button's caption text when there is one.
    void SetTextComponent(Component* component);

private:
    // The mouse-move step at the event system's mouse position.
    void RetestMouse();
};
} // namespace gui
