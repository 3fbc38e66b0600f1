#pragma once
// The layout parts the inventory and the shop bind alike: the description area with its scroll bar
// and the text made in it, the cell template "inventoryitem" with the marker templates drawn over
// it, and the item grid "item" with its scroll bar, laid out from the cell templates. The marker
// templates are deleted once taken; the cell templates go with the grid's set-up.
#include "game/screens/GuiItemCells.h"

#include <span>
#include <string>

namespace gui
{
class Container;
class ScrollableContainer;
class Text;
} // namespace gui

struct GuiItemGridLayout
{
    gui::ScrollableContainer* description = nullptr;
    gui::Text* descriptionText = nullptr;
    gui::ScrollableContainer* grid = nullptr;
    GuiCellPicture cell;
};

// The markers' templates are "<name>_0_0" and their blocks; markers[i] receives the picture of
// markerNames[i] (the spans are of one length). False at the first missing part, with the parts
// found so far bound.
bool GuiBindItemGridLayout(gui::Container* layer, std::span<const wchar_t* const> markerNames,
                           std::span<GuiCellPicture> markers, GuiItemGridLayout& layout);

// Shows the text in the bound description area, scrolled to its top.
void GuiShowItemDescription(gui::ScrollableContainer* description, gui::Text* descriptionText,
                            const std::wstring& text);
