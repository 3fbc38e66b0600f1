/*
 * Turns the message log into text rows, and a click on a row into a jump to its target. While the
 * list is shown a timer calls RebuildEntries once a second; it throws the rows away and makes new
 * ones as copies of a template row, so a row pointer is good only until the next rebuild and the
 * selection is carried over by message number. While the list is hidden a second timer compares
 * the log's size with a remembered count. Showing pauses that check and hiding resumes it.
 */
#include "game/screens/GuiNewsList.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAvatarStatusQuestlist.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiDeleteRows.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiGlobals.h"
#include "game/screens/GuiLayerClone.h"
#include "game/screens/GuiNewsListEntry.h"
#include "game/screens/GuiNewsMenu.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include <algorithm>

namespace
{
constexpr const wchar_t* kNewsFolder = L"message";
constexpr const wchar_t* kEntryBaseName = L"newslistentry";

// Turns seconds into the whole ticks a timer listener takes, rounded down: 1 second at a tick of
// 0.25 gives 4. A tick interval of zero or less gives 0 instead of a division by it. The result
// must fit 16 bits.
std::uint16_t NewsListTicks(float seconds)
{
    const float tick = EVENTSYSTEM()->GetTickInterval();
    return static_cast<std::uint16_t>(tick > 0.0f ? seconds / tick : 0.0f);
}

void SelectNewsFolder()
{
    if (SingletonExists<LanguageImpl>())
    {
        LANGUAGE()->SelectFolder(kNewsFolder);
    }
}
} // namespace

GuiNewsList* GUINEWSLIST()
{
    return GuiNewsList::Access();
}

// The order of the tests matters: the quest flag wins over the camera flag, and objectId then
// holds the quest's id, not an object's. A message with neither flag does nothing, also when its
// id is set.
void OpenNewsMessageTarget(const GuiNewsMessage& message)
{
    if (message.objectId == 0)
    {
        return;
    }
    if (message.questFlag)
    {
        GUIAVATARSTATUSQUESTLIST()->ShowQuest(static_cast<std::int32_t>(message.objectId), message.questKind);
        return;
    }
    if (!message.cameraJump)
    {
        return;
    }
    if (SingletonExists<DirectCameraControllerImpl>())
    {
        DirectCameraControllerImpl* camera = DIRECTCAMERACONTROLLER();
        camera->SetCameraParameters(message.objectId, std::string(), false);
        if (!camera->GetGravityMode())
        {
            camera->ZoomFullAndUpdate();
        }
    }
    SelectGameObject(message.objectId, false);
}

GuiNewsList::GuiNewsList() : GuiScreen(L"newslist") {}

// The listeners hold callbacks into this object, so both have to be off the event system before it
// is gone. The event system may have been destroyed first, hence the test for it.
GuiNewsList::~GuiNewsList()
{
    StopMessageCheck();
    if (m_updateRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListenerName);
    }
    m_updateRegistered = false;
    DeleteEntries();
}

void GuiNewsList::DeleteEntries()
{
    // The selection points at one of the rows, so it is dropped before they are deleted.
    m_selected = nullptr;
    GuiDeleteRows(m_entries);
}

// Lets go of what OnInit bound, rows and template before the base class unloads; with m_list null
// a later RebuildEntries makes no rows. The message check stays registered, since its handler
// needs nothing but the log's size and the remembered count.
void GuiNewsList::Unload()
{
    if (m_updateRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListenerName);
    }
    m_updateRegistered = false;
    DeleteEntries();
    m_template.reset();
    m_list = nullptr;
    m_cancel = nullptr;
    m_delete = nullptr;
    m_deleteAll = nullptr;
    m_caption = nullptr;
    GuiAppContainer::Unload();
}

