/*
 * Runs the list of plants: which are shown, in what order, and how the player sells them.
 * BindControls ties the layout's buttons and toggles to the handlers. The sort and filter handlers
 * set the comparator or the mode and then rebuild the list, for which this class supplies the
 * source of objects, the test and the rows. Both sell handlers ask the player first, read the
 * selection afresh, sell by id, and then clear the selection and rebuild.
 */
#include "game/screens/GuiPlantList.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/Callback.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiPlantListEntry.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/ScreensHooks.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// These names, the comparators below, m_sorts and the kSort constants share one index: 2 is the
// sale value in all of them. A new sort has to be added to each at the same place, and the limits
// of 4 raised.
constexpr const wchar_t* kPlantListSortNames[] = {L"sort_alphabetical", L"sort_status", L"sort_value",
                                                  L"sort_attractiveness"};
constexpr ObjectListComparator kPlantListSorts[] = {&CompareByName, &CompareBySatisfaction, &CompareBySaleValue,
                                                    &CompareByAttractiveness};
} // namespace

GuiPlantList* GUIPLANTLIST()
{
    return GuiPlantList::Access();
}

// The questions and notices go through the showMessage member, so another function can be put in
// its place.
GuiPlantList::GuiPlantList() : GuiScreen(L"plantlist"), showMessage(&ShowObjectListMessage)
{
    startPosMovingIn = {1.5f, 0.0f};
}

gui::Radiobutton* GuiPlantList::GetSortButton(std::int32_t index) const
{
    // An index outside 0 to 3 gives null instead of reading past the array. Before BindControls a
    // valid index gives null too.
    return index >= 0 && index < 4 ? m_sorts[index] : nullptr;
}

