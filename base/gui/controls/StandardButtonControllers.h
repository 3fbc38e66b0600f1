#pragma once
// Ready-made controller sets for buttons, list entries and windows: disabled greying, pressed
// darkening, hover highlight, the picture growing and shrinking, fading in and out with the
// show states, dimming while another window is in front. Each member builds its controllers in
// priority order (the first one whose condition holds owns the colours or the rectangle for a
// step) and ends with one update of the component, so the first step shows at once. Null
// components are ignored. Rectangle controllers act on the button's state-0 picture, colour
// controllers on the component itself.
namespace gui
{
class Component;
class Container;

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
