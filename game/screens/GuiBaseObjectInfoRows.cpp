// The body of a page: free text, label/value rows, three-column rows and the indication grid.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ValueText.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/LogFormat.h"
#include "game/screens/GuiBaseObjectInfo.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>

namespace
{
void SetShown(gui::Component* component, bool flag)
{
    if (component)
    {
        component->SetVisible(flag);
    }
}

// Looks the label up in the language folder selected at the moment, so callers select "global"
// first.
std::wstring GlobalText(const wchar_t* label)
{
    return LANGUAGE()->GetText(label).textual;
}

// The variant whose background shows: the highest set bit of the trade flags, -1 for none.
std::int32_t HighestBit(std::int32_t flags)
{
    std::int32_t bit = -1;
    // Stops below the sign bit and keeps going after a hit, so a higher bit overwrites a lower
    // one: 20, binary 10100, sets 2 and then 4.
    for (std::int32_t k = 0; k < 31; ++k)
    {
        if ((flags >> k) & 1)
        {
            bit = k;
        }
    }
    return bit;
}

void PlaceOver(gui::LifeBar* bar, const gui::Picture* icon)
{
    if (bar && icon)
    {
        bar->SetPixelSize(icon->pixelWidth, icon->pixelHeight, true);
        bar->SetPixelPos(icon->pixelX, icon->pixelY, true);
    }
}
} // namespace

// Sets the stage for one kind of body and hides all rows, so it has to run before the row setters,
// which show again just the rows they fill. Only a change of mode empties the text container.
void GuiBaseObjectInfo::SetTableMode(std::int32_t mode)
{
    // A variant without its own picture uses the first one.
    const std::int32_t selected = HighestBit(tradeFlags);
    gui::Picture* background = nullptr;
    gui::Picture* table = nullptr;
    if (selected >= 0 && selected < 5)
    {
        const auto k = static_cast<std::size_t>(selected);
        background = backgrounds[k] ? backgrounds[k] : backgrounds[0];
        table = tableBackgrounds[k] ? tableBackgrounds[k] : tableBackgrounds[0];
    }
    // With no bit set, or a highest bit above 4, both pointers are still null and this loop hides
    // every background. The table picture also needs the column mode.
    for (std::size_t j = 0; j < backgrounds.size(); ++j)
    {
        SetShown(backgrounds[j], backgrounds[j] && backgrounds[j] == background);
        SetShown(tableBackgrounds[j], tableBackgrounds[j] && tableBackgrounds[j] == table && mode == kModeColumnRows);
    }
    if (mode != tableMode)
    {
        tableMode = mode;
        if (textContainer)
        {
            textContainer->SetVisible(mode == kModeFreeText);
            // Wait for the render thread before the items are deleted, as it may still be drawing
            // them.
            gui::WaitForGuiRenderThread();
            textContainer->DeleteItems();
        }
    }
    // Done on each call, even in an unchanged mode, or rows of a longer previous page would stay
    // on screen.
    for (InfoTextRow& row : textRows)
    {
        SetShown(row.label, false);
        SetShown(row.value, false);
        SetShown(row.bar, false);
        SetShown(row.barBackground, false);
    }
    for (InfoColumnRow& row : columnRows)
    {
        SetShown(row.first, false);
        SetShown(row.second, false);
        SetShown(row.third, false);
    }
}

// Fills one label/value row and reports whether it did. A row past the end or a label already
// shown in an earlier row is refused, and the target row is then left as it was.
bool GuiBaseObjectInfo::SetTextRow(const std::wstring& label, std::uint32_t row, const std::wstring& value)
{
    if (row >= textRows.size())
    {
        return false;
    }
    for (std::uint32_t k = 0; k < row; ++k)
    {
        const gui::Text* earlier = textRows[k].label;
        // Hidden rows keep their old text, so only visible ones count as duplicates.
        if (earlier && earlier->IsVisible() && earlier->GetText() == label)
        {
            return false;
        }
    }
    InfoTextRow& target = textRows[row];
    SetShown(target.label, true);
    SetShown(target.value, true);
    SetShown(target.bar, false);
    SetShown(target.barBackground, false);
    GuiSetTextIfChanged(target.label, label);
    GuiSetTextIfChanged(target.value, value);
    return true;
}

