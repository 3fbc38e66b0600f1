#pragma once
// What the statistics screen and its pages share: finding the layout's parts (a missing one is
// warned and makes the caller's OnInit fail), checking and unchecking their radio buttons, texts
// replaced only when they differ, a row template's place inside its list, and the month header.
#include "base/gui/components/Container.h"
#include "game/screens/GuiStatisticMonthData.h"

#include <memory>
#include <string>
#include <vector>

namespace gui
{
class Picture;
class Radiobutton;
class ScrollableContainer;
class Text;
} // namespace gui

template <class T> T* GuiStatisticFind(gui::Container* container, const wchar_t* name, gui::GuiTypeId type)
{
    return dynamic_cast<T*>(container->FindChild(name, type, false, true));
}

// The parts go to the back of the container in turn, so the last one is the backmost (null
// ignored): the layout loader puts pictures in front of buttons and lists, so backdrops and row
// stripes would cover them. Then the optional backdrop "statisticback" goes behind them all.
void GuiStatisticSendToBack(gui::Container* container, const std::vector<gui::Component*>& parts);

// The layer's texts (captions over buttons, labels, cells and their templates) let clicks through
// to what lies below them.
void GuiStatisticTextsIgnoreClicks(gui::Container* layer);

// Shows or hides a button together with the optional text of the layout that names it.
void GuiStatisticSetButtonVisible(gui::Container* layer, gui::Component* button, const wchar_t* textName, bool visible);

// Checked: state 3 when disabled, else 1, and the rest of its group unchecked (null ignored).
void GuiStatisticCheck(gui::Radiobutton* radio);
// Unchecked: state 2 when disabled, else 0 (null ignored).
void GuiStatisticUncheck(gui::Radiobutton* radio);
bool GuiStatisticIsChecked(const gui::Radiobutton* radio);

// Replaces the text only when it differs (the render thread may be drawing the old one).
void GuiStatisticSetText(gui::Text* text, const std::wstring& value);

// A clone of the template in the row, at the template's place relative to the list and in its
// pixel size, with the text, shown.
gui::Text* GuiStatisticAddRowText(gui::Container* row, const gui::Text& rowTemplate, const gui::Container& list,
                                  const std::wstring& text);
// A clone of the background template over the whole row, behind its cells.
void GuiStatisticAddRowBackground(gui::Container* row, const gui::Picture& background);

// A list area as a one-column grid: no margins or gaps, the column up to the scroll bar, rows as
// high as the first row background.
void GuiStatisticSetupList(gui::ScrollableContainer* area, const gui::Picture* firstRow);
float GuiStatisticScrollPosition(const gui::ScrollableContainer* area);
void GuiStatisticRestoreScroll(gui::ScrollableContainer* area, float position);

// "monthshort<month>" of the folder "global", "/" and the year's two digits; the selected folder
// is kept.
std::wstring GuiStatisticMonthHeaderText(const StatisticMonthData& month);
// A label of the folder "global" (the selected folder is kept).
std::wstring GuiStatisticGlobalText(const std::wstring& label);
// A label of the folder "statistic", which stays selected.
std::wstring GuiStatisticText(const std::wstring& label);
