/*
 * Supplies the staff-specific parts of an object list: which objects to walk, which to accept,
 * what row to make and how to compare rows. The sort and filter toggles change the comparator or
 * m_showAllKinds, after which the list is rebuilt. Selecting or deselecting a row passes both
 * lay-off buttons to the base class helpers. The two lay-off handlers ask whether disposal is
 * allowed, destroy employees by id through the hooks, and then clear the selection and rebuild,
 * since rows of destroyed employees must not remain.
 */
#include "game/screens/GuiStaffList.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/Callback.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/GuiStaffListEntry.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace
{
// Parallel to kStaffListSorts, to m_sorts and to the kSort constants: index 2 is "sort_salary",
// CompareBySalary and kSortSalary. A new or moved entry has to change in all of them, and in the
// loops that count to 4.
constexpr const wchar_t* kStaffListSortNames[] = {L"sort_alphabetical", L"sort_status", L"sort_salary",
                                                  L"sort_attractiveness"};
constexpr ObjectListComparator kStaffListSorts[] = {&CompareByName, &CompareByWorkSatisfaction, &CompareBySalary,
                                                    &CompareByAttractiveness};
// Full button names as the layout has them; the sort names here are those of kStaffListSortNames
// with "_on" and "_off" added.
constexpr const wchar_t* kStaffListRequiredParts[] = {L"layoff",
                                                      L"layoffallselected",
                                                      L"selected_on",
                                                      L"selected_off",
                                                      L"sort_status_on",
                                                      L"sort_alphabetical_on",
                                                      L"sort_alphabetical_off",
                                                      L"sort_status_off",
                                                      L"sort_salary_on",
                                                      L"sort_salary_off",
                                                      L"sort_attractiveness_on",
                                                      L"sort_attractiveness_off"};

int StaffListShowThroughGui(const std::wstring& caption, const std::wstring& text, std::int32_t kind1,
                            std::int32_t kind2, std::int32_t kind3)
{
    return gui::GUIMANAGER()->ShowMessageBox(caption, text, kind1, kind2, kind3, {}, {}, {}, L"messagebox");
}

// Null for a missing object as well as for one without a kind, so callers test just the result.
const std::string* StaffListKind(const GameObjectPtr& object)
{
    return object && object->HasString(KIND) ? object->StringAt(KIND) : nullptr;
}

std::optional<float> StaffListWorkSatisfaction(const GuiObjectListEntry* entry)
{
    const GameObjectPtr object = entry ? entry->ResolveObject() : GameObjectPtr();
    const KeyId key = NeedCodes::GetKey(NeedKey::Sat, NeedCodes::GetCode("work"));
    if (!object || key == 0 || !object->HasFloat(key) || std::isnan(*object->FloatAt(key)))
    {
        return std::nullopt;
    }
    return *object->FloatAt(key);
}

// Destroys the employee with its linked objects when it is still there: laying off one may take
// another of the same walk with it.
void StaffListLayOff(std::uint32_t id)
{
    if (id != 0 && GAMEOBJECTMANAGER()->ObjectOrNull(id))
    {
        ScreensHooks::Tell(&ScreensHooks::destroyObjectSold, id);
    }
}
} // namespace

bool CompareByWorkSatisfaction(const GuiObjectListEntry* a, const GuiObjectListEntry* b)
{
    const std::optional<float> left = StaffListWorkSatisfaction(a);
    const std::optional<float> right = StaffListWorkSatisfaction(b);
    if (!left || !right)
    {
        // Rows without the value go last, equal among themselves, in either direction.
        return left.has_value() && !right.has_value();
    }
    // The direction flag is shared by the comparators' users, not passed in. For 0.8 against 0.4
    // this is true when descending and false when ascending; equal values give false both ways, as
    // a sort requires.
    return ObjectListSortDescending ? *right < *left : *left < *right;
}

GuiStaffList* GUISTAFFLIST()
{
    return GuiStaffList::Access();
}

