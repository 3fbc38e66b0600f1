/*
 * Lists the park's animals through the shared object list, which it supplies with a source map, an
 * accept test, a row factory and a comparator. The toggles and sort buttons change the filter mode
 * or the comparator, and a changed filter rebuilds the rows. Selecting a row hands the two sell
 * buttons to the base list; activating one swaps the list for the status panel. Both sales ask
 * whether disposal is allowed, sell by object id and then rebuild, because the rows still name
 * animals that are gone.
 */
#include "game/screens/GuiAnimalList.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/Callback.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiAnimalListEntry.h"
#include "game/screens/GuiAnimalStatus.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/ScreensHooks.h"

#include <memory>
#include <vector>

namespace
{
// The order is that of kFilterMale to kFilterSameKind: the index of the checked toggle becomes the
// filter mode as it is, so "baby" at 2 means kFilterYoung.
constexpr const wchar_t* kAnimalListFilterNames[] = {L"male", L"female", L"baby", L"selected"};
constexpr const wchar_t* kAnimalListSortNames[] = {L"sort_alphabetical", L"sort_status", L"sort_value",
                                                   L"sort_attractiveness"};
// Parallel to kAnimalListSortNames: sort button i uses comparator i, so both tables must change
// together.
constexpr ObjectListComparator kAnimalListSorts[] = {&CompareByName, &CompareBySatisfaction, &CompareBySaleValue,
                                                     &CompareByAttractiveness};
constexpr std::int32_t kAnimalListStatusSort = 1;
constexpr const wchar_t* kAnimalListRequiredParts[] = {L"sell",
                                                       L"sellallselected",
                                                       L"male_on",
                                                       L"male_off",
                                                       L"female_on",
                                                       L"female_off",
                                                       L"baby_on",
                                                       L"baby_off",
                                                       L"selected_on",
                                                       L"selected_off",
                                                       L"sort_alphabetical_on",
                                                       L"sort_alphabetical_off",
                                                       L"sort_status_on",
                                                       L"sort_status_off",
                                                       L"sort_value_on",
                                                       L"sort_value_off",
                                                       L"sort_attractiveness_on",
                                                       L"sort_attractiveness_off"};

// Default for showMessage. OnSellAllSelected acts on the returned code at once, so a replacement
// too must return only after the answer is known.
int AnimalListShowThroughGui(const std::wstring& caption, const std::wstring& text, std::int32_t kind1,
                             std::int32_t kind2, std::int32_t kind3)
{
    return gui::GUIMANAGER()->ShowMessageBox(caption, text, kind1, kind2, kind3, {}, {}, {}, L"messagebox");
}

// Null for an empty object or one without KIND; callers test the pointer and must not use it after
// the object is gone.
const std::string* AnimalListKind(const GameObjectPtr& object)
{
    return object && object->HasString(KIND) ? object->StringAt(KIND) : nullptr;
}
} // namespace

GuiAnimalList* GUIANIMALLIST()
{
    return GuiAnimalList::Access();
}

GuiAnimalList::GuiAnimalList() : GuiScreen(L"animallist"), showMessage(&AnimalListShowThroughGui)
{
    startPosMovingIn = {1.5f, 0.0f};
    SetComparator(&CompareByName);
}

gui::Radiobutton* GuiAnimalList::GetFilterToggle(std::int32_t mode) const
{
    return mode >= 0 && mode < 4 ? m_filters[mode] : nullptr;
}

gui::Radiobutton* GuiAnimalList::GetSortButton(std::int32_t index) const
{
    return index >= 0 && index < 4 ? m_sorts[index] : nullptr;
}

