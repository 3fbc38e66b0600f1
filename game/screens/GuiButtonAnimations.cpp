/*
 * Gives buttons their look for each state by attaching colour and rectangle controllers, each with
 * conditions that query the button itself. One function sets up the colours of a selectable
 * button, the other the colours of a keyboard-operable button together with the scale of its two
 * pictures. Both do nothing without a button, and both end with an update of it after the last
 * controller is in place. The conditions keep the button's pointer, so it has to outlive them.
 */
#include "game/screens/GuiButtonAnimations.h"

#include "base/gui/components/Component.h"
#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/gui/controls/StandardButtonControllers.h"

#include <array>

namespace
{
using gui::standard_controllers::ColorController;
using gui::standard_controllers::RectController;

void ButtonAnimationRequire(std::vector<OwnedCallback<gui::Condition::Test>>& list, const gui::Component* button,
                            bool (gui::Component::*query)() const)
{
    // The list chosen by the caller gives the query its meaning: requiredTrue, requiredFalse or
    // anyTrue.
    list.push_back(gui::Condition::Query(button, query));
}

// The rectangle rows of both pictures, the first picture's first.
template <class Conditions>
void AddKeyboardRectRows(const std::array<gui::Component*, 2>& pictures, float scale, Conditions conditions)
{
    for (gui::Component* picture : pictures)
    {
        // Where no controller comes back for a picture, that picture simply gets no row and the
        // other is still handled.
        if (gui::ControllerSetUVPosSize* rect = RectController(picture, 1, scale))
        {
            conditions(*rect);
        }
    }
}
} // namespace

void GuiSetupSelectionColors(gui::Component* button)
{
    if (!button)
    {
        return;
    }
    // The linked state takes precedence: it depends on MatchesLinked alone, and the three states
    // below all require that query to be false.
    gui::ControllerSetColor* linked =
        ColorController(button, 8, gui::kGuiWhite, gui::kGuiTransparentBlack, {0.0f, 0.0f, 0.8f, 1.0f});
    ButtonAnimationRequire(linked->requiredTrue, button, &gui::Component::MatchesLinked);

    // Only the alpha in the last colour differs from the hovered state: 0 here, 1 there.
    gui::ControllerSetColor* idle =
        ColorController(button, 8, gui::kGuiWhite, gui::kGuiTransparentBlack, {0.0f, 0.0f, 0.5f, 0.0f});
    ButtonAnimationRequire(idle->requiredFalse, button, &gui::Component::IsPressedOver);
    ButtonAnimationRequire(idle->requiredFalse, button, &gui::Component::IsMouseOver);
    ButtonAnimationRequire(idle->requiredFalse, button, &gui::Component::MatchesLinked);

    gui::ControllerSetColor* pressed =
        ColorController(button, 8, gui::kGuiWhite, gui::kGuiTransparentBlack, {0.0f, 0.0f, 0.3f, 1.0f});
    // Asks IsPressed, whereas the idle state excludes IsPressedOver.
    ButtonAnimationRequire(pressed->requiredTrue, button, &gui::Component::IsPressed);
    ButtonAnimationRequire(pressed->requiredFalse, button, &gui::Component::MatchesLinked);

    gui::ControllerSetColor* hovered =
        ColorController(button, 8, gui::kGuiWhite, gui::kGuiTransparentBlack, {0.0f, 0.0f, 0.5f, 1.0f});
    ButtonAnimationRequire(hovered->requiredTrue, button, &gui::Component::IsMouseOver);
    ButtonAnimationRequire(hovered->requiredFalse, button, &gui::Component::MatchesLinked);
    button->Update();
}

void GuiSetupKeyboardButtonAnimation(gui::Component* button, gui::Component* firstPicture,
                                     gui::Component* secondPicture, float pressedScale)
{
    if (!button)
    {
        return;
    }
    const std::array<gui::Component*, 2> pictures{firstPicture, secondPicture};
    // These helpers take the common Condition type, so one set of rules serves the button's colour
    // and the pictures' rectangles, which therefore change together. At rest means that none of
    // the three queries holds.
    const auto atRest = [button](gui::Condition& condition)
    {
        ButtonAnimationRequire(condition.requiredFalse, button, &gui::Component::IsPressedOver);
        ButtonAnimationRequire(condition.requiredFalse, button, &gui::Component::IsMouseOver);
        ButtonAnimationRequire(condition.requiredFalse, button, &gui::Component::HasFocus);
    };
    // Either query is enough, so holding Enter on the focused button looks the same as pressing it
    // with the mouse.
    const auto pressed = [button](gui::Condition& condition)
    {
        ButtonAnimationRequire(condition.anyTrue, button, &gui::Component::IsPressedOver);
        ButtonAnimationRequire(condition.anyTrue, button, &gui::Component::HasFocusAndEnterHeld);
    };
    // Keyboard focus counts as hovering.
    const auto hovered = [button](gui::Condition& condition)
    {
        ButtonAnimationRequire(condition.anyTrue, button, &gui::Component::IsMouseOver);
        ButtonAnimationRequire(condition.anyTrue, button, &gui::Component::HasFocus);
    };

    atRest(*ColorController(button, 8, gui::kGuiWhite));
    AddKeyboardRectRows(pictures, 1.0f, atRest);
    pressed(*ColorController(button, 8, {0.5f, 0.5f, 0.5f, 1.0f}));
    AddKeyboardRectRows(pictures, pressedScale, pressed);
    // Hovering adds a small second colour and uses scale 1.025, against 1.0 at rest and the
    // caller's scale when pressed.
    hovered(*ColorController(button, 8, gui::kGuiWhite, {0.05f, 0.05f, 0.05f, 0.0f}));
    AddKeyboardRectRows(pictures, 1.025f, hovered);
    button->Update();
}
