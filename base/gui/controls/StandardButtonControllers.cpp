/*
 * Builds sets of colour and rectangle controllers that make a component react to the mouse, focus,
 * disabling and show states. The three button sets pass their values and a table of condition
 * functions to AddButtonRows, which creates the rows; the list, fade, dim and hover sets create
 * theirs directly. A row is a controller with its target, plus the queries that Require adds to
 * its condition lists. Since the first row whose condition holds wins, the order of creation
 * matters, and an early row must exclude the cases meant for a later one.
 */
#include "base/gui/controls/StandardButtonControllers.h"

#include "base/gui/components/Manager.h"
#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/gui/controls/ButtonBase.h"
#include "base/gui/core/StdValues.h"

namespace gui
{
namespace standard_controllers
{
// The state-0 picture of a button; null for other components.
Component* StatePicture(Component* button)
{
    // dynamic_cast turns a null pointer into null, so a null button gives a null picture without a
    // check of its own.
    const auto* base = dynamic_cast<ButtonBase*>(button);
    return base ? base->GetPicture(0) : nullptr;
}

// The state-0 caption of a button; null for other components.
Component* StateItem(Component* button)
{
    const auto* base = dynamic_cast<ButtonBase*>(button);
    return base ? base->GetItem(0) : nullptr;
}

// Nothing here deletes the controller: it joins the component's list, so the order of these calls
// is the order of priority. Callers add the conditions afterwards through the returned pointer.
ControllerSetColor* ColorController(Component* component, std::int32_t duration, const GuiColor& color,
                                    const GuiColor& addColor, const GuiColor& backgroundColor)
{
    auto* controller = new ControllerSetColor(component);
    controller->duration = duration;
    // With no start given, a row that takes over halfway through another's fade goes on from the
    // colours reached.
    controller->startGiven = false;
    controller->targetGiven = true;
    controller->target = {color, addColor, backgroundColor};
    return controller;
}

ControllerSetUVPosSize* RectController(Component* picture, std::int32_t duration, float factor)
{
    if (!picture)
    {
        return nullptr;
    }
    auto* controller = new ControllerSetUVPosSize(picture);
    controller->duration = duration;
    controller->startModes = {0, 0, 0, 0};
    controller->targetModes = {1, 1, 1, 1};
    // The rectangle is read once, here, so the picture needs its final relative rectangle before a
    // set is added; later changes to it do not move the targets.
    const float w = picture->relWidth;
    const float h = picture->relHeight;
    // Half the size difference goes to each side, which keeps the centre in place. With relX 0.2,
    // relWidth 0.4 and factor 0.875 the width becomes 0.35 and x becomes 0.2 + 0.05 / 2 = 0.225;
    // with 1.125 they are 0.45 and 0.175.
    controller->targetValues = {picture->relX + (w - w * factor) / 2.0f, picture->relY + (h - h * factor) / 2.0f,
                                w * factor, h * factor};
    return controller;
}

// C is deduced from both the object and the query, so the two must name the same class. Callers
// holding a Container therefore cast it to Component before passing a Component query.
template <class C>
void Require(std::vector<OwnedCallback<Condition::Test>>& list, const C* object, bool (C::*query)() const)
{
    list.push_back(Condition::Query(object, query));
}

// The conditions of rows 2 and 3 (at rest), 4 and 5 (pressed), 6 and 7 (hovered).
struct RowConditions
{
    void (*rest)(Condition&, const Component*);
    void (*pressed)(Condition&, const Component*);
    void (*hovered)(Condition&, const Component*);
};

// Rest has to rule out the pressed and hovered cases itself, because it comes before those rows
// and would otherwise win. A focused button is not at rest, even with the mouse elsewhere.
void StandardRest(Condition& c, const Component* b)
{
    Require(c.requiredFalse, b, &Component::IsPressedOver);
    Require(c.requiredFalse, b, &Component::IsMouseOver);
    Require(c.requiredFalse, b, &Component::HasFocus);
}

void StandardPressed(Condition& c, const Component* b)
{
    Require(c.anyTrue, b, &Component::IsPressedOver);
    Require(c.anyTrue, b, &Component::HasFocusAndEnterHeld);
}

// This can also hold during a press; the pressed row comes earlier and wins.
void StandardHovered(Condition& c, const Component* b)
{
    Require(c.anyTrue, b, &Component::IsMouseOver);
    Require(c.anyTrue, b, &Component::HasFocus);
}

// Focus is not asked here, so keyboard focus alone leaves the button at rest.
void FixedRest(Condition& c, const Component* b)
{
    Require(c.requiredFalse, b, &Component::IsPressed);
    Require(c.requiredFalse, b, &Component::IsMouseOver);
}

// FixedRest rules out IsPressed too, so a press whose mouse has left the button falls through to
// this row.
void FixedPressed(Condition& c, const Component* b)
{
    Require(c.requiredTrue, b, &Component::IsPressed);
}

void FixedHovered(Condition& c, const Component* b)
{
    Require(c.requiredTrue, b, &Component::IsMouseOver);
}

// Callers fill this by position, so the field order matters: swapping two colours, the two factors
// or the two step counts would still compile.
struct RowValues
{
    GuiColor disabled;
    GuiColor pressed;
    GuiColor highlight;
    float pressFactor;
    float hoverFactor;
    std::int32_t colorSteps;
    std::int32_t rectSteps;
};

// The seven rows: disabled, at rest (colour, rectangle), pressed (colour, rectangle), hovered
// (colour, rectangle).
void AddButtonRows(Component* button, const RowValues& v, const RowConditions& conditions)
{
    Component* picture = StatePicture(button);
    // Disabled comes first because a disabled button that is neither pressed nor hovered also
    // meets the rest condition. It has no rectangle row, so the picture's size still follows the
    // other rows.
    ControllerSetColor* disabled = ColorController(button, v.colorSteps, v.disabled);
    Require(disabled->requiredTrue, button, &Component::IsDisabled);

    ControllerSetColor* restColor = ColorController(button, v.colorSteps, kGuiWhite);
    conditions.rest(*restColor, button);
    // Factor 1 targets the picture's own rectangle, which brings it back after a press or hover.
    // Without a picture the three rectangle rows drop out and the four colour rows remain.
    if (ControllerSetUVPosSize* restRect = RectController(picture, v.rectSteps, 1.0f))
    {
        conditions.rest(*restRect, button);
    }

    ControllerSetColor* pressedColor = ColorController(button, v.colorSteps, v.pressed);
    conditions.pressed(*pressedColor, button);
    if (ControllerSetUVPosSize* pressedRect = RectController(picture, v.rectSteps, v.pressFactor))
    {
        conditions.pressed(*pressedRect, button);
    }

    // The main colour stays white and the highlight goes into the additive colour, whereas the
    // pressed row changes the main colour.
    ControllerSetColor* hoveredColor = ColorController(button, v.colorSteps, kGuiWhite, v.highlight);
    conditions.hovered(*hoveredColor, button);
    if (ControllerSetUVPosSize* hoveredRect = RectController(picture, v.rectSteps, v.hoverFactor))
    {
        conditions.hovered(*hoveredRect, button);
    }
    button->Update();
}

const RowConditions kStandardRows{&StandardRest, &StandardPressed, &StandardHovered};
const RowConditions kFixedRows{&FixedRest, &FixedPressed, &FixedHovered};
} // namespace standard_controllers

void AddStandardButtonControllers(Component* button)
{
    if (!button)
    {
        return;
    }
    // The style's values are copied into the controllers, so a later change of style does not
    // reach a set already added.
    const StdValues* style = STDVALUES();
    standard_controllers::AddButtonRows(button,
                                        {style->disabledColor, style->pressedColor, style->highlightColor,
                                         style->componentResizePressed, style->componentResizeOver,
                                         style->componentColorizeTime, style->componentResizeTime},
                                        standard_controllers::kStandardRows);
}

void AddFixedButtonControllers(Component* button)
{
    if (!button)
    {
        return;
    }
    standard_controllers::AddButtonRows(
        button,
        {STDVALUES()->disabledColor, {0.5f, 0.5f, 0.5f, 1.0f}, {0.01f, 0.01f, 0.01f, 0.0f}, 0.875f, 1.125f, 8, 4},
        standard_controllers::kFixedRows);
}

void AddScaledButtonControllers(Component* button, float hoverFactor, float pressFactor)
{
    if (!button)
    {
        return;
    }
    // The press factor comes before the hover factor here, as RowValues orders them, the reverse
    // of this function's parameters.
    standard_controllers::AddButtonRows(button,
                                        {STDVALUES()->disabledColor,
                                         {0.5f, 0.5f, 0.5f, 1.0f},
                                         {0.01f, 0.01f, 0.01f, 0.0f},
                                         pressFactor,
                                         hoverFactor,
                                         8,
                                         1},
                                        standard_controllers::kFixedRows);
}

void AddListEntryControllers(Component* button)
{
    using standard_controllers::ColorController;
    using standard_controllers::Require;
    // This may run before the null check below, since StateItem returns null for a null button.
    const Component* caption = standard_controllers::StateItem(button);
    if (!button || !caption)
    {
        // Every caller gives its entries a caption; without one the rows could not ask it.
        return;
    }
    ControllerSetColor* disabled = ColorController(button, 8, STDVALUES()->disabledColor);
    Require(disabled->requiredTrue, button, &Component::IsDisabled);
    // Without this line a disabled entry that matches would be greyed, as this row precedes the
    // matching one.
    Require(disabled->requiredFalse, caption, &Component::MatchesLinked);

    ControllerSetColor* matching =
        ColorController(button, 8, kGuiWhite, kGuiTransparentBlack, {0.0f, 0.0f, 1.0f, 1.0f});
    Require(matching->requiredTrue, caption, &Component::MatchesLinked);

    // The target has the hovered row's blue of 0.6 with alpha 0, so leaving a hovered entry fades
    // its background's alpha and keeps its hue.
    ControllerSetColor* rest = ColorController(button, 8, kGuiWhite, kGuiTransparentBlack, {0.0f, 0.0f, 0.6f, 0.0f});
    Require(rest->requiredFalse, button, &Component::IsPressedOver);
    Require(rest->requiredFalse, button, &Component::IsMouseOver);
    Require(rest->requiredFalse, caption, &Component::MatchesLinked);

    // The rest row stands earlier, so a press counts as rest once neither IsPressedOver nor
    // IsMouseOver holds.
    ControllerSetColor* pressed = ColorController(button, 8, kGuiWhite, kGuiTransparentBlack, {0.0f, 0.0f, 0.3f, 1.0f});
    Require(pressed->requiredTrue, button, &Component::IsPressed);
    Require(pressed->requiredFalse, caption, &Component::MatchesLinked);

    ControllerSetColor* hovered = ColorController(button, 8, kGuiWhite, kGuiTransparentBlack, {0.0f, 0.0f, 0.6f, 1.0f});
    Require(hovered->requiredTrue, button, &Component::IsMouseOver);
    Require(hovered->requiredFalse, caption, &Component::MatchesLinked);
    button->Update();
}

void AddFadeShowHideControllers(Container* container, float alpha, int showSteps, int hideSteps)
{
    using standard_controllers::Require;
    if (!container)
    {
        return;
    }
    // The start is given, so showing begins at alpha 0 whatever the colours were before.
    auto* show = new ControllerSetColor(container);
    show->duration = showSteps;
    show->startGiven = true;
    show->start = {{1.0f, 1.0f, 1.0f, 0.0f}, kGuiTransparentBlack, {1.0f, 1.0f, 1.0f, 0.0f}};
    show->targetGiven = true;
    show->target = {{1.0f, 1.0f, 1.0f, alpha}, kGuiTransparentBlack, kGuiWhite};
    // The two rows hold just while showing or hiding, which leaves the colours to other sets, such
    // as dimming, in between.
    Require(show->requiredTrue, container, &Container::IsShowing);
    show->AddFinishedHandler(NewCallback<MethodCallback<Container, void>>(container, &Container::FinishShow));

    // Here the start is not given: a container hidden in the middle of its fade-in goes out from
    // the alpha it had reached instead of jumping to full.
    auto* hide = new ControllerSetColor(container);
    hide->duration = hideSteps;
    hide->startGiven = false;
    hide->targetGiven = true;
    hide->target = {{1.0f, 1.0f, 1.0f, 0.0f}, kGuiTransparentBlack, {1.0f, 1.0f, 1.0f, 0.0f}};
    Require(hide->requiredTrue, container, &Container::IsHiding);
    hide->AddFinishedHandler(NewCallback<MethodCallback<Container, void>>(container, &Container::FinishHide));
    container->Update();
}

void AddDimWhenNotForemostController(Container* container)
{
    using standard_controllers::Require;
    if (!container)
    {
        return;
    }
    auto* dim = standard_controllers::ColorController(container, 20, {1.0f, 1.0f, 1.0f, 0.5f});
    // With no foreground window nothing is dimmed. Showing and hiding are excluded so that this
    // row does not compete with the fade rows for the colours.
    Require(dim->requiredTrue, static_cast<const Manager*>(GUIMANAGER()), &Manager::HasForeground);
    Require(dim->requiredFalse, static_cast<const Component*>(container), &Component::IsForemost);
    Require(dim->requiredFalse, static_cast<const Container*>(container), &Container::IsShowing);
    Require(dim->requiredFalse, static_cast<const Container*>(container), &Container::IsHiding);
    container->Update();
}

void AddUndimWhenForemostController(Component* component, float alpha)
{
    using standard_controllers::Require;
    if (!component)
    {
        return;
    }
    auto* undim = standard_controllers::ColorController(component, 20, {1.0f, 1.0f, 1.0f, alpha});
    // The show states are queries of Container, so a component of another kind gets just the two
    // conditions below.
    if (const auto* container = dynamic_cast<const Container*>(component))
    {
        Require(undim->requiredFalse, container, &Container::IsShowing);
        Require(undim->requiredFalse, container, &Container::IsHiding);
    }
    Require(undim->anyTrue, static_cast<const Component*>(component), &Component::IsForemost);
    Require(undim->anyFalse, static_cast<const Manager*>(GUIMANAGER()), &Manager::HasForeground);
    component->Update();
}

void AddHoverFadeControllers(Component* component, float alpha)
{
    using standard_controllers::Require;
    if (!component)
    {
        return;
    }
    // Both rows ask the same query and want opposite answers, so one of them holds at each step.
    // When the mouse leaves in mid-fade, the other row carries on from the current alpha.
    auto* over = standard_controllers::ColorController(component, 20, kGuiWhite);
    Require(over->requiredTrue, static_cast<const Component*>(component), &Component::IsMouseOver);
    over->AddFinishedHandler(NewCallback<MethodCallback<Component, void>>(component, &Component::MouseEnterFinished));

    auto* away = standard_controllers::ColorController(component, 20, {1.0f, 1.0f, 1.0f, alpha});
    Require(away->requiredFalse, static_cast<const Component*>(component), &Component::IsMouseOver);
    away->AddFinishedHandler(NewCallback<MethodCallback<Component, void>>(component, &Component::MouseLeaveFinished));
    component->Update();
}
} // namespace gui