bool GuiAnimalList::BindControls()
{
    // The binders would make an empty placeholder for a missing part; this list needs them all.
    for (const wchar_t* part : kAnimalListRequiredParts)
    {
        if (!FindChild(part, gui::GuiTypeButton, false, false))
        {
            return false;
        }
    }
    if (!GuiBindButton(this, L"sellallselected", m_sellAll,
                       NewCallback<MethodCallback<GuiAnimalList, void>>(this, &GuiAnimalList::OnSellAllSelected),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"sell", m_sell,
                       NewCallback<MethodCallback<GuiAnimalList, void>>(this, &GuiAnimalList::OnSell),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_sellAll->SetEnabled(false);
    m_sell->SetEnabled(false);
    // Two groups, so that choosing a sort order does not release the chosen filter.
    auto filterGroup = std::make_shared<gui::RadiobuttonGroup>();
    auto sortGroup = std::make_shared<gui::RadiobuttonGroup>();
    for (std::int32_t i = 0; i < 4; ++i)
    {
        const std::wstring base = kAnimalListFilterNames[i];
        if (!GuiBindRadioButton(
                this, base + L"_on", base + L"_off", filterGroup, true, m_filters[i],
                NewCallback<MethodCallback<GuiAnimalList, void>>(this, &GuiAnimalList::OnFilterToggled)))
        {
            return false;
        }
    }
    for (std::int32_t i = 0; i < 4; ++i)
    {
        const std::wstring base = kAnimalListSortNames[i];
        if (!GuiBindRadioButtonWithSender(this, base + L"_on", base + L"_off", sortGroup, m_sorts[i],
                                          NewCallback<MethodCallback1Param<GuiAnimalList, void, gui::Component*>>(
                                              this, &GuiAnimalList::OnSortButton)))
        {
            return false;
        }
    }
    // The layout puts buttons behind the panel's background; the toggles stand in front of it.
    for (gui::Radiobutton* toggle : m_filters)
    {
        BringChildToFront(toggle);
    }
    for (gui::Radiobutton* toggle : m_sorts)
    {
        BringChildToFront(toggle);
    }
    // The handler is called directly with the checked button, which hands CompareBySatisfaction to
    // ApplySortButton in place of the name order set by the constructor.
    m_sorts[kAnimalListStatusSort]->SetChecked(true);
    OnSortButton(m_sorts[kAnimalListStatusSort]);
    return true;
}

void GuiAnimalList::OnFilterToggled()
{
    if (!loaded)
    {
        return;
    }
    // The first checked toggle wins. With none checked the mode is kFilterNone, which lets through
    // whatever passes the general test in AcceptsObject.
    std::int32_t mode = kFilterNone;
    for (std::int32_t i = 0; i < 4; ++i)
    {
        if (m_filters[i] && m_filters[i]->IsChecked())
        {
            mode = i;
            break;
        }
    }
    if (mode != m_filterMode)
    {
        m_filterMode = mode;
        Rebuild();
    }
}

void GuiAnimalList::OnSortButton(gui::Component* sender)
{
    for (std::int32_t i = 0; i < 4; ++i)
    {
        if (sender && sender == m_sorts[i])
        {
            ApplySortButton(m_sorts[i]->IsChecked(), kAnimalListSorts[i]);
            return;
        }
    }
    // Reached for a null sender or one that is none of the four buttons: the comparator is cleared
    // and the rows are built anew.
    SetComparator(nullptr);
    Rebuild();
}

bool GuiAnimalList::AcceptsObject(const GameObjectPtr& object, const GameObjectPtr& focused)
{
    if (!object || !object->TestBool(ANIMAL) || !object->TestBool(ACTIVE) || object->TestBool(ENVIRONMENTANIMAL) ||
        ScreensHooks::Ask(&ScreensHooks::isDeadActor, false, object))
    {
        return false;
    }
    // 1 is male and 0 female. An animal without SEX gets -1 and so fails both sex filters, but can
    // still pass the others.
    const std::int32_t sex = object->HasShort(SEX) ? *object->ShortAt(SEX) : -1;
    switch (m_filterMode)
    {
    case kFilterMale:
        return sex == 1;
    case kFilterFemale:
        return sex == 0;
    case kFilterYoung:
        // Young is judged by the breeding hook and not by an age: an animal that cannot breed
        // counts as young.
        return !ScreensHooks::Ask(&ScreensHooks::canAnimalBreed, true, object);
    case kFilterSameKind:
    {
        const std::string* kind = AnimalListKind(object);
        const std::string* focusedKind = AnimalListKind(focused);
        // A kind missing on either side, or no focused animal at all, lets the animal through, so
        // the filter does not empty the list when there is nothing to compare with.
        return !kind || !focusedKind || *kind == *focusedKind;
    }
    default:
        return true;
    }
}

const GameObjectManager::ObjectMap& GuiAnimalList::GetObjectSource()
{
    return GAMEOBJECTMANAGER()->GetFlaggedObjects(ANIMAL);
}

GuiObjectListEntry* GuiAnimalList::CreateEntry()
{
    return new GuiAnimalListEntry(this);
}

void GuiAnimalList::OnEntrySelected(GuiObjectListEntry* entry, bool quiet)
{
    SelectEntryWithButtons(entry, quiet, m_sell, m_sellAll);
}

// The entry is unused, so the sales may pass null just to disable the buttons.
void GuiAnimalList::OnEntryDeselected(GuiObjectListEntry* /*entry*/)
{
    DisableEntryButtons(m_sell, m_sellAll);
}

void GuiAnimalList::OnEntryActivated(GuiObjectListEntry* entry)
{
    if (!loaded || !entry)
    {
        return;
    }
    // Hiding the list drops its selection, which names the animal the status shows: it is taken
    // back quietly.
    const std::uint32_t animalId = entry->GetObjectId();
    // The order matters: the status panel reads its animal from this list's selection, so the
    // selection must be back before the panel's Show.
    Hide();
    SelectObject(animalId, false);
    GUIANIMALSTATUS()->Show();
}

void GuiAnimalList::ShowDisposalDisabled()
{
    showMessage(L"captionldisposaldisabled", L"textdisposaldisabled", gui::kMessageBoxNoButton, gui::kMessageBoxOk,
                gui::kMessageBoxNoButton);
}

void GuiAnimalList::SellAnimal(std::uint32_t id)
{
    // Id 0 stands for no animal, and an id whose object no longer exists is skipped, so a stale id
    // sells nothing.
    if (id != 0 && GAMEOBJECTMANAGER()->ObjectOrNull(id))
    {
        ScreensHooks::Tell(&ScreensHooks::destroyObjectSold, id);
    }
}

void GuiAnimalList::OnSell()
{
    // Asked before the selection is checked, so the notice appears even when no row is selected.
    if (!ScreensHooks::Ask(&ScreensHooks::isDisposalEnabled, true))
    {
        ShowDisposalDisabled();
        return;
    }
    GuiObjectListEntry* selected = GetSelectedEntry();
    if (!loaded || !selected || !selected->ResolveObject())
    {
        return;
    }
    SellAnimal(selected->GetObjectId());
    ClearSelectionQuietly();
    Rebuild();
    if (GetEntries().empty())
    {
        OnEntryDeselected(nullptr);
    }
    else
    {
        // Moves on to the first remaining row, so repeated clicks sell one animal after another;
        // an empty list disables the buttons instead.
        SelectObject(GetEntries().front()->GetObjectId(), true);
    }
}

void GuiAnimalList::OnSellAllSelected()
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
    if (showMessage(L"captionsellallanimals", L"textsellallanimals", gui::kMessageBoxYes, gui::kMessageBoxNoButton,
                    gui::kMessageBoxNo) != gui::kMessageBoxYes)
    {
        return;
    }
    // The selection may have changed while the question was open.
    selected = GetSelectedEntry();
    // Id and kind are read before DeselectGameObject, which with false does not spare the object
    // lists. If the selection vanished meanwhile, id is 0 and kind empty, and the sale below does
    // nothing.
    const std::uint32_t id = selected ? selected->GetObjectId() : 0;
    const GameObjectPtr animal = selected ? selected->ResolveObject() : GameObjectPtr();
    const std::string* kindValue = AnimalListKind(animal);
    const std::string kind = kindValue ? *kindValue : std::string();
    DeselectGameObject(false);
    if (kind.empty())
    {
        SellAnimal(id);
    }
    else
    {
        // Only listed animals: one that the filter hides stays. The ids first, as selling changes
        // the park under the walk.
        std::vector<std::uint32_t> sold;
        for (const GuiObjectListEntry* entry : GetEntries())
        {
            const std::string* entryKind = AnimalListKind(entry->ResolveObject());
            if (entryKind && *entryKind == kind)
            {
                // With lions 4 and 9 and a zebra 7 listed and lion 4 selected, sold becomes 4 and
                // 9.
                sold.push_back(entry->GetObjectId());
            }
        }
        for (const std::uint32_t soldId : sold)
        {
            SellAnimal(soldId);
        }
    }
    if (GuiObjectListEntry* still = GetSelectedEntry(); loaded && still && still->GetObjectId() != 0)
    {
        OnEntryDeselected(still);
        still->Deselect();
        ClearSelectionQuietly();
    }
    Rebuild();
    // Runs after the rebuild whether or not a row was left selected, so both buttons end up
    // disabled.
    OnEntryDeselected(nullptr);
}
