#include "game/screens/GuiObjectList.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiDeleteRows.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiGlobals.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiObjectListEntry.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/GuiWaitCursor.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include <algorithm>

namespace
{
constexpr const wchar_t* kObjectListFrontMenu = L"frontmenu";

template <class T> T* ObjectListFind(gui::Container* container, const wchar_t* name, gui::GuiTypeId type)
{
    return dynamic_cast<T*>(container->FindChild(name, type, false, true));
}

std::uint32_t ObjectListFocusedId()
{
    return ScreensHooks::Ask(&ScreensHooks::getFocusedObjectId, 0u);
}
} // namespace

GuiObjectList::GuiObjectList(gui::Container* parent, const std::wstring& layerName, gui::GuiTypeId typeId)
    : GuiAppContainer(parent, layerName, typeId)
{
    startPosMovingIn = {0.0f, -0.5f};
    Rebuild();
}

GuiObjectList::~GuiObjectList()
{
    m_timer.Stop();
    DeleteRows();
    delete m_template;
    m_template = nullptr;
}

void GuiObjectList::DeleteRows()
{
    m_selected = nullptr;
    GuiDeleteRows(m_entries);
}

void GuiObjectList::Unload()
{
    m_timer.Stop();
    // The rows hold the grid's pointers and the template the old layout: both go with it.
    DeleteRows();
    delete m_template;
    m_template = nullptr;
    m_list = nullptr;
    m_caption = nullptr;
    m_closeButton = nullptr;
    GuiAppContainer::Unload();
}