void GuiBaseObjectInfo::SetBarRow(std::uint32_t row, const std::wstring& label, float value, bool warn)
{
    if (row >= textRows.size())
    {
        return;
    }
    InfoTextRow& target = textRows[row];
    SetShown(target.label, true);
    SetShown(target.value, false);
    SetShown(target.bar, true);
    SetShown(target.barBackground, true);
    if (target.barBackground && target.bar)
    {
        target.barBackground->SetToolTip(target.bar->GetToolTip());
    }
    GuiSetTextIfChanged(target.label, label);
    if (!target.bar)
    {
        return;
    }
    target.bar->SetFillFraction(value);
    if (target.bar->fullPicture)
    {
        // The picture appears only below the threshold; a value equal to it shows none, and
        // without warn it stays hidden.
        target.bar->fullPicture->SetVisible(warn && value < barWarningThreshold);
    }
}

void GuiBaseObjectInfo::SetColumnRow(std::uint32_t row, const std::wstring& first, const std::wstring& second,
                                     const std::wstring& third)
{
    if (row >= columnRows.size())
    {
        return;
    }
    InfoColumnRow& target = columnRows[row];
    SetShown(target.first, true);
    SetShown(target.second, true);
    SetShown(target.third, true);
    GuiSetTextIfChanged(target.first, first);
    GuiSetTextIfChanged(target.second, second);
    GuiSetTextIfChanged(target.third, third);
}

// Cells are reused by position: while a cell's message name stays the same its bar is kept and
// only updated, otherwise the bar is replaced. Cells beyond the last entry are not touched, so
// hiding leftovers is up to the caller.
void GuiBaseObjectInfo::FillIndications(const std::vector<IndicationEntry>& entries)
{
    std::size_t next = 0;
    for (const IndicationEntry& entry : entries)
    {
        if (entry.messageName.empty())
        {
            // An empty name takes no cell, so the grid has no gaps: entries A, empty, B land in
            // cells 0 and 1.
            continue;
        }
        if (next >= indicationCells.size())
        {
            break;
        }
        IndicationCell& cell = indicationCells[next++];
        if (cell.messageName != entry.messageName)
        {
            if (cell.bar)
            {
                // Waiting first keeps the render thread off the bar while it is deleted.
                gui::WaitForGuiRenderThread();
                delete cell.bar;
                cell.bar = nullptr;
            }
            // The name is stored even if no bar can be made, so the next call with the same name
            // takes the update path and does not search and log again.
            cell.messageName = entry.messageName;
            cell.bar = GuiCreateGraphicLifeBar(entry.messageName, this);
            if (!cell.bar)
            {
                LogConsoleFormat(LOGSOURCE(), L"Indication for message \"#\" not found", entry.messageName);
                SetShown(cell.icon, true);
                if (cell.icon)
                {
                    cell.icon->SetToolTip(L"NOT FOUND: " + entry.messageName);
                }
                continue;
            }
            SetShown(cell.icon, true);
            SetShown(cell.value, true);
            GuiSetTextIfChanged(cell.value, entry.valueText);
            cell.bar->SetVisible(true);
            PlaceOver(cell.bar, cell.icon);
            BringChildToFront(cell.bar);
            cell.bar->SetFillFraction(entry.value);
            cell.bar->secondFraction = 1.0f;
            cell.bar->UpdateBars();
            cell.bar->SetToolTip(entry.toolTip);
            continue;
        }
        SetShown(cell.icon, true);
        if (cell.bar)
        {
            cell.bar->SetVisible(true);
            cell.bar->SetFillFraction(entry.value);
            cell.bar->SetToolTip(entry.toolTip);
            // Placed anew on each update, so the bar follows an icon that has moved or changed
            // size.
            PlaceOver(cell.bar, cell.icon);
        }
        SetShown(cell.value, true);
        GuiSetTextIfChanged(cell.value, entry.valueText);
    }
}