bool GuiPlantList::BindControls()
{
    // The parts are looked up before the first one is bound, so an incomplete layout fails before
    // any callback is attached.
    if (!HasObjectListButtons(this, {L"sell", L"sellallselected"}) || !HasObjectListTogglePair(this, L"selected"))
    {
        return false;
    }
    for (const wchar_t* sort : kPlantListSortNames)
    {
        if (!HasObjectListTogglePair(this, sort))
        {
            return false;
        }
    }
    if (!GuiBindButton(this, L"sellallselected", m_sellAll,
                       NewCallback<MethodCallback<GuiPlantList, void>>(this, &GuiPlantList::OnSellAllSelected),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"sell", m_sell,
                       NewCallback<MethodCallback<GuiPlantList, void>>(this, &GuiPlantList::OnSell),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    // Nothing is selected yet, so both buttons start disabled; from here on OnEntrySelected and
    // OnEntryDeselected look after them.
    m_sellAll->SetEnabled(false);
    m_sell->SetEnabled(false);
    // Sorts and filter get separate groups, so choosing a sort leaves the filter toggle as it is.
    auto sortGroup = std::make_shared<gui::RadiobuttonGroup>();
    auto filterGroup = std::make_shared<gui::RadiobuttonGroup>();
    for (std::int32_t i = 0; i < 4; ++i)
    {
        // For i = 1 the base is sort_status, so sort_status_on and sort_status_off become the pair
        // behind m_sorts[1].
        const std::wstring base = kPlantListSortNames[i];
        if (!GuiBindRadioButtonWithSender(this, base + L"_on", base + L"_off", sortGroup, m_sorts[i],
                                          NewCallback<MethodCallback1Param<GuiPlantList, void, gui::Component*>>(
                                              this, &GuiPlantList::OnSortButton)))
        {
            return false;
        }
    }
    if (!GuiBindRadioButton(this, L"selected_on", L"selected_off", filterGroup, true, m_selectedToggle,
                            NewCallback<MethodCallback<GuiPlantList, void>>(this, &GuiPlantList::OnFilterToggled)))
    {
        return false;
    }
    // The layout puts buttons behind the panel's background; the toggles stand in front of it.
    for (gui::Radiobutton* toggle : m_sorts)
    {
        BringChildToFront(toggle);
    }
    BringChildToFront(m_selectedToggle);
    m_sorts[kSortStatus]->SetChecked(true);
    // The handler is called directly, so the comparator matches the checked button from the start
    // without relying on SetChecked to raise an event.
    OnSortButton(m_sorts[kSortStatus]);
    return true;
}

void GuiPlantList::OnSortButton(gui::Component* sender)
{
    for (std::int32_t i = 0; i < 4; ++i)
    {
        // Without the test for null, a null sender would match a slot of m_sorts that isn't bound
        // yet.
        if (sender && sender == m_sorts[i])
        {
            ApplySortButton(m_sorts[i]->IsChecked(), kPlantListSorts[i]);
            return;
        }
    }
    // A sender that is none of the sort buttons removes the comparator, and the list is still
    // rebuilt.
    SetComparator(nullptr);
    Rebuild();
}

void GuiPlantList::OnFilterToggled()
{
    if (!loaded)
    {
        return;
    }
    // A missing toggle counts as unchecked, which means no filter.
    const std::int32_t mode = m_selectedToggle && m_selectedToggle->IsChecked() ? kFilterSameKind : kFilterNone;
    // The list is rebuilt only when the mode really changes.
    if (mode != m_filterMode)
    {
        m_filterMode = mode;
        Rebuild();
    }
}

bool GuiPlantList::AcceptsObject(const GameObjectPtr& object, const GameObjectPtr& focused)
{
    // A withered plant (its AI state the dead one) is never listed.
    if (!object || !object->TestBool(PLANT) || ScreensHooks::Ask(&ScreensHooks::isDeadActor, false, object))
    {
        return false;
    }
    if (m_filterMode == kFilterSameKind)
    {
        const std::string* kind = ObjectListKind(object);
        const std::string* focusedKind = ObjectListKind(focused);
        // When either kind is unknown there is nothing to compare, and the plant falls through to
        // the ACTIVE test as if no filter were set.
        if (kind && focusedKind)
        {
            // The focused plant's kind in any state, so one being placed is listed too.
            return *kind == *focusedKind;
        }
    }
    return object->TestBool(ACTIVE);
}

const GameObjectManager::ObjectMap& GuiPlantList::GetObjectSource()
{
    // The source already holds flagged objects only; AcceptsObject tests PLANT again, so it also
    // holds for an object from elsewhere.
    return GAMEOBJECTMANAGER()->GetFlaggedObjects(PLANT);
}

GuiObjectListEntry* GuiPlantList::CreateEntry()
{
    return new GuiPlantListEntry(this);
}

void GuiPlantList::OnEntrySelected(GuiObjectListEntry* entry, bool quiet)
{
    SelectEntryWithButtons(entry, quiet, m_sell, m_sellAll);
}

void GuiPlantList::OnEntryDeselected(GuiObjectListEntry* /*entry*/)
{
    DisableEntryButtons(m_sell, m_sellAll);
}

void GuiPlantList::OnSell()
{
    // Disposal is tested before the selection, so the player gets the notice even with nothing
    // selected. OnSellAllSelected tests the selection first and stays silent in that case.
    if (!IsObjectListDisposalEnabled())
    {
        ShowDisposalDisabledMessage(showMessage);
        return;
    }
    if (!loaded || !GetSelectedEntry())
    {
        return;
    }
    if (showMessage(L"captionsellselectedplant", L"textsellselectedplant", gui::kMessageBoxYes,
                    gui::kMessageBoxNoButton, gui::kMessageBoxNo) != gui::kMessageBoxYes)
    {
        return;
    }
    // The selection may have changed while the question was open.
    if (GuiObjectListEntry* selected = GetSelectedEntry())
    {
        SellListedObject(selected->GetObjectId());
        // The selection is cleared before the rebuild, so it doesn't outlast the sold plant's row.
        ClearSelectionQuietly();
        Rebuild();
    }
}

void GuiPlantList::OnSellAllSelected()
{
    if (!loaded || !GetSelectedEntry())
    {
        return;
    }
    if (!IsObjectListDisposalEnabled())
    {
        ShowDisposalDisabledMessage(showMessage);
        return;
    }
    if (showMessage(L"captionsellallplants", L"textsellallplants", gui::kMessageBoxYes, gui::kMessageBoxNoButton,
                    gui::kMessageBoxNo) != gui::kMessageBoxYes)
    {
        return;
    }
    GuiObjectListEntry* selected = GetSelectedEntry();
    if (!selected)
    {
        return;
    }
    // Id and kind are copied out first, so the sales below depend neither on the entry nor on its
    // object.
    const std::uint32_t id = selected->GetObjectId();
    const std::string* kindValue = ObjectListKind(selected->ResolveObject());
    const std::string kind = kindValue ? *kindValue : std::string();
    // Without a kind no other plant can match, so only the selected one is sold.
    if (kind.empty())
    {
        SellListedObject(id);
    }
    else
    {
        // Only listed plants; the ids first, as selling changes the park under the walk.
        std::vector<std::uint32_t> sold;
        // With the kind palm and listed plants of kinds palm, fern and palm, two ids are
        // collected. Plants hidden by the filter or the ACTIVE test aren't among the entries and
        // stay.
        for (const GuiObjectListEntry* entry : GetEntries())
        {
            const std::string* entryKind = ObjectListKind(entry->ResolveObject());
            if (entryKind && *entryKind == kind)
            {
                sold.push_back(entry->GetObjectId());
            }
        }
        for (const std::uint32_t soldId : sold)
        {
            SellListedObject(soldId);
        }
    }
    ClearSelectionQuietly();
    Rebuild();
}
