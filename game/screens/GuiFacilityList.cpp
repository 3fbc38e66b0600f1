/*
 * Runs the facility list on top of the shared object list: it decides which park objects get a
 * row, in which order, and what the buttons do to the selected one. Binding the controls sets the
 * first sort order, and later clicks on the toggles change the comparator or the filter and
 * rebuild the rows. Selecting a row enables the buttons. Selling and opening or closing go through
 * the selected row's object, which is fetched again after each question to the player because the
 * selection can change meanwhile.
 */
#include "game/screens/GuiFacilityList.h"

#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/Callback.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiFacilityListEntry.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// This array and the next run in parallel, in the order of the kSort constants, which is also the
// order of m_sorts. An entry added or moved in one has to be added or moved in all of them.
constexpr const wchar_t* kFacilityListSortNames[] = {L"sort_alphabetical", L"sort_profit", L"sort_decay",
                                                     L"sort_attractiveness"};
constexpr ObjectListComparator kFacilityListSorts[] = {&CompareByName, &CompareByProfit, &CompareByMaintenance,
                                                       &CompareByAttractiveness};

// Whether the build system lets the player take the facility away.
bool FacilityListCanRemove(const GameObjectPtr& facility)
{
    return facility && ScreensHooks::Ask(&ScreensHooks::canRemoveObject, false, facility);
}
} // namespace

GuiFacilityList* GUIFACILITYLIST()
{
    return GuiFacilityList::Access();
}

GuiFacilityList::GuiFacilityList() : GuiScreen(L"facilitylist"), showMessage(&ShowObjectListMessage)
{
    startPosMovingIn = {1.5f, 0.0f};
}

gui::Radiobutton* GuiFacilityList::GetSortButton(std::int32_t index) const
{
    // An index outside 0 to 3 gives null instead of reading past the array.
    return index >= 0 && index < 4 ? m_sorts[index] : nullptr;
}

