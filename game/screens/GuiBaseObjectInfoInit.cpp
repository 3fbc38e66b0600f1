// Binding the children of the layout "objectinfo".
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/LogFormat.h"
#include "game/screens/GuiBaseObjectInfo.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/SpinControlUpdateFee.h"

#include <string>

namespace
{
// A part the panel cannot do without: a missing one is warned and fails the screen's init.
template <class T> T* FindPart(gui::Container* screen, const std::wstring& name, gui::GuiTypeId type)
{
    // The cast makes a child of another class count as missing too. The caller gets null and has
    // to fail the init itself.
    auto* found = dynamic_cast<T*>(screen->FindChild(name, type, false, true));
    if (!found)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Container [#] could not get [#]", screen->name, name);
    }
    return found;
}

template <class T> T* FindHidden(gui::Container* screen, const std::wstring& name, gui::GuiTypeId type)
{
    // For parts that must stay out of sight until a refresh asks for them, whatever visibility the
    // layout gave them.
    T* found = FindPart<T>(screen, name, type);
    if (found)
    {
        found->SetVisible(false);
    }
    return found;
}

// Looks a part up straight into its member and reports success, so that lookups can be chained
// with "||" and stop at the first missing one. On failure the member is null.
template <class T> bool Bind(gui::Container* screen, T*& field, const wchar_t* name, gui::GuiTypeId type)
{
    field = FindPart<T>(screen, name, type);
    return field != nullptr;
}

// The columns and rows of a layout vector whose first element is named `firstName`; false (and
// nothing logged here) when the element is missing or is no vector element.
bool VectorSize(gui::Container* screen, const std::wstring& firstName, gui::GuiTypeId type, std::int32_t& columns,
                std::int32_t& rows)
{
    gui::Component* first = FindPart<gui::Component>(screen, firstName, type);
    return first && first->GetVectorIndex(columns, rows);
}

// One column of a row table; its row count in `rows`. The messages are the layout author's.
bool CheckRowVector(gui::Container* screen, const std::wstring& firstName, gui::GuiTypeId type, std::int32_t& rows)
{
    std::int32_t columns = 0;
    if (!VectorSize(screen, firstName, type, columns, rows))
    {
        return false;
    }
    // A table column has to be a single column of elements. One column with 8 rows passes, and so
    // does a column count of 0 with 8 rows; two columns fail, and so does a vector with both
    // counts below 1.
    if (columns > 1)
    {
        LogConsoleFormat(LOGSOURCE(), L"only vectors with 1 colum are allowed here!");
        return false;
    }
    if (columns < 1 && rows < 1)
    {
        LogConsoleFormat(LOGSOURCE(), L"dim in both directions smaller than 1");
        return false;
    }
    return true;
}

// Handed to CheckSameRows so that the log tells which of the two tables has the mismatch.
const wchar_t* const kTableTwoMessage = L"inconsistency in vector sizes (2 Column GUI-Table)!";
const wchar_t* const kTableThreeMessage = L"inconsistency in vector sizes (3 Column GUI-Table)!";

// A further vector of a table must have exactly the table's rows: fewer leave a row without its
// part, more would leave parts no row draws.
bool CheckSameRows(gui::Container* screen, const std::wstring& firstName, gui::GuiTypeId type, std::int32_t rows,
                   const wchar_t* message)
{
    std::int32_t own = 0;
    if (!CheckRowVector(screen, firstName, type, own))
    {
        return false;
    }
    if (own != rows)
    {
        LogConsoleFormat(LOGSOURCE(), message);
        return false;
    }
    return true;
}

// The prefix already holds the column, so only the row is appended: "value_0_" and 3 give
// "value_0_3".
std::wstring RowName(const wchar_t* prefix, std::int32_t row)
{
    return prefix + std::to_wstring(row);
}
} // namespace