bool GuiObjectList::OnInit()
{
    if (loaded)
    {
        return true;
    }
    if (!FindChild(L"closelist", gui::GuiTypeButton, false, false) ||
        !GuiBindButton(this, L"closelist", m_closeButton,
                       NewCallback<MethodCallback<gui::Container, void>>(this, &gui::Container::Hide),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_closeButton->AddHotKey(kEscapeKey);
    m_caption = ObjectListFind<gui::Text>(this, L"captionname", gui::GuiTypeText);
    if (!m_caption)
    {
        return false;
    }
    m_captionBase = m_caption->text;
    m_list = ObjectListFind<gui::ScrollableContainer>(this, L"list", gui::GuiTypeScrollableContainer);
    if (!m_list || !GuiAttachScrollBar(m_list, this, L"scrollitem_top", L"scrollitem_bottom", L"scrollitem_back",
                                       L"scrollitem_thumb", true))
    {
        m_list = nullptr;
        return false;
    }
    if (m_list->verticalBar)
    {
        m_scrollBarPos[0] = m_list->verticalBar->relX;
        m_scrollBarPos[1] = m_list->verticalBar->relY;
    }
    if (!GuiSetupGridFromTemplates(m_list, this, L"listentry", m_entryWidth, m_entryHeight))
    {
        m_list = nullptr;
        return false;
    }
    m_template = CreateEntry();
    if (m_template)
    {
        m_template->ownedByParent = false;
        if (!m_template->Init(false))
        {
            LogDebugFormat(LOGSOURCE(), L"Could not load gui layer: #", m_template->layerName);
        }
    }
    else
    {
        LogDebugFormat(LOGSOURCE(), L"Failed to create dummy entry for #", name);
    }
    if (!BindControls())
    {
        return false;
    }
    GUIFRONTMENU()->RegisterExclusiveScreen(this);
    return true;
}

void GuiObjectList::OnShow()
{
    if (!loaded)
    {
        return;
    }
    GuiWaitCursor busy;
    m_listenerName = ToNarrow(layerName) + "::UpdateValues";
    m_timer.Start(m_listenerName, this, &GuiObjectList::UpdateValues, GuiTimerListener::TicksIn(m_updateInterval), 1);
    SelectObject(ObjectListFocusedId(), false);
    Rebuild();
    Container::Show();
    if (GuiAppContainer* frontMenu = FindGuiScreen(kObjectListFrontMenu))
    {
        gui::GUIMANAGER()->BringChildToFront(frontMenu);
    }
    GUIFRONTMENU()->HideOtherExclusiveScreens(this);
}

void GuiObjectList::FinishShow()
{
    if (m_list && m_list->verticalBar)
    {
        m_list->verticalBar->SetRelPos(m_scrollBarPos[0], m_scrollBarPos[1], true);
    }
    Container::FinishShow();
}

void GuiObjectList::OnHide()
{
    if (!loaded)
    {
        return;
    }
    // Every exclusive screen that opens hides the others, closed ones included; a closed list
    // still holds the world's selected row, and dropping the selection then would close the
    // screen that is opening (the help sheet shows the selected animal).
    const bool wasOpen = IsShown() || IsShowing();
    if (SingletonExists<GuiFrontMenu>())
    {
        GUIFRONTMENU()->UncheckListToggle(this);
    }
    m_timer.Stop();
    if (m_selected && wasOpen)
    {
        DeselectGameObject(false);
        // The world's deselection reaches the lists only as its steps arrive; this one lets go
        // of its row either way.
        SelectObject(0, false);
    }
    Container::Hide();
}

bool GuiObjectList::UpdateValues(const EventData& /*event*/)
{
    if (!loaded || !gui::GUIMANAGER()->guiEnabled || !visible || hidden || hiding)
    {
        return false;
    }
    Rebuild();
    for (GuiObjectListEntry* entry : m_entries)
    {
        entry->UpdateValues();
    }
    return false;
}

void GuiObjectList::OnEntryClicked(GuiObjectListEntry* entry)
{
    if (loaded && entry)
    {
        SelectObject(entry->GetObjectId(), true);
        // The world's selection opens its own screens (information, commands) over the list the
        // player works in: the list and the front menu stay in front, so its buttons stay in reach.
        gui::GUIMANAGER()->BringChildToFront(this);
        if (GuiAppContainer* frontMenu = FindGuiScreen(kObjectListFrontMenu))
        {
            gui::GUIMANAGER()->BringChildToFront(frontMenu);
        }
    }
}

void GuiObjectList::OnEntryActivated(GuiObjectListEntry* entry)
{
    if (loaded && entry)
    {
        Hide();
    }
}

const GameObjectManager::ObjectMap& GuiObjectList::GetObjectSource()
{
    return GAMEOBJECTMANAGER()->GetObjects();
}

void GuiObjectList::SelectObject(std::uint32_t objectId, bool notify)
{
    if (!loaded)
    {
        return;
    }
    if (m_selected && m_selected->GetObjectId() == objectId)
    {
        return;
    }
    if (m_selected)
    {
        GuiObjectListEntry* previous = m_selected;
        OnEntryDeselected(previous);
        previous->Deselect();
        m_selected = nullptr;
    }
    if (objectId == 0)
    {
        return;
    }
    if (!shown && !showing && notify)
    {
        Rebuild();
    }
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [objectId](const GuiObjectListEntry* entry) { return entry->GetObjectId() == objectId; });
    if (found == m_entries.end() || m_selected)
    {
        return;
    }
    m_selected = *found;
    m_selected->Select(notify);
    OnEntrySelected(m_selected, !notify);
}

GuiObjectListEntry* GuiObjectList::MakeEntry()
{
    GuiObjectListEntry* entry = CreateEntry();
    if (!entry)
    {
        return nullptr;
    }
    ++m_createdEntries;
    entry->ownedByParent = false;
    if (!entry->CloneFrom(m_template))
    {
        // A row that could not be copied loads its own layout: nothing of a half copy stays
        // to be doubled by it.
        entry->DeleteChildren();
    }
    return entry;
}

void GuiObjectList::Rebuild()
{
    if (!loaded || !m_list)
    {
        return;
    }
    const float scroll = m_list->verticalBar ? m_list->verticalBar->GetPosition() : 0.0f;
    const std::uint32_t focusedId = ObjectListFocusedId();
    const GameObjectPtr focused = focusedId != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(focusedId) : GameObjectPtr();

    // The accepted ids in ascending order; the buffers are kept from one rebuild to the next, as
    // it runs every second while the list shows.
    m_acceptedIds.clear();
    for (const auto& [id, object] : GetObjectSource())
    {
        if (object && AcceptsObject(object, focused))
        {
            m_acceptedIds.push_back(id);
        }
    }
    std::sort(m_acceptedIds.begin(), m_acceptedIds.end());
    m_acceptedIds.erase(std::unique(m_acceptedIds.begin(), m_acceptedIds.end()), m_acceptedIds.end());
    m_acceptedTaken.assign(m_acceptedIds.size(), 0);

    // Rows stay in the grid while they are sorted out: when the same rows come back in the same
    // order, the grid is left as it is and the rows cost only their values.
    std::vector<GuiObjectListEntry*> kept;
    kept.reserve(m_entries.size());
    m_spareEntries.clear();
    for (GuiObjectListEntry* entry : m_entries)
    {
        if (!entry)
        {
            continue;
        }
        const auto found = std::lower_bound(m_acceptedIds.begin(), m_acceptedIds.end(), entry->GetObjectId());
        const auto index = static_cast<std::size_t>(found - m_acceptedIds.begin());
        if (found != m_acceptedIds.end() && *found == entry->GetObjectId() && !m_acceptedTaken[index])
        {
            m_acceptedTaken[index] = 1;
            entry->UpdateValues();
            kept.push_back(entry);
        }
        else
        {
            m_spareEntries.push_back(entry);
        }
    }
    std::size_t nextSpare = 0;
    for (std::size_t index = 0; index < m_acceptedIds.size(); ++index)
    {
        if (m_acceptedTaken[index])
        {
            continue;
        }
        const std::uint32_t id = m_acceptedIds[index];
        GuiObjectListEntry* entry = nextSpare < m_spareEntries.size() ? m_spareEntries[nextSpare++] : MakeEntry();
        if (!entry)
        {
            continue;
        }
        if (!entry->loaded)
        {
            entry->Init(false);
        }
        if (entry->GetObjectId() != id)
        {
            entry->SetObjectId(id);
            entry->OnObjectChanged();
            entry->UpdateIcon();
            entry->UpdateValues();
        }
        kept.push_back(entry);
    }
    m_spareEntries.erase(m_spareEntries.begin(), m_spareEntries.begin() + static_cast<std::ptrdiff_t>(nextSpare));
    m_entries = std::move(kept);

    // A stable sort leaves a sorted sequence as it is: the test costs one comparison per row
    // where the sort costs many.
    if (m_comparator && !std::is_sorted(m_entries.begin(), m_entries.end(), m_comparator))
    {
        std::stable_sort(m_entries.begin(), m_entries.end(), m_comparator);
    }

    if (m_spareEntries.empty() && GridHoldsEntries())
    {
        m_spareEntries.clear();
    }
    else
    {
        // All rows leave the grid at once (one by one, each would search the grid's children for
        // itself), so the rows that go are deleted outside it.
        m_list->DeleteItems();
        for (GuiObjectListEntry* entry : m_spareEntries)
        {
            if (entry == m_selected)
            {
                m_selected = nullptr;
            }
            delete entry;
        }
        m_spareEntries.clear();
        PlaceEntries();
        // Each position set lays every row out again: not when the bar stands there already.
        if (m_list->verticalBar && m_list->verticalBar->GetPosition() != std::clamp(scroll, 0.0f, 1.0f))
        {
            m_list->verticalBar->SetPosition(std::clamp(scroll, 0.0f, 1.0f));
        }
    }
    SelectObject(focusedId, false);
    OnObjectsChanged();
    const std::wstring caption = m_captionBase + L" (" + std::to_wstring(m_entries.size()) + L")";
    if (m_caption && m_caption->text != caption)
    {
        m_caption->SetText(caption, true);
    }
}

bool GuiObjectList::GridHoldsEntries() const
{
    auto entry = m_entries.begin();
    for (const gui::Component* child : m_list->children)
    {
        if (!m_list->IsItem(child))
        {
            continue;
        }
        if (entry == m_entries.end() || child != *entry || child->pixelWidth != m_entryWidth ||
            child->pixelHeight != m_entryHeight)
        {
            return false;
        }
        ++entry;
    }
    return entry == m_entries.end();
}

void GuiObjectList::PlaceEntries()
{
    m_list->ResetGrid();
    m_list->children.reserve(m_list->children.size() + m_entries.size());
    for (GuiObjectListEntry* entry : m_entries)
    {
        // The grid was emptied just before, so no row needs the search a container's AddChild
        // makes; the rows are laid out once, when the container places its items below.
        entry->parent = m_list;
        m_list->children.push_back(entry);
        entry->StoreRelRect(false);
        entry->UpdateInheritedColor();
        m_list->NextGridCell();
        const bool sized = entry->pixelWidth == m_entryWidth && entry->pixelHeight == m_entryHeight;
        // A row that has not had its cell's size yet (a new one) is laid out at its cell first, so
        // that its parts move with it before they keep their pixel layout through the sizing.
        entry->SetRelPos(m_list->gridX, m_list->gridY, !sized);
        if (sized)
        {
            continue;
        }
        // The row's children keep their pixel layout when the row takes the entry size.
        for (gui::Component* child : entry->children)
        {
            child->keepRelativePosition = false;
        }
        entry->SetPixelSize(m_entryWidth, m_entryHeight, true);
        for (gui::Component* child : entry->children)
        {
            child->keepRelativePosition = true;
        }
    }
    m_list->ChildrenChanged();
}

void GuiObjectList::ApplySortButton(bool checked, ObjectListComparator comparator)
{
    ObjectListSortDescending = !checked;
    m_comparator = comparator;
    Rebuild();
}

void GuiObjectList::SelectEntryWithButtons(GuiObjectListEntry* entry, bool quiet, gui::Button* first,
                                           gui::Button* second)
{
    if (!loaded || !entry)
    {
        return;
    }
    first->SetEnabled(true);
    second->SetEnabled(true);
    if (!quiet)
    {
        SelectGameObject(entry->GetObjectId(), false);
    }
}

void GuiObjectList::DisableEntryButtons(gui::Button* first, gui::Button* second)
{
    if (first && second)
    {
        first->SetEnabled(false);
        second->SetEnabled(false);
    }
}
