#pragma once
// The GUI kind numbers the GUI toolkit leaves to the game's own components.
#include "base/gui/core/GuiIds.h"

namespace gui
{
// The product button of the editor screens (the developer icon button).
inline constexpr GuiTypeId GuiTypeDevIconButton = 0;
// The spin control of the in-game menus.
inline constexpr GuiTypeId GuiTypeSpinControl = 1;
} // namespace gui