// Binds the whole layout in steps, each of which ends the init with false at its first failure;
// members bound by then keep their pointers. The order matters towards the end, where the fee
// control, the tab table and the backdrops use parts bound before them.
bool GuiBaseObjectInfo::OnInit()
{
    if (!BindHeaderParts())
    {
        return false;
    }
    if (!BindIndicationGrid() || !BindTextRows() || !BindColumnRows())
    {
        return false;
    }
    if (!GuiBindButton(this, L"equalizeprices", equalizePricesButton,
                       NewCallback<MethodCallback<GuiBaseObjectInfo, void>>(this, &GuiBaseObjectInfo::OnEqualizePrices),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    // Starts hidden; binding the button does not mean that it applies to the object shown.
    equalizePricesButton->SetVisible(false);
    if (!Bind(this, salesValueText, L"salesvalue", gui::GuiTypeText) ||
        !Bind(this, maintenanceValueText, L"maintainancevalue", gui::GuiTypeText) ||
        !Bind(this, objectNameText, L"objectname", gui::GuiTypeText))
    {
        return false;
    }
    // The three texts are raised so that the pictures of the layout do not cover them.
    BringChildToFront(salesValueText);
    BringChildToFront(maintenanceValueText);
    BringChildToFront(objectNameText);
    if (!Bind(this, salesPicture, L"sales", gui::GuiTypePicture) ||
        !Bind(this, salaryPicture, L"salary", gui::GuiTypePicture) ||
        !Bind(this, maintenancePicture, L"maintainance", gui::GuiTypePicture) ||
        !Bind(this, satisfactionPicture, L"satisfaction", gui::GuiTypePicture) ||
        !Bind(this, fillLevelPicture, L"filllevel", gui::GuiTypePicture) ||
        !Bind(this, admissionChargePicture, L"admissioncharge", gui::GuiTypePicture) ||
        !Bind(this, workloadPicture, L"workload", gui::GuiTypePicture) ||
        !Bind(this, ageText, L"age", gui::GuiTypeText) ||
        !Bind(this, irrigationPicture, L"irrigation", gui::GuiTypePicture) ||
        !Bind(this, cashPicture, L"cash", gui::GuiTypePicture) ||
        !Bind(this, cashValueText, L"cashvalue", gui::GuiTypeText) ||
        !Bind(this, admissionChargeValueText, L"admissionchargevalue", gui::GuiTypeText))
    {
        return false;
    }
    // Empties whatever text the layout put there. The fee control built next is given this same
    // text, which is why it can only be created after the bindings above.
    admissionChargeValueText->SetText(L"", true);
    feeSpinControl = new gui::SpinControlUpdateFee(this, admissionChargeValueText, nullptr);
    // The two arrows are required parts as well: without them the fee could not be stepped, so the
    // init fails.
    if (!GuiBindSpinButtons(feeSpinControl, this, L"increase", L"decrease"))
    {
        return false;
    }
    // Has to wait for BindHeaderParts, which sets the tab members.
    BuildTabTable();
    // The layout loader puts pictures in front of buttons: the panel's backgrounds would cover
    // the tabs and take their clicks. They go to the very back, the panel's behind the table's.
    for (gui::Picture* backdrop : {tableBackgrounds[0], backgrounds[0]})
    {
        // Each backdrop is taken out before it is added again, so the child list holds it only
        // once. The loop order counts: the panel's backdrop is added last and so ends up behind
        // the table's.
        RemoveChildEntries(backdrop);
        AddChild(backdrop, false, false);
    }
    return true;
}

// Binds the exit and rename buttons, the state pictures, the tabs, the two header bars and the
// scrolling text. It runs first in OnInit and leaves most of these parts hidden, since no object
// is known yet.
bool GuiBaseObjectInfo::BindHeaderParts()
{
    // The lookup comes first for its warning, which names the missing button, and for its type
    // check; GuiBindButton then does the actual binding and attaches the callback.
    if (!FindPart<gui::Button>(this, L"exitobjectinfo", gui::GuiTypeButton) ||
        !GuiBindButton(this, L"exitobjectinfo", exitButton,
                       NewCallback<MethodCallback<GuiAppContainer, void>>(this, &GuiAppContainer::HideIfInitialized),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    if (!FindPart<gui::Button>(this, L"editname", gui::GuiTypeButton) ||
        !GuiBindButton(this, L"editname", editNameButton,
                       NewCallback<MethodCallback<GuiBaseObjectInfo, void>>(this, &GuiBaseObjectInfo::OnEditName),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    // These parts are all looked up before any is tested, so one run logs every missing name of
    // the group. The chained Bind calls in OnInit stop at the first instead.
    anchorPicture = FindHidden<gui::Picture>(this, L"anchor_objectinfo", gui::GuiTypePicture);
    setPositionPicture = FindHidden<gui::Picture>(this, L"setposition_objectinfo", gui::GuiTypePicture);
    mostUrgentNeedText = FindHidden<gui::Text>(this, L"mosturgentneedentry", gui::GuiTypeText);
    if (!anchorPicture || !setPositionPicture || !mostUrgentNeedText)
    {
        return false;
    }
    malePicture = FindHidden<gui::Picture>(this, L"male", gui::GuiTypePicture);
    femalePicture = FindHidden<gui::Picture>(this, L"female", gui::GuiTypePicture);
    pregnantPicture = FindHidden<gui::Picture>(this, L"pregnant", gui::GuiTypePicture);
    pubescentPicture = FindHidden<gui::Picture>(this, L"pubescent", gui::GuiTypePicture);
    sterilizedPicture = FindHidden<gui::Picture>(this, L"sterilized", gui::GuiTypePicture);
    // The panel's own background stays visible, while the table's is hidden until a table is
    // drawn. Only the first slot of each array is filled here.
    backgrounds[0] = FindPart<gui::Picture>(this, L"objectinfoback", gui::GuiTypePicture);
    tableBackgrounds[0] = FindHidden<gui::Picture>(this, L"tab_3colums", gui::GuiTypePicture);
    if (!malePicture || !femalePicture || !pregnantPicture || !pubescentPicture || !sterilizedPicture ||
        !backgrounds[0] || !tableBackgrounds[0])
    {
        return false;
    }

    // The group must exist before the loop, because each tab is bound into it.
    tabGroup = std::make_shared<gui::RadiobuttonGroup>();
    // Pairs the base name of a tab in the layout with the member that receives it, so a single
    // loop can bind them all.
    struct TabPlace
    {
        const wchar_t* name;
        gui::Radiobutton* GuiBaseObjectInfo::*field;
    };
    // The order carries meaning: the first entry starts checked, and "statistic" and everything
    // after it start hidden. A new tab therefore has to be placed on the proper side of that
    // entry. The names are lookup keys and must match the layout letter by letter, odd spellings
    // included.
    static const TabPlace kTabs[] = {
        {L"mosturgendneed", &GuiBaseObjectInfo::mostUrgentNeedTab},
        {L"environment", &GuiBaseObjectInfo::environmentTab},
        {L"motion", &GuiBaseObjectInfo::motionTab},
        {L"socialbehaviour", &GuiBaseObjectInfo::socialBehaviourTab},
        {L"status", &GuiBaseObjectInfo::statusTab},
        {L"fodder", &GuiBaseObjectInfo::fodderTab},
        {L"statistic", &GuiBaseObjectInfo::statisticTab},
        {L"service", &GuiBaseObjectInfo::serviceTab},
        {L"park", &GuiBaseObjectInfo::parkTab},
        {L"animals", &GuiBaseObjectInfo::animalsTab},
        {L"global", &GuiBaseObjectInfo::globalTab},
        {L"buildinfo", &GuiBaseObjectInfo::buildInfoTab},
        {L"guestbook", &GuiBaseObjectInfo::guestBookTab},
        {L"fun", &GuiBaseObjectInfo::funTab},
        {L"visitors", &GuiBaseObjectInfo::visitorsTab},
    };
    bool first = true;
    bool hidden = false;
    for (const TabPlace& tab : kTabs)
    {
        // A reference to the member itself, so the binding below writes the button straight into
        // the panel.
        gui::Radiobutton*& radio = this->*tab.field;
        const std::wstring base = tab.name;
        // Each tab consists of two layout children: the base name "fun" asks for "fun_on" and
        // "fun_off". All tabs share one handler, which receives the sender to tell them apart.
        if (!GuiBindRadioButtonWithSender(this, base + L"_on", base + L"_off", tabGroup, radio,
                                          NewCallback<MethodCallback1Param<GuiBaseObjectInfo, void, gui::Component*>>(
                                              this, &GuiBaseObjectInfo::OnTabToggled)))
        {
            return false;
        }
        if (first)
        {
            // The states from kStateDisabledUnchecked on are the disabled ones. A disabled tab
            // thus becomes checked but stays disabled, and an enabled one becomes plainly checked.
            radio->state = radio->state >= gui::Radiobutton::kStateDisabledUnchecked
                               ? gui::Radiobutton::kStateDisabledChecked
                               : gui::Radiobutton::kStateChecked;
            gui::RadiobuttonGroupUncheckOthers(tabGroup.get(), radio);
            first = false;
        }
        // The tabs from the statistics tab on belong to buildings and visitors.
        hidden = hidden || base == L"statistic";
        // Once set, the flag stays set for the rest of the table. The six tabs from
        // "mosturgendneed" to "fodder" keep their visibility, the nine from "statistic" to
        // "visitors" are hidden.
        if (hidden)
        {
            radio->SetVisible(false);
        }
    }

    // The green picture is fetched only to make sure that it exists; the life bar gets it by name,
    // whereas the red one is passed as a pointer.
    gui::Picture* green = FindPart<gui::Picture>(this, L"satisfactionbargreen", gui::GuiTypePicture);
    gui::Picture* red = FindPart<gui::Picture>(this, L"satisfactionbarred", gui::GuiTypePicture);
    if (!green || !red)
    {
        return false;
    }
    satisfactionBar = GuiCreateLifeBar(this, red, L"satisfactionbargreen", true, 1);
    gui::Picture* full = FindPart<gui::Picture>(this, L"attractivenessfull", gui::GuiTypePicture);
    gui::Picture* empty = FindPart<gui::Picture>(this, L"attractivenessempty", gui::GuiTypePicture);
    // Tests the bar created above together with the two pictures for the next one, so nothing
    // below works on a null pointer.
    if (!satisfactionBar || !full || !empty)
    {
        return false;
    }
    satisfactionBar->SetVisible(false);
    attractivenessBar = GuiCreateLifeBar(this, empty, L"attractivenessfull", true, 0);
    if (!attractivenessBar)
    {
        return false;
    }
    empty->SetVisible(true);
    // Like the satisfaction bar, it starts hidden; DrawHeaderBars shows it for objects that have a
    // value for it.
    attractivenessBar->SetVisible(false);

    textContainer = FindPart<gui::ScrollableContainer>(this, L"text", gui::GuiTypeScrollableContainer);
    if (!textContainer)
    {
        return false;
    }
    textContainer->SetNrColls(1);
    textContainer->rowHeight = 0.2f;
    // The scroll bar counts as a required part: if it cannot be attached, this result fails the
    // whole init.
    return GuiAttachScrollBar(textContainer, this, L"scrollitem_top", L"scrollitem_bottom", L"scrollitem_back",
                              L"scrollitem_thumb", true);
}

// Fills the grid of indication cells, each with an icon and a value text, from two layout vectors
// that must have the same shape. The bar of a cell is not bound here.
bool GuiBaseObjectInfo::BindIndicationGrid()
{
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t textColumns = 0;
    std::int32_t textRowCount = 0;
    if (!VectorSize(this, L"indication_0_0", gui::GuiTypePicture, columns, rows) ||
        !VectorSize(this, L"indicationvalue_0_0", gui::GuiTypeText, textColumns, textRowCount))
    {
        return false;
    }
    // Has to come before the allocation: a negative count cast to an unsigned size would ask for
    // an enormous vector.
    if (columns < 1 || rows < 1)
    {
        LogConsoleFormat(LOGSOURCE(), L"The Indication Background Vector has an invalid Size");
        return false;
    }
    // Both directions must agree, not just the total: 2 by 6 icons against 3 by 4 texts are 12
    // each, yet the names built below would not match.
    if (textColumns != columns || textRowCount != rows)
    {
        LogConsoleFormat(LOGSOURCE(),
                         L"The indication vector and indication text vector must have the same number of elements!");
        return false;
    }
    indicationCells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), IndicationCell{});
    for (std::int32_t r = 0; r < rows; ++r)
    {
        for (std::int32_t c = 0; c < columns; ++c)
        {
            // The cells are stored row by row, but the layout names put the column first. With 4
            // columns, column 2 of row 1 is stored at index 6 and bound from "indication_2_1".
            IndicationCell& cell = indicationCells[static_cast<std::size_t>(r * columns + c)];
            const std::wstring suffix = std::to_wstring(c) + L"_" + std::to_wstring(r);
            cell.icon = FindPart<gui::Picture>(this, L"indication_" + suffix, gui::GuiTypePicture);
            cell.value = FindPart<gui::Text>(this, L"indicationvalue_" + suffix, gui::GuiTypeText);
            if (!cell.icon || !cell.value)
            {
                return false;
            }
        }
    }
    return true;
}

// Binds the rows that SetTextRow and SetBarRow address, each with a label, a value text and a bar
// with its background. The value vector sets the number of rows, and the other four vectors must
// match it.
bool GuiBaseObjectInfo::BindTextRows()
{
    std::int32_t rows = 0;
    if (!CheckRowVector(this, L"value_0_0", gui::GuiTypeText, rows))
    {
        return false;
    }
    if (!CheckSameRows(this, L"text_0_0", gui::GuiTypeText, rows, kTableTwoMessage) ||
        !CheckSameRows(this, L"bargreen_0_0", gui::GuiTypePicture, rows, kTableTwoMessage) ||
        !CheckSameRows(this, L"barred_0_0", gui::GuiTypePicture, rows, kTableTwoMessage) ||
        !CheckSameRows(this, L"barback_0_0", gui::GuiTypePicture, rows, kTableTwoMessage))
    {
        return false;
    }
    // Filled with fresh rows, so a repeated init does not append to an earlier table.
    textRows.assign(static_cast<std::size_t>(rows), InfoTextRow{});
    for (std::int32_t i = 0; i < rows; ++i)
    {
        InfoTextRow& row = textRows[static_cast<std::size_t>(i)];
        row.value = FindPart<gui::Text>(this, RowName(L"value_0_", i), gui::GuiTypeText);
        row.label = FindPart<gui::Text>(this, RowName(L"text_0_", i), gui::GuiTypeText);
        gui::Picture* red = FindPart<gui::Picture>(this, RowName(L"barred_0_", i), gui::GuiTypePicture);
        gui::Picture* green = FindPart<gui::Picture>(this, RowName(L"bargreen_0_", i), gui::GuiTypePicture);
        row.barBackground = FindPart<gui::Picture>(this, RowName(L"barback_0_", i), gui::GuiTypePicture);
        // The check for missing parts comes only at the end of the row, so the label may still be
        // null here.
        if (row.label)
        {
            BringChildToFront(row.label);
        }
        // The bar finds its green picture by name, so it is created only if that picture exists.
        // Otherwise it stays null and the check below rejects the row.
        row.bar = green ? GuiCreateLifeBar(this, red, RowName(L"bargreen_0_", i), true, 1) : nullptr;
        // A gap inside the vector is caught here: the size checks above looked only at the first
        // element of each vector. One missing part rejects the whole table, so the row helpers
        // find every bound row complete.
        if (!row.label || !row.value || !row.bar || !row.barBackground)
        {
            LogConsoleFormat(LOGSOURCE(), kTableTwoMessage);
            return false;
        }
        // The layout's background picture of the row lies in front of the new bar and hid it.
        BringChildToFront(row.bar);
    }
    return true;
}

// The counterpart of BindTextRows for the table with three texts a row and no bars. The first
// column sets the number of rows, and the other two must match it.
bool GuiBaseObjectInfo::BindColumnRows()
{
    std::int32_t rows = 0;
    if (!CheckRowVector(this, L"text_col1_0_0", gui::GuiTypeText, rows) ||
        !CheckSameRows(this, L"text_col2_0_0", gui::GuiTypeText, rows, kTableThreeMessage) ||
        !CheckSameRows(this, L"text_col3_0_0", gui::GuiTypeText, rows, kTableThreeMessage))
    {
        return false;
    }
    columnRows.assign(static_cast<std::size_t>(rows), InfoColumnRow{});
    for (std::int32_t i = 0; i < rows; ++i)
    {
        InfoColumnRow& row = columnRows[static_cast<std::size_t>(i)];
        row.first = FindPart<gui::Text>(this, RowName(L"text_col1_0_", i), gui::GuiTypeText);
        row.second = FindPart<gui::Text>(this, RowName(L"text_col2_0_", i), gui::GuiTypeText);
        row.third = FindPart<gui::Text>(this, RowName(L"text_col3_0_", i), gui::GuiTypeText);
        // Unlike in BindTextRows, the test comes before the texts are raised, so no null check is
        // needed for each of them.
        if (!row.first || !row.second || !row.third)
        {
            LogConsoleFormat(LOGSOURCE(), kTableThreeMessage);
            return false;
        }
        BringChildToFront(row.first);
        BringChildToFront(row.second);
        BringChildToFront(row.third);
    }
    return true;
}
