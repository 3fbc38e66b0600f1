/*
 * Finds layout elements by name and turns blocks of numbered elements into pointer lists or grid
 * geometry. A block is reached through its element at 0, 0, whose vectorSizeX and vectorSizeY give
 * the extent; the rest are then looked up one name at a time. The column and row readers share
 * GuiLineBlockLength for the checks, while the grid setup does its own, because it accepts both
 * directions. Output parameters are written only after the checks have passed, so a false result
 * leaves the caller's values alone.
 */
#include "game/screens/GuiGlobals.h"

#include "base/gui/components/Container.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"

#include <algorithm>
#include <sstream>

namespace
{
// The console lines of the element grids carry these lines of this file, whatever the code's
// own line is, so a log reads the same after an edit.
constexpr std::uint32_t kGlobalsLineColumnDim = 155;
constexpr std::uint32_t kGlobalsLineRowWidth = 160;
constexpr std::uint32_t kGlobalsLineColumnWidth = 165;
constexpr std::uint32_t kGlobalsLineGridDim = 1065;

// The source is set before the message is written, so the message carries the number handed in and
// not that of the logging call.
void GuiGlobalsLog(std::uint32_t line, const wchar_t* text)
{
    ErrorImpl* log = ERROR();
    log->SetSource(__FILE__, line);
    LogConsoleFormat(log, text);
}

// Column comes first: base "price" with column 2 and row 0 gives "price_2_0".
std::wstring GuiElementName(const std::wstring& baseName, std::int32_t column, std::int32_t row)
{
    return baseName + L"_" + std::to_wstring(column) + L"_" + std::to_wstring(row);
}

// The static_cast relies on the type id, so T and type must name the same class; a null result
// stays null.
template <class T> T* GuiFindElement(gui::Container* layer, const std::wstring& name, gui::GuiTypeId type)
{
    return static_cast<T*>(layer->FindChild(name, type, false, false));
}

// A fraction of the whole, 0 for a whole of no size.
float GuiGlobalsFraction(std::int32_t pixels, std::int32_t whole)
{
    // The casts come before the division: 30 of 120 gives 0.25, where integers would give 0.
    return whole != 0 ? static_cast<float>(pixels) / static_cast<float>(whole) : 0.0f;
}
// The length of a one-column (alongRows) or one-row block from its first element; false, logged
// where a layout author can mend it, for any other shape.
bool GuiLineBlockLength(const gui::Component* first, bool alongRows, std::int32_t& length)
{
    if (!first || first->vectorSizeX < 0 || first->vectorSizeY < 0)
    {
        return false;
    }
    const std::int32_t columns = first->vectorSizeX;
    const std::int32_t rows = first->vectorSizeY;
    if (columns < 1 && rows < 1)
    {
        GuiGlobalsLog(kGlobalsLineColumnDim, L"dim in both directions smaller than 1");
        return false;
    }
    if (alongRows && columns > 1)
    {
        GuiGlobalsLog(kGlobalsLineColumnWidth, L"only vectors with 1 colum are allowed here!");
        return false;
    }
    if (!alongRows && rows > 1)
    {
        GuiGlobalsLog(kGlobalsLineRowWidth, L"only vectors with 1 row are allowed here!");
        return false;
    }
    // A column block of 0 by 5 has length 5. One of 1 by 0 passes as well, with length 0, and
    // gives the caller an empty list.
    length = alongRows ? rows : columns;
    return true;
}
} // namespace

gui::Component* GuiFindNamedPart(gui::Container* container, const std::wstring& name)
{
    if (!container)
    {
        return nullptr;
    }
    // A child is compared before its own descendants and these before the next sibling, so the
    // first match in that order wins among equal names. The container's own name isn't compared.
    for (gui::Component* child : container->children)
    {
        if (child->name == name)
        {
            return child;
        }
        if (auto* inner = dynamic_cast<gui::Container*>(child))
        {
            if (gui::Component* found = GuiFindNamedPart(inner, name))
            {
                return found;
            }
        }
    }
    return nullptr;
}

bool GuiGetElementColumn(const std::wstring& baseName, std::vector<gui::Picture*>& out, gui::Container* layer)
{
    const gui::Picture* first =
        layer ? GuiFindElement<gui::Picture>(layer, GuiElementName(baseName, 0, 0), gui::GuiTypePicture) : nullptr;
    std::int32_t rows = 0;
    if (!GuiLineBlockLength(first, true, rows))
    {
        return false;
    }
    // The index is the row number, so a gap in the block leaves a null and doesn't shift later
    // rows.
    out.assign(static_cast<std::size_t>(rows), nullptr);
    for (std::int32_t row = 0; row < rows; ++row)
    {
        out[static_cast<std::size_t>(row)] =
            GuiFindElement<gui::Picture>(layer, GuiElementName(baseName, 0, row), gui::GuiTypePicture);
    }
    return true;
}

