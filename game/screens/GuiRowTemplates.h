#pragma once
// The row screens (goods, skills) build each row from hidden template children of their layout:
// a row is a container in a one-column grid whose cell is the row background template's size,
// and every copy in it keeps the place its template has relative to that background.
namespace gui
{
class Component;
class Container;
class ScrollableContainer;
} // namespace gui

// One column, one background's size per cell, no spacing. False without a list or a background
// of some size.
bool GuiSetupRowGrid(gui::ScrollableContainer* list, const gui::Component* background);
// Places the copy in the row at its template's offset and size relative to the background
// (fractions of the background, which is the row's size). Null copies are ignored.
void GuiPlaceInRow(gui::Container* row, gui::Component* copy, const gui::Component* templ,
                   const gui::Component* background);
// A new row at the end of the list's grid; odd rows get a copy of the background over the
// whole row, behind everything the row gets afterwards. The row belongs to the list.
gui::Container* GuiAddTemplateRow(gui::ScrollableContainer* list, const gui::Component* background, bool odd,
                                  gui::Container* row);
