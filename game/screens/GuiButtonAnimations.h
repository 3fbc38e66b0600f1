#pragma once
// Ready-made looks for menu buttons of the screens, in the item buttons' controller language
// (flag conditions, priority by creation order, one update at the end so the first look shows).
namespace gui
{
class Component;
} // namespace gui

// Tints the button through its background colour (second multiply colour): its own tint while it
// is the linked (selected) one, whatever the mouse does; darker pressed, lighter hovered, and a
// transparent idle tint otherwise. Nothing for a null button.
void GuiSetupSelectionColors(gui::Component* button);
// Hover and press looks that the keyboard focus shares: the focused button looks hovered (its
// pictures at 1.025) and pressed while Enter is held (its pictures at the pressed scale). Either
// picture may be null; nothing for a null button.
void GuiSetupKeyboardButtonAnimation(gui::Component* button, gui::Component* firstPicture,
                                     gui::Component* secondPicture, float pressedScale);
