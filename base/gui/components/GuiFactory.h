#pragma once
// Makes an empty, zero-sized component of a GUI kind from its type id alone: the placeholder a
// container hands a screen that asks for a child its layout table lacks.
#include "base/gui/core/GuiIds.h"

namespace gui
{
class Component;

class GuiFactory
{
public:
    // A new parentless component the caller owns, or null (with a debug line) for a kind the
    // factory cannot make.
    static Component* Create(GuiTypeId type);
};
} // namespace gui
