/*
 * Binds the description area and the item grid of a screen's layout, and shows texts in that area.
 * Binding runs in a fixed order: the description, then measuring the cell and marker templates,
 * then the grid, whose set-up uses up the cell templates, and last the removal of the marker
 * templates. Whatever is needed from a template must therefore be read before the grid is set up.
 */
#include "game/screens/GuiItemGridLayout.h"

#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "game/screens/GuiGlobals.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/GuiSetText.h"

#include <string>
#include <vector>

namespace
{
// Fit, top, left.
constexpr std::uint32_t kGridDescriptionAlignment = 104;

// The text is created only once both the area and its scroll bar are there. On a false answer
// layout.description may already be set while descriptionText is untouched.
bool BindDescription(gui::Container* layer, GuiItemGridLayout& layout)
{
    layout.description =
        GuiFindItemPart<gui::ScrollableContainer>(layer, L"description", gui::GuiTypeScrollableContainer);
    if (!layout.description ||
        !GuiAttachScrollBar(layout.description, layer, L"scrolldescription_top", L"scrolldescription",
                            L"scrolldescription_back", L"scrolldescription_thumb", false))
    {
        return false;
    }
    layout.descriptionText = new gui::Text(layout.description);
    layout.descriptionText->SetRelRect(0.0f, 0.0f, 0.99f, 0.99f, true);
    layout.descriptionText->SetAlignmentFlags(kGridDescriptionAlignment);
    return true;
}
} // namespace

bool GuiBindItemGridLayout(gui::Container* layer, std::span<const wchar_t* const> markerNames,
                           std::span<GuiCellPicture> markers, GuiItemGridLayout& layout)
{
    if (!BindDescription(layer, layout))
    {
        return false;
    }
    auto* cell = GuiFindItemPart<gui::Picture>(layer, L"inventoryitem_0_0", gui::GuiTypePicture);
    // Markers are written by the index of their name, so spans of different lengths are refused
    // before the loop could run past the shorter one.
    if (!cell || markerNames.size() != markers.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < markerNames.size(); ++i)
    {
        auto* marker =
            GuiFindItemPart<gui::Picture>(layer, (std::wstring(markerNames[i]) + L"_0_0").c_str(), gui::GuiTypePicture);
        if (!marker)
        {
            return false;
        }
        // Each marker is measured against the _0_0 cell, so its fractions fit a button of any
        // size.
        markers[i] = GuiTakeCellPicture(*marker, *cell);
    }
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    // The block size is read now because the cell is not to be used after the grid's set-up; the
    // marker removal at the end still needs it.
    GuiCellBlockCounts(*cell, columns, rows);
    // Measured against itself, a cell of positive size gets the rectangle 0, 0, 1, 1.
    layout.cell = GuiTakeCellPicture(*cell, *cell);

    layout.grid = GuiFindItemPart<gui::ScrollableContainer>(layer, L"item", gui::GuiTypeScrollableContainer);
    if (!layout.grid || !GuiAttachScrollBar(layout.grid, layer, L"scrollitem_top", L"scrollitem_bottom",
                                            L"scrollitem_back", L"scrollitem_thumb", false))
    {
        return false;
    }
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    if (!GuiSetupGridFromTemplates(layout.grid, layer, L"inventoryitem", cellWidth, cellHeight))
    {
        return false;
    }
    // The marker blocks are taken to have the cell block's size: for 4 columns and 2 rows, up to 8
    // templates go per name.
    for (const wchar_t* name : markerNames)
    {
        GuiDeleteCellTemplates(layer, name, columns, rows);
    }
    return true;
}

void GuiShowItemDescription(gui::ScrollableContainer* description, gui::Text* descriptionText, const std::wstring& text)
{
    if (description->verticalBar)
    {
        description->verticalBar->SetPosition(0.0f);
    }
    descriptionText->SetRelRect(0.0f, 0.0f, 0.99f, 0.99f, true);
    GuiSetTextIfChanged(descriptionText, text);
    description->ChildrenChanged();
    if (description->verticalBar)
    {
        // The position is set again because the new text may have changed the content's height
        // since the first reset.
        description->verticalBar->SetPosition(0.0f);
    }
}