bool GuiNewsList::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_cancel = dynamic_cast<gui::Button*>(FindChild(L"cancelbutton", gui::GuiTypeButton, false, true));
    if (!m_cancel)
    {
        return false;
    }
    gui::AddStandardButtonControllers(m_cancel);
    m_cancel->AddEventHandler(gui::GuiEventClicked,
                              NewCallback<MethodCallback<GuiNewsList, void>>(this, &GuiNewsList::OnCancel));
    m_delete = dynamic_cast<gui::Button*>(FindChild(L"delete", gui::GuiTypeButton, false, true));
    if (!m_delete)
    {
        return false;
    }
    gui::AddStandardButtonControllers(m_delete);
    m_delete->AddEventHandler(gui::GuiEventClicked,
                              NewCallback<MethodCallback<GuiNewsList, void>>(this, &GuiNewsList::OnDelete));
    m_delete->SetEnabled(false);
    if (!FindChild(L"delete_all", gui::GuiTypeButton, false, true) ||
        !GuiBindButton(this, L"delete_all", m_deleteAll,
                       NewCallback<MethodCallback<GuiNewsList, void>>(this, &GuiNewsList::OnDeleteAll),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_deleteAll->SetEnabled(false);
    m_caption = dynamic_cast<gui::Text*>(FindChild(L"captiontext", gui::GuiTypeText, false, true));
    if (!m_caption)
    {
        return false;
    }
    BringChildToFront(m_caption);
    if (SingletonExists<LanguageImpl>())
    {
        SelectNewsFolder();
        m_caption->SetText(LANGUAGE()->GetText(L"news").textual, true);
    }
    m_list =
        dynamic_cast<gui::ScrollableContainer*>(FindChild(L"newslist", gui::GuiTypeScrollableContainer, false, true));
    if (!m_list)
    {
        return false;
    }
    m_list->SetNrColls(1);
    if (!GuiAttachScrollBar(m_list, this, L"scroll_top", L"scroll_bottom", L"scroll_back", L"scroll_thumb", true))
    {
        // A list without its scroll bar or row grid is forgotten, so that RebuildEntries leaves it
        // alone.
        m_list = nullptr;
        return false;
    }
    // The row placeholders: a "_Vector" row of the layout, whose first two cells give the grid.
    const auto* first = dynamic_cast<const gui::Picture*>(
        FindChild(std::wstring(kEntryBaseName) + L"_0_0", gui::GuiTypePicture, false, false));
    if (!first || first->vectorSizeY < 0 ||
        !GuiSetupGridFromTemplates(m_list, this, kEntryBaseName, m_entryWidth, m_entryHeight))
    {
        LogDebugFormat(LOGSOURCE(), L"newslistentry should be a vector.");
        m_list = nullptr;
        return false;
    }
    // The row layout is read once, here; every row is a copy of it.
    m_template = std::make_unique<GuiNewsListEntry>(this);
    m_template->ownedByParent = false;
    m_template->Init(false);
    // Init's answer is of no use here, because a row's OnInit returns false also on success, so
    // tableLoaded is tested instead. A failure is logged and the list still loads.
    if (!m_template->tableLoaded)
    {
        LogDebugFormat(LOGSOURCE(), L"Could not load gui layer: #", m_template->layerName);
    }
    GuiAttachButtonLabel(this, m_delete);
    GuiAttachButtonLabel(this, m_deleteAll);
    // The layout loader puts buttons behind the pictures listed before them.
    for (gui::Button* button : {m_cancel, m_delete, m_deleteAll})
    {
        BringChildToFront(button);
    }
    GUIFRONTMENU()->RegisterExclusiveScreen(this);
    return true;
}

// Fills the rows at once instead of waiting a second for the first timer event. A repeated show
// rebuilds them but adds no second listener, which m_updateRegistered prevents.
void GuiNewsList::OnShow()
{
    if (!loaded)
    {
        return;
    }
    Container::Show();
    RebuildEntries();
    if (!m_updateRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->AddListener(
            kUpdateListenerName,
            NewCallback<MethodCallback1Param<GuiNewsList, bool, const EventData&>>(this, &GuiNewsList::OnUpdateEvent),
            evtTimer, 0, 0, NewsListTicks(1.0f), 0);
        m_updateRegistered = true;
    }
    if (SingletonExists<GuiNewsMenu>())
    {
        GUINEWSMENU()->Hide();
    }
    if (SingletonExists<GuiFrontMenu>())
    {
        GuiFrontMenu* menu = GUIFRONTMENU();
        menu->HideOtherExclusiveScreens(this);
        menu->CheckNewsListToggle();
    }
    PauseMessageCheck();
}

void GuiNewsList::OnHide()
{
    Container::Hide();
    if (SingletonExists<GuiFrontMenu>())
    {
        GUIFRONTMENU()->UncheckListToggle(this);
    }
    if (m_updateRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListenerName);
    }
    m_updateRegistered = false;
    // StartMessageCheck takes the log's present size as known, so messages that came while the
    // list was open do not count as new.
    if (m_checkPaused)
    {
        StartMessageCheck();
    }
}

bool GuiNewsList::OnUpdateEvent(const EventData& /*event*/)
{
    if (loaded && (shown || showing))
    {
        RebuildEntries();
    }
    return false;
}

// May be called again while the check runs: no second listener is added, but the count is taken
// anew and the flag cleared.
void GuiNewsList::StartMessageCheck()
{
    m_checkPaused = false;
    if (!m_checkRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->AddListener(kCheckListenerName,
                                   NewCallback<MethodCallback1Param<GuiNewsList, bool, const EventData&>>(
                                       this, &GuiNewsList::OnCheckForNewMessages),
                                   evtTimer, 0, 0, NewsListTicks(1.0f), 0);
        m_checkRegistered = true;
    }
    m_rememberedCount = GetMessageLogSize();
    m_hasNewMessages = false;
}

// Forgets a pause as well, so the next hide does not start the check again.
void GuiNewsList::StopMessageCheck()
{
    if (m_checkRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kCheckListenerName);
    }
    m_checkRegistered = false;
    m_checkPaused = false;
}

void GuiNewsList::PauseMessageCheck()
{
    // Read before StopMessageCheck clears both. The old pause counts too: a second show finds no
    // registered check but keeps the pause of the first, and the hide still resumes it.
    const bool paused = m_checkRegistered || m_checkPaused;
    StopMessageCheck();
    m_checkPaused = paused;
}

