#pragma once
// The GUI globals of the game screens: finding named parts below a layer, and blocks of like
// elements that a "_Vector" layout row makes, named "<base>_<column>_<row>" and counted from 0,
// each carrying the block's column and row counts (read from the element at 0, 0). The grid
// screens read one-column blocks of pictures, one-row blocks of texts, and two-dimensional blocks
// of template pictures from which a container takes its grid geometry. Problems are written to
// the console; every failure is a false result, and the caller decides what it means.
#include <cstdint>
#include <string>
#include <vector>

namespace gui
{
class Component;
class Container;
class Picture;
class Text;
} // namespace gui

// The descendant of that name of any kind, depth-first; null when there is none.
gui::Component* GuiFindNamedPart(gui::Container* container, const std::wstring& name);

// The pictures of a one-column block, rows 0 to n - 1 (a block of 0 columns is read as one of
// 1); missing elements are stored as null. False without a layer or a picture at 0, 0, for a
// negative count, and (logged) for a block below 1 both ways or wider than one column.
bool GuiGetElementColumn(const std::wstring& baseName, std::vector<gui::Picture*>& out, gui::Container* layer);
// The texts of a one-row block, columns 0 to n - 1, as GuiGetElementColumn with the counts
// exchanged; bringToFront moves each one found to the front of the layer (drawn above pictures
// in the same place).
bool GuiGetElementRow(const std::wstring& baseName, std::vector<gui::Text*>& out, gui::Container* layer,
                      bool bringToFront);
// Lays the container out as a grid measured from a block of template pictures (margins, column
// count and width, row height, gaps, all as fractions of the container) and deletes the
// templates; cellWidth and cellHeight take the first cell's pixel size. False (the container
// untouched, the templates kept) without the first cell, for a negative count, (logged) for a
// block below 1 both ways, and when any cell of the block is missing. A container of no width
// or height gets fractions of 0 along that side.
bool GuiSetupGridFromTemplates(gui::Container* container, gui::Container* layer, const std::wstring& baseName,
                               std::int32_t& cellWidth, std::int32_t& cellHeight);

// The value in decimal, no sign and no separators.
std::wstring WStringFromUShort(std::uint16_t value);
