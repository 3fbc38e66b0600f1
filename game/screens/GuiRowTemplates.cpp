/*
 * Builds list rows from template components of a layout. GuiSetupRowGrid sizes the grid's single
 * column and its rows, GuiAddTemplateRow puts a row into that grid, and GuiPlaceInRow fills the
 * row with copies. Sizes are passed on as fractions: of the list for a cell, of the background for
 * a copy.
 */
#include "game/screens/GuiRowTemplates.h"

#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/ScrollableContainer.h"

bool GuiSetupRowGrid(gui::ScrollableContainer* list, const gui::Component* background)
{
    // The list's sizes are divisors below, so zero must not get through; on false the list is
    // unchanged.
    if (!list || !background || list->pixelWidth <= 0 || list->pixelHeight <= 0 || background->pixelWidth <= 0 ||
        background->pixelHeight <= 0)
    {
        return false;
    }
    list->SetNrColls(1);
    // A background of 300 by 40 in a list of 400 by 200 gives a width of 0.75 and a row height of
    // 0.2.
    list->columnWidths[0] = static_cast<float>(background->pixelWidth) / static_cast<float>(list->pixelWidth);
    list->rowHeight = static_cast<float>(background->pixelHeight) / static_cast<float>(list->pixelHeight);
    list->columnSpacing = 0.0f;
    list->rowSpacing = 0.0f;
    list->ResetGrid();
    return true;
}

void GuiPlaceInRow(gui::Container* row, gui::Component* copy, const gui::Component* templ,
                   const gui::Component* background)
{
    if (!row || !copy)
    {
        return;
    }
    row->AddChild(copy, true, true);
    // The copy is already the row's child here; without a usable template or background it just
    // keeps its own rectangle.
    if (!templ || !background || background->pixelWidth <= 0 || background->pixelHeight <= 0)
    {
        return;
    }
    const auto width = static_cast<float>(background->pixelWidth);
    const auto height = static_cast<float>(background->pixelHeight);
    // With the background at (100, 50) sized 200 by 40 and the template at (150, 60) sized 50 by
    // 20, the copy gets 0.25, 0.25, 0.25, 0.5.
    copy->SetRelRect(static_cast<float>(templ->pixelX - background->pixelX) / width,
                     static_cast<float>(templ->pixelY - background->pixelY) / height,
                     static_cast<float>(templ->pixelWidth) / width, static_cast<float>(templ->pixelHeight) / height,
                     true);
}

gui::Container* GuiAddTemplateRow(gui::ScrollableContainer* list, const gui::Component* background, bool odd,
                                  gui::Container* row)
{
    if (!list || !row)
    {
        return row;
    }
    list->AddToGrid(row, true, false);
    const auto* picture = dynamic_cast<const gui::Picture*>(background);
    if (odd && picture)
    {
        gui::Picture* back = gui::ClonePicture(*picture);
        row->AddChild(back, true, false);
        back->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
        back->SetVisible(true);
    }
    return row;
}