bool GuiGetElementRow(const std::wstring& baseName, std::vector<gui::Text*>& out, gui::Container* layer,
                      bool bringToFront)
{
    const gui::Text* first =
        layer ? GuiFindElement<gui::Text>(layer, GuiElementName(baseName, 0, 0), gui::GuiTypeText) : nullptr;
    std::int32_t columns = 0;
    if (!GuiLineBlockLength(first, false, columns))
    {
        return false;
    }
    out.assign(static_cast<std::size_t>(columns), nullptr);
    for (std::int32_t column = 0; column < columns; ++column)
    {
        gui::Text* text = GuiFindElement<gui::Text>(layer, GuiElementName(baseName, column, 0), gui::GuiTypeText);
        out[static_cast<std::size_t>(column)] = text;
        if (text && bringToFront)
        {
            layer->BringChildToFront(text);
        }
    }
    return true;
}

bool GuiSetupGridFromTemplates(gui::Container* container, gui::Container* layer, const std::wstring& baseName,
                               std::int32_t& cellWidth, std::int32_t& cellHeight)
{
    gui::Picture* first = container && layer
                              ? GuiFindElement<gui::Picture>(layer, GuiElementName(baseName, 0, 0), gui::GuiTypePicture)
                              : nullptr;
    if (!first || first->vectorSizeX < 0 || first->vectorSizeY < 0)
    {
        return false;
    }
    if (first->vectorSizeX < 1 && first->vectorSizeY < 1)
    {
        GuiGlobalsLog(kGlobalsLineGridDim, L"dim in both directions smaller than 1");
        return false;
    }
    // A block that reports no cells one way still has its first cell: it is read as one wide
    // (high), so no cell the block lacks is asked for.
    const std::int32_t columns = std::max(first->vectorSizeX, 1);
    const std::int32_t rows = std::max(first->vectorSizeY, 1);
    // Indexed by column, then row: cells[1][0] is the right neighbour of the first cell and
    // cells[0][1] the one below. The whole block is collected before the container is changed, so
    // a gap found midway leaves nothing half done.
    std::vector<std::vector<gui::Picture*>> cells(static_cast<std::size_t>(columns));
    for (std::int32_t column = 0; column < columns; ++column)
    {
        for (std::int32_t row = 0; row < rows; ++row)
        {
            gui::Picture* cell =
                GuiFindElement<gui::Picture>(layer, GuiElementName(baseName, column, row), gui::GuiTypePicture);
            if (!cell)
            {
                return false;
            }
            cells[static_cast<std::size_t>(column)].push_back(cell);
        }
    }
    const std::int32_t width = container->pixelWidth;
    const std::int32_t height = container->pixelHeight;
    const std::int32_t x0 = first->pixelX;
    const std::int32_t y0 = first->pixelY;
    cellWidth = first->pixelWidth;
    cellHeight = first->pixelHeight;

    container->gridLeft = GuiGlobalsFraction(x0 - container->pixelX, width);
    container->gridTop = GuiGlobalsFraction(y0 - container->pixelY, height);
    // std::fill covers only the entries columnWidths already has, so the column count is set
    // first.
    container->SetNrColls(columns);
    std::fill(container->columnWidths.begin(), container->columnWidths.end(), GuiGlobalsFraction(cellWidth, width));
    container->rowHeight = GuiGlobalsFraction(cellHeight, height);
    // Only the first gap is measured and stands for all: cells 50 wide at x 120 and 180 leave 180
    // - 50 - 120 = 10 pixels, which is 0.025 of a container 400 wide.
    container->columnSpacing = columns >= 2 ? GuiGlobalsFraction(cells[1][0]->pixelX - cellWidth - x0, width) : 0.0f;
    container->rowSpacing = rows >= 2 ? GuiGlobalsFraction(cells[0][1]->pixelY - y0 - cellHeight, height) : 0.0f;
    container->ResetGrid();

    // The pointer first is one of these cells, so its position and size had to be read before this
    // loop.
    for (const std::vector<gui::Picture*>& column : cells)
    {
        for (gui::Picture* cell : column)
        {
            delete cell;
        }
    }
    return true;
}

std::wstring WStringFromUShort(std::uint16_t value)
{
    std::wostringstream stream;
    // As an int the value is printed as a number, not taken for a character, and every 16-bit
    // value fits.
    stream << static_cast<int>(value);
    return stream.str();
}