bool GuiFacilityList::BindControls()
{
    // These presence checks come before the first binding, so a layout that lacks one of the names
    // fails before any handler is attached.
    if (!HasObjectListButtons(this, {L"sell", L"sellallselected", L"closeallselected", L"openallselected"}) ||
        !HasObjectListTogglePair(this, L"selected"))
    {
        return false;
    }
    for (const wchar_t* sort : kFacilityListSortNames)
    {
        if (!HasObjectListTogglePair(this, sort))
        {
            return false;
        }
    }
    if (!GuiBindButton(this, L"sellallselected", m_sellAll,
                       NewCallback<MethodCallback<GuiFacilityList, void>>(this, &GuiFacilityList::OnSellAllSelected),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"sell", m_sell,
                       NewCallback<MethodCallback<GuiFacilityList, void>>(this, &GuiFacilityList::OnSell),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"closeallselected", m_closeAll,
                       NewCallback<MethodCallback<GuiFacilityList, void>>(this, &GuiFacilityList::OnCloseAllSelected),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"openallselected", m_openAll,
                       NewCallback<MethodCallback<GuiFacilityList, void>>(this, &GuiFacilityList::OnOpenAllSelected),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    // No row has been selected yet, so all four action buttons start disabled; OnEntrySelected
    // turns them on.
    SetButtonsEnabled(false, false);
    // The sort toggles share one group and the filter has its own, so checking the filter leaves
    // the chosen sort order alone.
    auto sortGroup = std::make_shared<gui::RadiobuttonGroup>();
    auto filterGroup = std::make_shared<gui::RadiobuttonGroup>();
    for (std::int32_t i = 0; i < 4; ++i)
    {
        // The layout names are built from the base: "sort_profit" looks for "sort_profit_on" and
        // "sort_profit_off".
        const std::wstring base = kFacilityListSortNames[i];
        if (!GuiBindRadioButtonWithSender(this, base + L"_on", base + L"_off", sortGroup, m_sorts[i],
                                          NewCallback<MethodCallback1Param<GuiFacilityList, void, gui::Component*>>(
                                              this, &GuiFacilityList::OnSortButton)))
        {
            return false;
        }
    }
    if (!GuiBindRadioButton(
            this, L"selected_on", L"selected_off", filterGroup, true, m_selectedToggle,
            NewCallback<MethodCallback<GuiFacilityList, void>>(this, &GuiFacilityList::OnFilterToggled)))
    {
        return false;
    }
    // The layout puts buttons behind the panel's background; the toggles stand in front of it.
    for (gui::Radiobutton* toggle : m_sorts)
    {
        BringChildToFront(toggle);
    }
    BringChildToFront(m_selectedToggle);
    // The list starts on maintenance, the costliest first.
    m_sorts[kSortDecay]->SetChecked(true);
    // The handler is called directly so that the comparator matches the toggle just checked. It
    // reads IsChecked, so the check has to be set first.
    OnSortButton(m_sorts[kSortDecay]);
    return true;
}

void GuiFacilityList::SetButtonsEnabled(bool sell, bool openClose)
{
    // One flag drives both sell buttons and the other both open and close buttons. Buttons that
    // are still null are skipped.
    for (gui::Button* button : {m_sell, m_sellAll})
    {
        if (button)
        {
            button->SetEnabled(sell);
        }
    }
    for (gui::Button* button : {m_openAll, m_closeAll})
    {
        if (button)
        {
            button->SetEnabled(openClose);
        }
    }
}

void GuiFacilityList::OnSortButton(gui::Component* sender)
{
    // The sender is matched by pointer, and its index picks the comparator: m_sorts[1] leads to
    // CompareByProfit. The checked state is passed along with it.
    for (std::int32_t i = 0; i < 4; ++i)
    {
        if (sender && sender == m_sorts[i])
        {
            ApplySortButton(m_sorts[i]->IsChecked(), kFacilityListSorts[i]);
            return;
        }
    }
    // A null or unknown sender ends here: the comparator is dropped and the rows are built without
    // one.
    SetComparator(nullptr);
    Rebuild();
}

void GuiFacilityList::OnFilterToggled()
{
    if (!loaded)
    {
        return;
    }
    // Same kind is 0 and no filter is 1, so the member's starting value is not zero. A missing
    // toggle counts as unchecked, and an unchanged mode skips the rebuild.
    const std::int32_t mode = m_selectedToggle && m_selectedToggle->IsChecked() ? kFilterSameKind : kFilterNone;
    if (mode != m_filterMode)
    {
        m_filterMode = mode;
        Rebuild();
    }
}

bool GuiFacilityList::AcceptsObject(const GameObjectPtr& object, const GameObjectPtr& focused)
{
    // HasBool asks whether the OPEN key exists, not whether it is true, so a closed vendor still
    // gets a row. Items and upgrades are turned away by folder even if they carry the vendor or
    // service flag.
    if (!object || !object->HasBool(OPEN) || object->GetFolder() == L"item" || object->GetFolder() == L"upgrade" ||
        (!object->TestBool(VENDOR) && !object->TestBool(SERVICE)))
    {
        return false;
    }
    // With both kinds known, the comparison alone decides and ACTIVE is not looked at. If either
    // kind is missing, for instance with nothing focused, the object is judged by ACTIVE as
    // without the filter.
    if (m_filterMode == kFilterSameKind)
    {
        const std::string* kind = ObjectListKind(object);
        const std::string* focusedKind = ObjectListKind(focused);
        if (kind && focusedKind)
        {
            return *kind == *focusedKind;
        }
    }
    return object->TestBool(ACTIVE);
}

const GameObjectManager::ObjectMap& GuiFacilityList::GetObjectSource()
{
    // Not the OPEN index: it holds what was open when it entered the park, so a facility that
    // came in closed (from a saved park, or built closed) would never be listed nor reopened here.
    return GAMEOBJECTMANAGER()->GetObjects();
}

GuiObjectListEntry* GuiFacilityList::CreateEntry()
{
    return new GuiFacilityListEntry(this);
}

void GuiFacilityList::OnEntrySelected(GuiObjectListEntry* entry, bool quiet)
{
    if (!loaded || !entry)
    {
        return;
    }
    // In the editor anything may go; in the game only what the player could build.
    Application* application = GetApplication();
    bool sellable = application && application->IsEditorDialogOpen();
    if (!sellable)
    {
        // A row whose object no longer resolves still enables the sell buttons; OnSell asks again
        // and stops there, because FacilityListCanRemove refuses null.
        const GameObjectPtr facility = entry->ResolveObject();
        sellable = !facility || !facility->TestBool(NOTBUILDABLE);
    }
    SetButtonsEnabled(sellable, true);
    // A quiet selection changes only the list and its buttons; otherwise the facility is selected
    // in the game too.
    if (!quiet)
    {
        SelectGameObject(entry->GetObjectId(), false);
    }
}

void GuiFacilityList::OnEntryDeselected(GuiObjectListEntry* /*entry*/)
{
    SetButtonsEnabled(false, false);
}

void GuiFacilityList::OnSell()
{
    // This check comes before the one for a selected row, so the player gets the message even with
    // nothing selected.
    if (!IsObjectListDisposalEnabled())
    {
        ShowDisposalDisabledMessage(showMessage);
        return;
    }
    GuiObjectListEntry* selected = GetSelectedEntry();
    if (!loaded || !selected || !FacilityListCanRemove(selected->ResolveObject()))
    {
        return;
    }
    SellListedObject(selected->GetObjectId());
    // The selection is moved to id 0 before the rebuild, so the rebuild does not start from the id
    // that was just sold.
    SelectObject(0, false);
    Rebuild();
}

void GuiFacilityList::OnSellAllSelected()
{
    if (!IsObjectListDisposalEnabled())
    {
        ShowDisposalDisabledMessage(showMessage);
        return;
    }
    if (!loaded || !GetSelectedEntry())
    {
        return;
    }
    // Only an explicit yes goes on; any other answer leaves the park as it was.
    if (showMessage(L"captionsellallfacilitys", L"textsellallfacilitys", gui::kMessageBoxYes, gui::kMessageBoxNoButton,
                    gui::kMessageBoxNo) != gui::kMessageBoxYes)
    {
        return;
    }
    // The selection may have changed while the question was open.
    GuiObjectListEntry* selected = GetSelectedEntry();
    const GameObjectPtr facility = selected ? selected->ResolveObject() : GameObjectPtr();
    if (!FacilityListCanRemove(facility))
    {
        return;
    }
    // Every facility of the type, listed or not; the ids first, as selling changes the park.
    std::vector<std::uint32_t> ids;
    // Name and folder together make up the type, so an object of the same name in another folder
    // is not sold.
    GAMEOBJECTMANAGER()->CollectObjectIds(ids, facility->GetName(), facility->GetFolder());
    for (const std::uint32_t id : ids)
    {
        SellListedObject(id);
    }
    SelectObject(0, false);
    Rebuild();
}

void GuiFacilityList::SetAllOpen(bool open)
{
    if (!loaded || !GetSelectedEntry())
    {
        return;
    }
    const int answer = open ? showMessage(L"captionopenallfacilitys", L"textopenallfacilitys", gui::kMessageBoxYes,
                                          gui::kMessageBoxNoButton, gui::kMessageBoxNo)
                            : showMessage(L"captioncloseallfacilitys", L"textcloseallfacilitys", gui::kMessageBoxYes,
                                          gui::kMessageBoxNoButton, gui::kMessageBoxNo);
    if (answer != gui::kMessageBoxYes)
    {
        return;
    }
    // The selection is read again after the question, and an empty one simply opens or closes
    // nothing.
    GuiObjectListEntry* selected = GetSelectedEntry();
    if (const GameObjectPtr facility = selected ? selected->ResolveObject() : GameObjectPtr())
    {
        // Copied first: opening or closing may touch the folder's objects.
        std::vector<GameObjectPtr> same;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFolderObjects(facility->GetFolder()))
        {
            // The name is compared within the selected facility's folder, and objects without an
            // OPEN key are left out because they have no such state to change.
            if (object && object->GetName() == facility->GetName() && object->HasBool(OPEN))
            {
                same.push_back(object);
            }
        }
        // The copied shared pointers also keep each object alive until its turn, even if an
        // earlier call takes it out of the folder.
        for (const GameObjectPtr& object : same)
        {
            ScreensHooks::Tell(&ScreensHooks::setObjectOpen, object, open);
        }
    }
    // Refreshing the values is enough here: AcceptsObject looks only for the presence of the OPEN
    // key, so closing a facility does not by itself cost it its row.
    UpdateValues(EventData());
}