// Writes a header and up to three lines: income, maintenance and profit. The running row number
// closes the gap when a key is absent. With income 500, a month's maintenance of 120 and totals of
// 2000 and 900, profit reads 380 and 1100.
void GuiBaseObjectInfo::FillFinances(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    LANGUAGE()->SelectFolder(L"global");
    std::uint32_t row = 0;
    SetColumnRow(row++, L"", GlobalText(L"Month"), GlobalText(L"Before"));
    const bool hasIncome = object->HasLong(INCOME);
    const bool hasMaintenance = object->HasLong(MAINTENANCE);
    const std::int64_t* incomeTotal = object->HasInt64(INCOMETOTAL) ? object->Int64At(INCOMETOTAL) : nullptr;
    const std::int64_t* maintenanceTotal =
        object->HasInt64(MAINTENANCETOTAL) ? object->Int64At(MAINTENANCETOTAL) : nullptr;
    // MAINTENANCE only decides that the line appears; the amount comes from MAINTENANCEMONTH, or
    // is 0 without it.
    const std::int32_t maintenanceMonth =
        hasMaintenance && object->HasLong(MAINTENANCEMONTH) ? *object->LongAt(MAINTENANCEMONTH) : 0;
    if (hasIncome)
    {
        SetColumnRow(row++, GlobalText(L"income"), LongToWString(*object->LongAt(INCOME)),
                     incomeTotal ? WStringFromInt64(*incomeTotal) : L"0");
    }
    if (hasMaintenance)
    {
        SetColumnRow(row++, GlobalText(L"maintenance"), LongToWString(maintenanceMonth),
                     maintenanceTotal ? WStringFromInt64(*maintenanceTotal) : L"0");
    }
    if (hasIncome)
    {
        // Widened before subtracting, since the difference of two 32-bit values may not fit in 32
        // bits.
        const std::int64_t profit = static_cast<std::int64_t>(*object->LongAt(INCOME)) - maintenanceMonth;
        // Without an income total the earlier profit is "0", even if a maintenance total exists; a
        // missing maintenance total counts as 0.
        const std::wstring before =
            incomeTotal ? WStringFromInt64(*incomeTotal - (maintenanceTotal ? *maintenanceTotal : 0)) : L"0";
        SetColumnRow(row++, GlobalText(L"profit"), WStringFromInt64(profit), before);
    }
}

void GuiBaseObjectInfo::FillVisitorCounts(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    LANGUAGE()->SelectFolder(L"global");
    SetColumnRow(0, L"", GlobalText(L"Current"), GlobalText(L"Total"));
    if (object->HasLong(INTERACTORCOUNT))
    {
        const std::int32_t* total =
            object->HasLong(INTERACTORCOUNTTOTAL) ? object->LongAt(INTERACTORCOUNTTOTAL) : nullptr;
        // The current number is counted from the object; INTERACTORCOUNT merely decides whether
        // the row appears.
        SetColumnRow(1, GlobalText(L"visitor"), LongToWString(ObjectInfoCountInteractors(object)),
                     total ? LongToWString(*total) : L"0");
    }
}

// Walks a table of keys and gives each float the object has the next text row, so absent values
// leave no gap.
void GuiBaseObjectInfo::FillRideData(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    struct RideValue
    {
        KeyId key;
        const wchar_t* label;
        const wchar_t* unit;
        bool unknownAtZero;
    };
    static const RideValue kValues[] = {
        {MOUNTEDVELOCITY, L"mountedvelocity", L"velocityunit", false},
        {MOUNTEDACCELERATION, L"mountedacceleration", L"accelerationunit", false},
        {MAXMOUNTEDVELOCITY, L"maxmountedvelocity", L"velocityunit", true},
        {MAXMOUNTEDACCELERATION, L"maxmountedacceleration", L"accelerationunit", true},
        {MAXACCELERATION, L"maxacceleration", L"accelerationunit", false},
    };
    LANGUAGE()->SelectFolder(L"global");
    std::uint32_t row = 0;
    for (const RideValue& entry : kValues)
    {
        if (!object->HasFloat(entry.key))
        {
            continue;
        }
        const float value = *object->FloatAt(entry.key);
        std::wstring text;
        if (entry.unknownAtZero && value == 0.0f)
        {
            text = GlobalText(L"unknown");
        }
        else
        {
            // Rounds down to one decimal before formatting: 3.27 becomes 32.7, then 32, then 3.2.
            text = WStringFromFloat(std::floor(value * 10.0f) * 0.1f) + GlobalText(entry.unit);
        }
        SetTextRow(GlobalText(entry.label), row++, text);
    }
}
