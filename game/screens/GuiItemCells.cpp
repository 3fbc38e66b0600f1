/*
 * Reduces layout pictures to plain data and dresses pooled item buttons with it. A picture is
 * first turned into texture, texel size and a rectangle in fractions of its cell, so the template
 * itself is no longer needed afterwards. During a fill, icons and markers are drawn from the
 * shared pools and hung on a button. The pools keep these parts, so a button lets go of them by
 * detaching, not deleting, before the next fill.
 */
#include "game/screens/GuiItemCells.h"

#include "base/gui/components/Container.h"
#include "base/gui/layers/ContainerLoad.h"
#include "game/screens/GuiGlobals.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiItem.h"

namespace
{
// A cell without a positive size gives 0 instead of a division by zero. A marker at x 110 in a
// cell at x 100 that is 50 wide gives 10 / 50 = 0.2.
float CellFraction(std::int32_t pixels, std::int32_t whole)
{
    return whole > 0 ? static_cast<float>(pixels) / static_cast<float>(whole) : 0.0f;
}
} // namespace

GuiCellPicture GuiTakeCellPicture(const gui::Picture& picture, const gui::Component& cell)
{
    GuiCellPicture result;
    result.texture = picture.texture;
    result.u = picture.uvWidth;
    result.v = picture.uvHeight;
    result.rect = {CellFraction(picture.pixelX - cell.pixelX, cell.pixelWidth),
                   CellFraction(picture.pixelY - cell.pixelY, cell.pixelHeight),
                   CellFraction(picture.pixelWidth, cell.pixelWidth),
                   CellFraction(picture.pixelHeight, cell.pixelHeight)};
    return result;
}

void GuiCellBlockCounts(const gui::Component& cell, std::int32_t& columns, std::int32_t& rows)
{
    // One bad count resets both, so 3 by 0 becomes 1 by 1 and not 3 by 1. Loops over the block
    // therefore visit at least the _0_0 template.
    if (!cell.GetVectorIndex(columns, rows) || columns < 1 || rows < 1)
    {
        columns = 1;
        rows = 1;
    }
}

void GuiDeleteCellTemplates(gui::Container* layer, const std::wstring& baseName, std::int32_t columns,
                            std::int32_t rows)
{
    for (std::int32_t row = 0; row < rows; ++row)
    {
        for (std::int32_t column = 0; column < columns; ++column)
        {
            // The column comes first in the name: 2 columns and 1 row give _0_0 and _1_0. Deleting
            // null has no effect, so a gap in the block does not stop the loop.
            delete GuiFindNamedPart(layer, baseName + L"_" + std::to_wstring(column) + L"_" + std::to_wstring(row));
        }
    }
}

gui::Animation* GuiPutItemIcon(GuiItem& item, gui::ComponentPool<gui::Picture>& pictures,
                               gui::ComponentPool<gui::Animation>& animations, const GuiCellPicture& cell,
                               const std::wstring& iconFolder)
{
    gui::Picture* background = pictures.Allocate();
    background->ResetControllers();
    // The item's alternativeIcon and objectName must be set before the call, as both decide where
    // the frames are looked for.
    const std::wstring frameFolder = iconFolder + item.alternativeIcon;
    gui::Animation* animation = nullptr;
    if (gui::NumberedTextureExists(frameFolder, item.objectName))
    {
        background->SetTexture(cell.texture, cell.u, cell.v);
        item.SetBackground(background);
        animation = animations.Allocate();
        animation->ResetControllers();
        animation->LoadFrames(item.objectName, frameFolder);
        item.SetPicture(animation);
    }
    else
    {
        if (!GuiCreateIconPicture(background, item.objectName, item.folder, nullptr, nullptr, L"icon"))
        {
            background->SetTexture(cell.texture, cell.u, cell.v);
        }
        item.SetBackground(background);
        // A reused button may still hold the animation of its previous item, so a still icon has
        // to clear it.
        item.SetPicture(nullptr);
    }
    // GuiPutCellMarker draws from the same kind of pool and may have left this picture hidden.
    background->SetVisible(true);
    return animation;
}

gui::Picture* GuiPutCellMarker(GuiItem& item, gui::ComponentPool<gui::Picture>& pictures, const GuiCellPicture& marker,
                               bool visible)
{
    gui::Picture* picture = pictures.Allocate();
    picture->ResetControllers();
    picture->SetTexture(marker.texture, marker.u, marker.v);
    picture->SetVisible(visible);
    // The picture becomes a child before it is placed, because the marker's rectangle is in
    // fractions of its parent.
    item.AddChild(picture, true, true);
    picture->SetRelPos(marker.rect[0], marker.rect[1], false);
    picture->SetRelRect(marker.rect[0], marker.rect[1], marker.rect[2], marker.rect[3], true);
    return picture;
}

void GuiSetItemMarked(GuiItem* item, bool marked)
{
    if (!item)
    {
        return;
    }
    item->animateNormal = marked;
    item->animateMouseOver = true;
    item->animatePressed = true;
    // Setting the state to its own value comes after the flags, so that the call works with the
    // new ones.
    item->SetState(item->state);
    if (item->overlay)
    {
        item->overlay->SetVisible(marked);
    }
}

void GuiDetachItemChildren(GuiItem& item)
{
    // Emptied in place: the list keeps its storage for the item's next use.
    for (gui::Component* child : item.children)
    {
        // The link is cleared directly, which leaves the list unchanged while the loop walks it.
        child->parent = nullptr;
        child->ResetControllers();
    }
    item.children.clear();
}

gui::Component* GuiFindLayoutPart(gui::Container* layer, const wchar_t* name, gui::GuiTypeId type)
{
    return layer ? layer->FindChild(name, type, false, false) : nullptr;
}
