/*
 * Supplies the visitor-specific parts of an object list and sends visitors home. GetObjectSource
 * and AcceptsObject decide which objects are listed, CreateEntry makes their rows, and the
 * selection and change callbacks keep the two send-home buttons in step with the list.
 * BindControls has to succeed first, as it fills the button and toggle pointers. Both send-home
 * handlers act on the game objects first and then call Rebuild, so that the rows follow the park.
 */
#include "game/screens/GuiVisitorList.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/Callback.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/GuiVisitorListEntry.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Names, comparators and m_sorts share one index, given by kSortAlphabetical and kSortStatus. A
// new order needs an entry in each, and the bounds of 2 in this file must grow with them.
constexpr const wchar_t* kVisitorListSortNames[] = {L"sort_alphabetical", L"sort_status"};
constexpr ObjectListComparator kVisitorListSorts[] = {&CompareByName, &CompareBySatisfaction};
} // namespace

GuiVisitorList* GUIVISITORLIST()
{
    return GuiVisitorList::Access();
}

GuiVisitorList::GuiVisitorList() : GuiScreen(L"visitorlist"), showMessage(&ShowObjectListMessage)
{
    startPosMovingIn = {1.5f, 0.0f};
}

// Null for an index other than 0 or 1, and also for a valid one before BindControls has bound the
// toggles.
gui::Radiobutton* GuiVisitorList::GetSortButton(std::int32_t index) const
{
    return index >= 0 && index < 2 ? m_sorts[index] : nullptr;
}

// Checks that the buttons and toggle pairs exist before binding the first of them, so a layout
// lacking one is refused with no handler attached.
bool GuiVisitorList::BindControls()
{
    if (!HasObjectListButtons(this, {L"sendhomeallselected", L"sendhome"}))
    {
        return false;
    }
    for (const wchar_t* sort : kVisitorListSortNames)
    {
        if (!HasObjectListTogglePair(this, sort))
        {
            return false;
        }
    }
    if (!GuiBindButton(this, L"sendhomeallselected", m_sendHomeAll,
                       NewCallback<MethodCallback<GuiVisitorList, void>>(this, &GuiVisitorList::OnSendHomeAll),
                       gui::GuiEventClicked, true) ||
        !GuiBindButton(this, L"sendhome", m_sendHome,
                       NewCallback<MethodCallback<GuiVisitorList, void>>(this, &GuiVisitorList::OnSendHome),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    // Both stay off while the binding can still fail. The single one then waits for
    // OnEntrySelected.
    m_sendHomeAll->SetEnabled(false);
    m_sendHome->SetEnabled(false);
    // Both toggles are bound with this one group, which makes them alternatives to each other.
    auto sortGroup = std::make_shared<gui::RadiobuttonGroup>();
    for (std::int32_t i = 0; i < 2; ++i)
    {
        const std::wstring base = kVisitorListSortNames[i];
        if (!GuiBindRadioButtonWithSender(this, base + L"_on", base + L"_off", sortGroup, m_sorts[i],
                                          NewCallback<MethodCallback1Param<GuiVisitorList, void, gui::Component*>>(
                                              this, &GuiVisitorList::OnSortButton)))
        {
            return false;
        }
    }
    // The layout puts buttons behind the panel's background; the toggles stand in front of it.
    for (gui::Radiobutton* toggle : m_sorts)
    {
        BringChildToFront(toggle);
    }
    m_sendHomeAll->SetEnabled(true);
    // Has to come before the call below, because OnSortButton reads IsChecked to apply the order.
    m_sorts[kSortStatus]->SetChecked(true);
    OnSortButton(m_sorts[kSortStatus]);
    return true;
}

void GuiVisitorList::OnSortButton(gui::Component* sender)
{
    for (std::int32_t i = 0; i < 2; ++i)
    {
        // Without the null test, a null sender would match a toggle that is not bound yet. A
        // sender that matches neither toggle falls through to a list without a comparator.
        if (sender && sender == m_sorts[i])
        {
            ApplySortButton(m_sorts[i]->IsChecked(), kVisitorListSorts[i]);
            return;
        }
    }
    SetComparator(nullptr);
    Rebuild();
}

// The source already holds flagged visitors, so it is the ACTIVE test that narrows the list. The
// focused object plays no part.
bool GuiVisitorList::AcceptsObject(const GameObjectPtr& object, const GameObjectPtr& /*focused*/)
{
    return object && object->TestBool(VISITOR) && object->TestBool(ACTIVE);
}

const GameObjectManager::ObjectMap& GuiVisitorList::GetObjectSource()
{
    return GAMEOBJECTMANAGER()->GetFlaggedObjects(VISITOR);
}

GuiObjectListEntry* GuiVisitorList::CreateEntry()
{
    return new GuiVisitorListEntry(this);
}

// The button follows the listed rows, not the number of visitors in the park. The pointer is null
// until BindControls has run.
void GuiVisitorList::OnObjectsChanged()
{
    if (m_sendHomeAll)
    {
        m_sendHomeAll->SetEnabled(!GetEntries().empty());
    }
}

void GuiVisitorList::OnEntrySelected(GuiObjectListEntry* entry, bool quiet)
{
    if (!loaded || !entry)
    {
        return;
    }
    m_sendHome->SetEnabled(true);
    // A quiet selection enables the button but is not passed on to the game's own selection.
    if (!quiet)
    {
        SelectGameObject(entry->GetObjectId(), false);
    }
}

void GuiVisitorList::OnEntryDeselected(GuiObjectListEntry* /*entry*/)
{
    if (m_sendHome)
    {
        m_sendHome->SetEnabled(false);
    }
}

void GuiVisitorList::OnSendHome()
{
    GuiObjectListEntry* selected = GetSelectedEntry();
    if (!loaded || !selected)
    {
        return;
    }
    // When the visitor cannot be dismissed, the list and its selection stay as they are.
    if (!DismissVisitor(selected->GetObjectId()))
    {
        return;
    }
    Rebuild();
    // The selection moves to the first remaining row, so repeated clicks send one visitor after
    // another home. With no row left, the button is switched off and the selection is set to id 0.
    if (GetEntries().empty())
    {
        OnEntryDeselected(nullptr);
        SelectObject(0, false);
    }
    else
    {
        SelectObject(GetEntries().front()->GetObjectId(), true);
    }
}

void GuiVisitorList::OnSendHomeAll()
{
    if (!loaded || showMessage(L"captionkickoutallvisitors", L"textkickoutallvisitors", gui::kMessageBoxYes,
                               gui::kMessageBoxNoButton, gui::kMessageBoxNo) != gui::kMessageBoxYes)
    {
        return;
    }
    // The game's selection is dropped while the selected visitor still exists, before the loop
    // below sells it.
    if (GetSelectedEntry())
    {
        DeselectGameObject(false);
    }
    // Every visitor of the park, also those the list leaves out (not yet or no longer active).
    std::vector<std::uint32_t> ids;
    // The ids are copied first: selling can change the flagged map, and removing entries while
    // walking it would break the loop.
    for (const auto& [id, visitor] : GAMEOBJECTMANAGER()->GetFlaggedObjects(VISITOR))
    {
        ids.push_back(id);
    }
    // Told once with the full count before the first visitor goes: twelve visitors pass 12.
    ScreensHooks::Tell(&ScreensHooks::lowerVisitorTargets, static_cast<std::int32_t>(ids.size()));
    for (const std::uint32_t id : ids)
    {
        SellListedObject(id);
    }
    Rebuild();
}