bool GuiNewsList::OnCheckForNewMessages(const EventData& /*event*/)
{
    // The remembered count is not moved here, so the flag stays up as long as the log is longer:
    // with 5 remembered, a log of 7 sets it and one cut back to 5 clears it.
    m_hasNewMessages = m_rememberedCount < GetMessageLogSize();
    return false;
}

// The caller has to put the row into m_entries, through which DeleteEntries frees it;
// ownedByParent is off so that the parent does not delete it as well.
GuiNewsListEntry* GuiNewsList::MakeEntry()
{
    auto* entry = new GuiNewsListEntry(this);
    entry->ownedByParent = false;
    if (m_template)
    {
        GuiCloneLayerFrom(*entry, *m_template, GuiNewsListEntry::kClickButtonName);
    }
    return entry;
}

void GuiNewsList::RebuildEntries()
{
    // Taken before DeleteEntries clears the selection. 0 stands for no selection, so a message
    // numbered 0 would not be selected again.
    const std::int32_t selectedNumber = m_selected ? m_selected->GetNumber() : 0;
    DeleteEntries();
    if (!m_list)
    {
        return;
    }
    const float scroll = m_list->verticalBar ? m_list->verticalBar->GetPosition() : 0.0f;
    m_list->DeleteItems();
    m_entries.reserve(kMaxEntries);

    const std::size_t size = GetMessageLogSize();
    std::size_t walked = 0;
    if (size > 0)
    {
        m_list->ResetGrid();
        GuiNewsMessage message;
        // Messages without text take no row, and older ones do not fill their places.
        for (; walked < size && walked < kMaxEntries; ++walked)
        {
            SelectNewsFolder();
            // One message object serves the whole loop; without the clearing, a read that sets no
            // text could show the previous message's.
            message.text.clear();
            if (!ReadLogMessage(walked, message) || message.text.empty())
            {
                continue;
            }
            GuiNewsListEntry* entry = MakeEntry();
            GuiSetTextIfChanged(entry->GetNewsText(), message.text);
            entry->SetNumber(message.number);
            m_list->AddToGrid(entry, false, true);
            // The row's parts keep their pixel layout while the row takes the row size.
            for (gui::Component* child : entry->children)
            {
                child->keepRelativePosition = false;
            }
            entry->SetPixelSize(m_entryWidth, m_entryHeight, true);
            for (gui::Component* child : entry->children)
            {
                child->keepRelativePosition = true;
            }
            if (selectedNumber != 0 && message.number == selectedNumber)
            {
                m_selected = entry;
            }
            m_entries.push_back(entry);
        }
        if (m_selected)
        {
            m_selected->ShowHighlight(true);
        }
        m_list->ChildrenChanged();
        if (m_list->verticalBar)
        {
            m_list->verticalBar->SetPosition(std::clamp(scroll, 0.0f, 1.0f));
        }
    }
    if (m_deleteAll)
    {
        // Counts the messages visited, not the rows, so a log of textless messages can be cleared
        // too.
        m_deleteAll->SetEnabled(walked > 0);
    }
    // "delete" acts on the selection only: a selection that did not come back takes it along.
    if (m_delete && !m_selected)
    {
        m_delete->SetEnabled(false);
    }
}

// Moves the selection and opens the message's target. It takes the highlight off the old row but
// does not put it on the new one: the row's OnClicked does that after this call, or else the next
// rebuild.
void GuiNewsList::SelectEntry(GuiNewsListEntry* entry)
{
    if (!loaded || !entry)
    {
        return;
    }
    if (m_selected)
    {
        m_selected->ShowHighlight(false);
    }
    m_selected = entry;
    if (m_delete)
    {
        m_delete->SetEnabled(true);
    }
    GuiNewsMessage message;
    // Looked up by number, because log positions shift as messages come and go. When the message
    // is gone the row stays selected until the next rebuild, and nothing opens.
    if (!FindLogMessage(entry->GetNumber(), message))
    {
        return;
    }
    OpenNewsMessageTarget(message);
}

// RemoveLogMessage takes a position, so the selected number is searched for first. A row made from
// position 0 is found at position 1 once a newer message has come in.
void GuiNewsList::OnDelete()
{
    if (!loaded)
    {
        return;
    }
    if (m_selected)
    {
        const std::int32_t number = m_selected->GetNumber();
        const std::size_t size = GetMessageLogSize();
        GuiNewsMessage message;
        for (std::size_t index = 0; index < size; ++index)
        {
            if (ReadLogMessage(index, message) && message.number == number)
            {
                RemoveLogMessage(index);
                break;
            }
        }
    }
    RebuildEntries();
    if (m_delete)
    {
        m_delete->SetEnabled(false);
    }
}

// The rebuild of an empty log makes no rows and, with nothing walked and nothing selected,
// disables both delete buttons.
void GuiNewsList::OnDeleteAll()
{
    if (!loaded)
    {
        return;
    }
    ClearMessageLog();
    RebuildEntries();
}

void GuiNewsList::OnCancel()
{
    if (!loaded)
    {
        return;
    }
    // The deposit panel's toggle hides the shown list: both come to this hide.
    Hide();
}
