#pragma once
// Ready-made controller sets for buttons, list entries and windows: disabled greying, pressed
// darkening, hover highlight, the picture growing and shrinking, fading in and out with the
// show states, dimming while another window is in front. Each member builds its controllers in
// priority order (the first one whose condition holds owns the colours or the rectangle for a
// step) and ends with one update of the component, so the first step shows at once. Null
// components are ignored. Rectangle controllers act on the button's state-0 picture, colour
// controllers on the component itself.
#include "base/gui/core/GuiColor.h"

#include <cstdint>

namespace gui
{
class Component;
class Container;
class ControllerSetColor;
class ControllerSetUVPosSize;

namespace standard_controllers
{
// The pieces the sets are made of, for screens that build sets of their own. A colour controller
// of the component towards the three colours over the steps, starting from the current colours;
// it joins the component's list.
ControllerSetColor* ColorController(Component* component, std::int32_t duration, const GuiColor& color,
                                    const GuiColor& addColor = kGuiTransparentBlack,
                                    const GuiColor& backgroundColor = kGuiWhite);
// A rectangle controller of the picture towards its relative rectangle as it is now, scaled by
// the factor about its centre; null without a picture.
ControllerSetUVPosSize* RectController(Component* picture, std::int32_t duration, float factor);
} // namespace standard_controllers

// Colours, factors and times of the house style.
void AddStandardButtonControllers(Component* button);
// The same seven rows with fixed values; a pressed button stays pressed when the mouse leaves.
void AddFixedButtonControllers(Component* button);
// The fixed rows with quick rectangle steps and the caller's scale factors.
void AddScaledButtonControllers(Component* button, float hoverFactor, float pressFactor);
// Background colours of a list entry: full blue when its caption matches the linked text, dark
// blue hovered, darker pressed.
void AddListEntryControllers(Component* button);
// Fades in from transparent on Show (finishing the show at the end) and out on Hide.
void AddFadeShowHideControllers(Container* container, float alpha, int showSteps, int hideSteps);
// Half transparent while another window is in front.
void AddDimWhenNotForemostController(Container* container);
void AddUndimWhenForemostController(Component* component, float alpha);
// Opaque while hovered, alpha otherwise.
void AddHoverFadeControllers(Component* component, float alpha);
} // namespace gui
