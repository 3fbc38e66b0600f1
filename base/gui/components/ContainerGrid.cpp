// The container's relative grid: children placed cell by cell, row by row.
#include "base/gui/components/Container.h"

#include "base/utils/LogFormat.h"

#include <algorithm>
#include <numeric>

namespace gui
{
void Container::SetNrColls(std::int32_t count)
{
    if (count < 1)
    {
        // No column to place anything in: the grid is as if never set up.
        columnCount = 0;
        columnWidths.clear();
        return;
    }
    // Existing columns keep their widths; new ones get 1 / count.
    std::vector<float> widths(static_cast<std::size_t>(count), 1.0f / static_cast<float>(count));
    std::copy_n(columnWidths.begin(), std::min(columnWidths.size(), widths.size()), widths.begin());
    columnWidths = std::move(widths);
    columnCount = count;
}

bool Container::AdvanceGridCell(std::int32_t& column)
{
    if (columnWidths.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"Did not call SetNrColls for GUI::Container");
        return false;
    }
    // The game may resize the widths itself; cells never go past the widths there are.
    const auto columns =
        static_cast<std::int32_t>(std::min(static_cast<std::size_t>(std::max(columnCount, 1)), columnWidths.size()));
    if (gridColumn >= columns)
    {
        gridColumn = 0;
        gridY += rowSpacing + rowHeight;
    }
    gridX = gridLeft;
    for (std::int32_t c = 0; c < gridColumn; ++c)
    {
        gridX += columnSpacing + columnWidths[static_cast<std::size_t>(c)];
    }
    column = gridColumn;
    ++gridColumn;
    return true;
}

void Container::NextGridCell()
{
    std::int32_t column = 0;
    AdvanceGridCell(column);
}

void Container::AddToGrid(Component* child, bool atFront, bool keepSize)
{
    if (!child)
    {
        return;
    }
    AddChild(child, true, atFront);
    std::int32_t column = 0;
    if (!AdvanceGridCell(column))
    {
        return;
    }
    if (keepSize)
    {
        child->SetRelPos(gridX, gridY, true);
    }
    else
    {
        child->SetRelRect(gridX, gridY, columnWidths[static_cast<std::size_t>(column)], rowHeight, true);
    }
}

float Container::GetGridWidth() const
{
    return std::accumulate(columnWidths.begin(), columnWidths.end(), 0.0f) +
           static_cast<float>(columnCount - 1) * rowSpacing;
}

void Container::ResetGrid()
{
    gridColumn = 0;
    gridX = gridLeft;
    gridY = gridTop;
}
} // namespace gui
