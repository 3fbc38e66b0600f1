#pragma once
// A scrollable grid laid out like a repeated template row of a layout: the row's cells
// ("<prefix>0_0", "<prefix>1_0", ...) give the number of columns, the cell size, the margins and
// the gaps, and are deleted afterwards.
#include <string>

namespace gui
{
class Component;
class Container;
class ScrollableContainer;
} // namespace gui

// The descendant of that name of any kind, depth-first; null when there is none.
gui::Component* GuiFindNamedPart(gui::Container* container, const std::wstring& name);

// Configures the container's grid from the templates below the layer and deletes them. False
// without a layer, a container or "<prefix>0_0", when "<prefix>0_0" comes from no repeated row,
// and (with the console line "dim in both directions smaller than 1") when the row has fewer
// than one cell both ways.
bool GuiBuildTemplateGrid(gui::Container* layer, const std::wstring& prefix, gui::ScrollableContainer* container);