GuiStaffList::GuiStaffList() : GuiScreen(L"stafflist"), showMessage(&StaffListShowThroughGui)
{
    startPosMovingIn = {1.5f, 0.0f};
    SetComparator(&CompareByName);
}

gui::Radiobutton* GuiStaffList::GetSortButton(std::int32_t index) const
{
    return index >= 0 && index < 4 ? m_sorts[index] : nullptr;
}

// Returns false at the first part that is missing or cannot be bound. The initial sort is applied
// at the end, because OnSortButton recognises a button by its pointer in m_sorts.
bool GuiStaffList::BindControls()
{
    // The binders would make an empty placeholder for a missing part; this list needs them all.
    for (const wchar_t* part : kStaffListRequiredParts)
    {
        if (!FindChild(part, gui::GuiTypeButton, false, false))
        {
            return false;
        }
    }
    if (!GuiBindButton(this, L"layoffallselected", m_layOffAll,
                       NewCallback<MethodCallback<GuiStaffList, void>>(this, &GuiStaffList::OnLayOffAllSelected),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"layoff", m_layOff,
                       NewCallback<MethodCallback<GuiStaffList, void>>(this, &GuiStaffList::OnLayOff),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    // No row is selected yet, so there is nobody to lay off; from here on the selection callbacks
    // manage both buttons.
    m_layOffAll->SetEnabled(false);
    m_layOff->SetEnabled(false);
    auto sortGroup = std::make_shared<gui::RadiobuttonGroup>();
    for (std::int32_t i = 0; i < 4; ++i)
    {
        const std::wstring base = kStaffListSortNames[i];
        if (!GuiBindRadioButtonWithSender(this, base + L"_on", base + L"_off", sortGroup, m_sorts[i],
                                          NewCallback<MethodCallback1Param<GuiStaffList, void, gui::Component*>>(
                                              this, &GuiStaffList::OnSortButton)))
        {
            return false;
        }
    }
    // A group of its own: in the group of the sort buttons, checking the filter would uncheck the
    // chosen order.
    auto filterGroup = std::make_shared<gui::RadiobuttonGroup>();
    if (!GuiBindRadioButton(this, L"selected_on", L"selected_off", filterGroup, true, m_selectedFilter,
                            NewCallback<MethodCallback<GuiStaffList, void>>(this, &GuiStaffList::OnFilterToggled)))
    {
        return false;
    }
    // The layout puts buttons behind the panel's background; the toggles stand in front of it.
    for (gui::Radiobutton* toggle : m_sorts)
    {
        BringChildToFront(toggle);
    }
    BringChildToFront(m_selectedFilter);
    m_sorts[kSortName]->SetChecked(true);
    OnSortButton(m_sorts[kSortName]);
    return true;
}

void GuiStaffList::OnSortButton(gui::Component* sender)
{
    for (std::int32_t i = 0; i < 4; ++i)
    {
        // The null test keeps a null sender from matching a slot of m_sorts that is not bound yet.
        if (sender && sender == m_sorts[i])
        {
            ApplySortButton(m_sorts[i]->IsChecked(), kStaffListSorts[i]);
            return;
        }
    }
    // A sender that is none of the four buttons removes the ordering altogether.
    SetComparator(nullptr);
    Rebuild();
}

void GuiStaffList::OnFilterToggled()
{
    // A checked toggle narrows the list to one kind; without a toggle all kinds are shown.
    const bool showAll = !(m_selectedFilter && m_selectedFilter->IsChecked());
    // Rebuilds only on a real change, so a repeated click on the same state costs nothing.
    if (showAll != m_showAllKinds)
    {
        m_showAllKinds = showAll;
        Rebuild();
    }
}

bool GuiStaffList::AcceptsObject(const GameObjectPtr& object, const GameObjectPtr& focused)
{
    if (!object || !object->TestBool(STAFF) || !object->TestBool(ACTIVE))
    {
        return false;
    }
    if (m_showAllKinds || !focused)
    {
        return true;
    }
    const std::string* kind = StaffListKind(object);
    const std::string* focusedKind = StaffListKind(focused);
    // Rejects an employee only if both kinds are known and differ; one without a kind stays
    // visible whatever is focused.
    return !kind || !focusedKind || *kind == *focusedKind;
}

const GameObjectManager::ObjectMap& GuiStaffList::GetObjectSource()
{
    return GAMEOBJECTMANAGER()->GetFlaggedObjects(STAFF);
}

GuiObjectListEntry* GuiStaffList::CreateEntry()
{
    return new GuiStaffListEntry(this);
}

void GuiStaffList::OnEntrySelected(GuiObjectListEntry* entry, bool quiet)
{
    SelectEntryWithButtons(entry, quiet, m_layOff, m_layOffAll);
}

void GuiStaffList::OnEntryDeselected(GuiObjectListEntry* /*entry*/)
{
    DisableEntryButtons(m_layOff, m_layOffAll);
}

void GuiStaffList::ShowDisposalDisabled()
{
    showMessage(L"captionldisposaldisabled", L"textdisposaldisabled", gui::kMessageBoxNoButton, gui::kMessageBoxOk,
                gui::kMessageBoxNoButton);
}

// Lays off one employee and moves the selection to the first row of the new list, so the player
// can go on from there.
void GuiStaffList::OnLayOff()
{
    GuiObjectListEntry* selected = GetSelectedEntry();
    if (!loaded || !selected)
    {
        return;
    }
    if (!ScreensHooks::Ask(&ScreensHooks::isDisposalEnabled, true))
    {
        ShowDisposalDisabled();
        return;
    }
    StaffListLayOff(selected->GetObjectId());
    // The selected row belongs to the employee just destroyed, so the selection is dropped before
    // Rebuild replaces the rows.
    ClearSelectionQuietly();
    Rebuild();
    if (GetEntries().empty())
    {
        // Nobody is left to select, so both buttons are disabled here.
        OnEntryDeselected(nullptr);
    }
    else
    {
        SelectObject(GetEntries().front()->GetObjectId(), true);
    }
}

// Works by kind and not by the rows shown. With three active and one inactive employee of the
// selected kind and two of another, three are laid off.
void GuiStaffList::OnLayOffAllSelected()
{
    if (!loaded || !GetSelectedEntry())
    {
        return;
    }
    if (!ScreensHooks::Ask(&ScreensHooks::isDisposalEnabled, true))
    {
        ShowDisposalDisabled();
        return;
    }
    if (showMessage(L"captionlayoffallstaff", L"textlayoffallstaff", gui::kMessageBoxYes, gui::kMessageBoxNoButton,
                    gui::kMessageBoxNo) != gui::kMessageBoxYes)
    {
        return;
    }
    // The selection may have changed while the question was open.
    GuiObjectListEntry* selected = GetSelectedEntry();
    const std::string* kindValue = StaffListKind(selected ? selected->ResolveObject() : GameObjectPtr());
    // Copied, because the text belongs to an employee who is about to be destroyed. Without a kind
    // the string is empty and nobody is laid off, as employees without a kind must not count as
    // one group.
    const std::string kind = kindValue ? *kindValue : std::string();
    if (!kind.empty())
    {
        // The ids first: destroying changes the index under the walk.
        std::vector<std::uint32_t> laidOff;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(STAFF))
        {
            const std::string* objectKind = StaffListKind(object);
            if (objectKind && *objectKind == kind && object->TestBool(ACTIVE))
            {
                laidOff.push_back(id);
            }
        }
        for (const std::uint32_t id : laidOff)
        {
            StaffListLayOff(id);
        }
    }
    // Asked anew, since the layoffs ran in between and may already have changed the selection.
    if (GuiObjectListEntry* still = GetSelectedEntry(); loaded && still)
    {
        OnEntryDeselected(still);
        still->Deselect();
        ClearSelectionQuietly();
    }
    Rebuild();
}
