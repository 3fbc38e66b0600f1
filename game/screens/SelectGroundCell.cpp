/*
 * Turns a world point into a terrain cell and makes that cell the subject of the information
 * screen and the pie menu. SelectGroundCell gets the index from WorldPositionToCell; a miss clears
 * the stored cell, and a hit goes through SetInfoObject to drop the held object first. The screen
 * holds either an object or a cell, with -1 meaning no cell.
 */
#include "game/screens/SelectGroundCell.h"

#include "base/GameObject/GameObjectPtr.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiPieMenu.h"
#include "game/screens/GuiSkills.h"

#include <cmath>

std::int32_t WorldPositionToCell(float x, float y, const TerrainImpl* terrain, bool exact, bool inclusive)
{
    // One cell needs two grid points per side. The negated comparison also refuses a size that is
    // not a number, and it keeps the division below from dividing by zero.
    if (!terrain || terrain->GetNumGridPoints() < 2 || !(terrain->GetTerrainSize() > 0.0f))
    {
        return -1;
    }
    if (!exact)
    {
        x += terrain->GetCellSize() * 0.5f;
        y += terrain->GetCellSize() * 0.5f;
    }
    // NaN fails both tests; huge values fail the range test before any conversion to an integer.
    if (!(x >= 0.0f) || !(y >= 0.0f))
    {
        return -1;
    }
    const std::int64_t cells = static_cast<std::int64_t>(terrain->GetNumGridPoints() - 1) * terrain->GetResolution();
    // Cells per world unit. With 65 points, resolution 1 and size 256 there are 64 cells and the
    // scale is 0.25, so x = 100 gives column 25 and y = 20 gives row 5.
    const double scale = static_cast<double>(cells) / terrain->GetTerrainSize();
    const double column = std::trunc(static_cast<double>(x) * scale);
    const double row = std::trunc(static_cast<double>(y) * scale);
    const double limit = static_cast<double>(inclusive ? cells + 1 : cells);
    if (!(column < limit) || !(row < limit))
    {
        return -1;
    }
    // Rows are as long as the number of grid points, not the number of cells: column 25 and row 5
    // with 65 points give 25 + 5 x 65 = 350.
    return static_cast<std::int32_t>(column) + static_cast<std::int32_t>(row) * terrain->GetNumGridPoints();
}

void SetInfoObject(GuiObjectInfo* screen, const GameObjectPtr& object)
{
    if (!screen)
    {
        return;
    }
    screen->selectedPage = 0;
    // Object and cell exclude each other, so setting an object also drops the cell.
    screen->terrainCell = -1;
    screen->heldObject = object;
    // A hidden panel is drawn by its next show; refreshing it now would find it closed and let
    // the object go.
    if (screen->IsShown())
    {
        screen->Refresh();
    }
}

bool SelectGroundCell(float x, float y)
{
    const TerrainImpl* terrain = SingletonExists<TerrainImpl>() ? TERRAIN() : nullptr;
    const std::int32_t cell = WorldPositionToCell(x, y, terrain, true, false);
    GuiObjectInfo* info = SingletonExists<GuiObjectInfo>() ? GUIOBJECTINFO() : nullptr;
    // Widened before multiplying so that the square cannot overflow 32 bits; without a terrain it
    // is 0 and no index passes.
    const std::int64_t points =
        terrain ? static_cast<std::int64_t>(terrain->GetNumGridPoints()) * terrain->GetNumGridPoints() : 0;
    if (cell < 0 || cell >= points)
    {
        if (info)
        {
            info->selectedPage = 0;
            info->terrainCell = -1;
        }
        if (SingletonExists<GuiPieMenu>())
        {
            GUIPIEMENU()->SetCellIndex(-1);
        }
        return false;
    }
    if (SingletonExists<GuiSkills>() && (GUISKILLS()->IsShown() || GUISKILLS()->IsShowing()))
    {
        GUISKILLS()->Hide();
    }
    // The object browser shows the cell's pseudo object in developer mode.
    if (info)
    {
        SetInfoObject(info, GameObjectPtr());
        // Must follow SetInfoObject, which resets the cell to -1. A shown panel was refreshed
        // there without the cell, so it is refreshed again below.
        info->terrainCell = cell;
        // Directly: the trade shop information shares the layer name.
        if (!info->IsShown())
        {
            info->Show();
        }
        else
        {
            info->Refresh();
        }
    }
    if (SingletonExists<GuiPieMenu>())
    {
        GuiPieMenu* menu = GUIPIEMENU();
        // Set before Show so that the menu opens with the new cell already known.
        menu->SetCellIndex(cell);
        if (!menu->IsShown() && !menu->IsShowing())
        {
            menu->Show();
        }
    }
    return true;
}
