/*
 * Helpers shared by the statistics pages for child order, radio buttons, list rows, scroll
 * positions and language texts. List pages set up their area with GuiStatisticSetupList and then
 * fill rows with copies of template controls, converting layout positions into fractions of the
 * list. The text helpers work through the language object's selected folder, which is shared
 * state, and return the label itself when there is no language object.
 */
#include "game/screens/GuiStatisticParts.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiStatisticColumns.h"

#include <algorithm>

// Moves parts by taking them out and adding them again. "statisticback" is appended to the list,
// so it is moved last and ends up beyond the other parts.
void GuiStatisticSendToBack(gui::Container* container, const std::vector<gui::Component*>& parts)
{
    std::vector<gui::Component*> ordered = parts;
    ordered.push_back(container->FindChild(L"statisticback", gui::GuiTypePicture, false, false));
    for (gui::Component* part : ordered)
    {
        // Null parts and parts that sit deeper in the tree are skipped; only direct children can
        // be reordered here.
        if (part && part->parent == container)
        {
            container->RemoveChildEntries(part);
            container->AddChild(part, false, false);
        }
    }
}

void GuiStatisticTextsIgnoreClicks(gui::Container* layer)
{
    // Only direct children are visited; texts inside nested containers keep their click handling.
    for (gui::Component* child : layer->children)
    {
        if (auto* text = dynamic_cast<gui::Text*>(child))
        {
            text->acceptsClicks = false;
        }
    }
}

void GuiStatisticSetButtonVisible(gui::Container* layer, gui::Component* button, const wchar_t* textName, bool visible)
{
    if (button)
    {
        button->SetVisible(visible);
    }
    // The caption is a separate text of the layer, so it is switched even when the button is null.
    if (gui::Component* text = layer->FindChild(textName, gui::GuiTypeText, false, false))
    {
        text->SetVisible(visible);
    }
}

void GuiStatisticCheck(gui::Radiobutton* radio)
{
    if (!radio)
    {
        return;
    }
    const bool disabled = radio->state == gui::Radiobutton::kStateDisabledUnchecked ||
                          radio->state == gui::Radiobutton::kStateDisabledChecked;
    // The state is written directly and keeps the disabled half: a disabled unchecked button
    // becomes disabled checked, not enabled.
    radio->state = disabled ? gui::Radiobutton::kStateDisabledChecked : gui::Radiobutton::kStateChecked;
    if (radio->group)
    {
        gui::RadiobuttonGroupUncheckOthers(radio->group.get(), radio);
    }
}

// Leaves the group alone, so afterwards no button of the group may be checked.
void GuiStatisticUncheck(gui::Radiobutton* radio)
{
    if (!radio)
    {
        return;
    }
    const bool disabled = radio->state == gui::Radiobutton::kStateDisabledUnchecked ||
                          radio->state == gui::Radiobutton::kStateDisabledChecked;
    radio->state = disabled ? gui::Radiobutton::kStateDisabledUnchecked : gui::Radiobutton::kStateUnchecked;
}

bool GuiStatisticIsChecked(const gui::Radiobutton* radio)
{
    return radio && radio->IsChecked();
}

void GuiStatisticSetText(gui::Text* text, const std::wstring& value)
{
    // An unchanged text is not set again, which spares needless work on repeated refills.
    if (text && text->GetText() != value)
    {
        text->SetText(value, true);
    }
}

gui::Text* GuiStatisticAddRowText(gui::Container* row, const gui::Text& rowTemplate, const gui::Container& list,
                                  const std::wstring& text)
{
    gui::Text* cell = rowTemplate.Clone();
    row->AddChild(cell, true, true);
    // The template lies in the list's parent, the cell in a row, so the position is converted:
    // template x 0.3 in a list at x 0.1 with width 0.5 gives 0.4. A list without size would divide
    // by zero, and the cell then keeps its cloned position.
    if (list.relWidth > 0.0f && list.relHeight > 0.0f)
    {
        cell->SetRelPos((rowTemplate.relX - list.relX) / list.relWidth, (rowTemplate.relY - list.relY) / list.relHeight,
                        false);
    }
    cell->SetPixelSize(rowTemplate.pixelWidth, rowTemplate.pixelHeight, true);
    cell->SetText(text, true);
    cell->SetVisible(true);
    return cell;
}

void GuiStatisticAddRowBackground(gui::Container* row, const gui::Picture& background)
{
    gui::Picture* copy = gui::ClonePicture(background);
    row->AddChild(copy, true, false);
    copy->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    copy->SetVisible(true);
}

void GuiStatisticSetupList(gui::ScrollableContainer* area, const gui::Picture* firstRow)
{
    area->gridLeft = area->gridTop = 0.0f;
    area->columnSpacing = area->rowSpacing = 0.0f;
    area->gridX = area->gridY = 0.0f;
    area->SetNrColls(1);
    // The bar is the area's child: its x is already a fraction of the area.
    float width = area->verticalBar ? area->verticalBar->relX : 1.0f;
    // The single column ends where the scroll bar begins: a bar at 0.95 gives width 0.95. Without
    // a bar, or with one at 0 or less, the column takes the full width.
    area->columnWidths[0] = width > 0.0f ? width : 1.0f;
    if (firstRow && area->relHeight > 0.0f)
    {
        // Converts the row height to a fraction of the area: 0.05 in an area of height 0.5 gives
        // 0.1.
        area->rowHeight = firstRow->relHeight / area->relHeight;
    }
    area->barAreaHits = true;
}

float GuiStatisticScrollPosition(const gui::ScrollableContainer* area)
{
    return area && area->verticalBar ? area->verticalBar->GetPosition() : 0.0f;
}

void GuiStatisticRestoreScroll(gui::ScrollableContainer* area, float position)
{
    if (area && area->verticalBar)
    {
        area->verticalBar->SetPosition(std::clamp(position, 0.0f, 1.0f));
    }
}

std::wstring GuiStatisticGlobalText(const std::wstring& label)
{
    if (!SingletonExists<LanguageImpl>())
    {
        return label;
    }
    LanguageImpl* language = LANGUAGE();
    // The caller's folder is remembered and selected again below, so a lookup in "global" does not
    // disturb lookups the caller still has to make.
    const std::wstring folder = language->GetSelectedFolder();
    language->SelectFolder(L"global");
    std::wstring text = language->GetText(label).textual;
    language->SelectFolder(folder);
    return text;
}

std::wstring GuiStatisticMonthHeaderText(const StatisticMonthData& month)
{
    // Month 3 uses the label "monthshort3", followed by a slash and the year digits.
    return GuiStatisticGlobalText(L"monthshort" + std::to_wstring(month.month)) + L"/" +
           GuiStatisticYearDigits(month.year);
}

std::wstring GuiStatisticText(const std::wstring& label)
{
    if (!SingletonExists<LanguageImpl>())
    {
        return label;
    }
    LanguageImpl* language = LANGUAGE();
    // Unlike GuiStatisticGlobalText, this leaves its folder selected, so callers working in
    // another folder must select it again.
    language->SelectFolder(L"statistic");
    return language->GetText(label).textual;
}
