/*
 * Sends hit tests straight to ButtonBase and left presses straight to Container, naming each base
 * class explicitly.
 */
#include "game/screens/GuiDebugBtn.h"

GuiDebugBtn::GuiDebugBtn(gui::Container* parentContainer) : gui::Button(parentContainer, gui::GuiTypeButton) {}

gui::Component* GuiDebugBtn::HitTest(std::int32_t x, std::int32_t y)
{
    return gui::ButtonBase::HitTest(x, y);
}

bool GuiDebugBtn::MousePressL(std::int32_t x, std::int32_t y, bool handled)
{
    return gui::Container::MousePressL(x, y, handled);
}
