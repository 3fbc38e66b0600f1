/*
 * Measures template cells that already stand in a layout and carries their geometry over to a
 * scrollable container's grid, as fractions of that container's pixel size. The first cell gives
 * the column and row counts and the cell size, and its neighbours to the right and below give the
 * gaps. The cells are deleted only after all measuring is done, so a failed call leaves the layout
 * as it was.
 */
#include "game/screens/GuiTemplateGrid.h"

#include "base/gui/components/Container.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"

#include <algorithm>

namespace
{
std::wstring CellName(const std::wstring& prefix, std::int32_t column, std::int32_t row)
{
    return prefix + std::to_wstring(column) + L"_" + std::to_wstring(row);
}

float Fraction(std::int32_t pixels, std::int32_t whole)
{
    return whole > 0 ? static_cast<float>(pixels) / static_cast<float>(whole) : 0.0f;
}
} // namespace

gui::Component* GuiFindNamedPart(gui::Container* container, const std::wstring& name)
{
    if (!container)
    {
        return nullptr;
    }
    for (gui::Component* child : container->children)
    {
        if (child->name == name)
        {
            return child;
        }
        // A child's own name is tested before its subtree, so with duplicate names the first match
        // in this walk wins.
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

bool GuiBuildTemplateGrid(gui::Container* layer, const std::wstring& prefix, gui::ScrollableContainer* container)
{
    gui::Component* first = GuiFindNamedPart(layer, CellName(prefix, 0, 0));
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    if (!container || !first || !first->GetVectorIndex(columns, rows))
    {
        return false;
    }
    if (columns < 1 && rows < 1)
    {
        LogConsoleFormat(LOGSOURCE(), L"dim in both directions smaller than 1");
        return false;
    }
    // A template repeated in one direction only still makes a grid: counts of 4 and 0 become 4
    // columns and 1 row.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const std::int32_t width = container->pixelWidth;
    const std::int32_t height = container->pixelHeight;
    container->SetNrColls(columns);
    // std::fill writes only to entries that exist, so the column count has to be set first.
    std::fill(container->columnWidths.begin(), container->columnWidths.end(), Fraction(first->pixelWidth, width));
    container->rowHeight = Fraction(first->pixelHeight, height);
    container->gridLeft = Fraction(first->pixelX - container->pixelX, width);
    container->gridTop = Fraction(first->pixelY - container->pixelY, height);
    container->columnSpacing = 0.0f;
    container->rowSpacing = 0.0f;
    if (gui::Component* second = columns > 1 ? GuiFindNamedPart(layer, CellName(prefix, 1, 0)) : nullptr)
    {
        // The gap runs from the first cell's right edge to the second cell's left edge. With x 10
        // and width 50, a second cell at 70 leaves 10 pixels, which is 0.05 of a 200 pixel
        // container.
        container->columnSpacing = Fraction(second->pixelX - first->pixelX - first->pixelWidth, width);
    }
    if (gui::Component* below = rows > 1 ? GuiFindNamedPart(layer, CellName(prefix, 0, 1)) : nullptr)
    {
        container->rowSpacing = Fraction(below->pixelY - first->pixelY - first->pixelHeight, height);
    }
    container->ResetGrid();
    for (std::int32_t row = 0; row < rows; ++row)
    {
        for (std::int32_t column = 0; column < columns; ++column)
        {
            // A missing cell yields null, which delete accepts. Each lookup walks the layer
            // afresh, so a deleted cell must have left its parent's child list by then.
            delete GuiFindNamedPart(layer, CellName(prefix, column, row));
        }
    }
    return true;
}
