#pragma once
// A timed step without a property: while its condition holds it counts its duration and then
// fires GuiControllerEventFinished once. Callers wait for a component flag in its condition and
// set the flag in a finished handler.
#include "base/gui/controllers/ControllerSet.h"

namespace gui
{
class ControllerWait : public ControllerSet
{
public:
    explicit ControllerWait(Component* controlled) : ControllerSet(controlled, GuiControllerTypeWait) {}
};
} // namespace gui
