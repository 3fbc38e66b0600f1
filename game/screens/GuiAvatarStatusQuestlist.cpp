/*
 * Lists the objectives of the user's quests as rows copied from one template, and lets the level
 * editor add, delete and edit them. OnInit reads the grid and the row template from the layout;
 * Refresh then filters the quests by location, visibility and kind and makes a row per objective
 * with a text. A row stores a quest id and an objective index, not pointers, so UpdateEntries,
 * OnDelete and OnEdit look the quest up again when they run. The screen owns its rows through
 * m_entries, and m_selected points at one of them or is null, so it must be cleared before they
 * are deleted.
 */
#include "game/screens/GuiAvatarStatusQuestlist.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAvatarStatusQuestlistEntry.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiDeleteRows.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiGlobals.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiLayerClone.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/ScreensHooks.h"

#include <iterator>

namespace
{
constexpr const wchar_t* kEntryBaseName = L"objectivelistentry";
constexpr const wchar_t* kTypeListLayer = L"objectivetypelist";
constexpr const wchar_t* kEditorLayer = L"objectiveeditor";
// Indexes into both kEditorButtonNames and m_editorButtons. Their order matters as well: OnInit
// disables the buttons up to kEdit, which are "new", "delete" and "edit".
constexpr std::size_t kNew = 0;
constexpr std::size_t kDelete = 1;
constexpr std::size_t kEdit = 2;
constexpr std::size_t kSave = 3;
constexpr std::size_t kLoad = 4;
constexpr const wchar_t* kEditorButtonNames[] = {L"new", L"delete", L"edit", L"save", L"load"};

bool QuestlistScreenOpen(const GuiAppContainer* screen)
{
    return screen && (screen->shown || screen->showing);
}

// Not the exact opposite of QuestlistScreenOpen: a null screen is neither open nor closed, and one
// that is still shown but already hiding counts as both, so it can be hidden or shown again.
bool QuestlistScreenClosed(const GuiAppContainer* screen)
{
    return screen && (screen->hidden || screen->hiding || !(screen->shown || screen->showing));
}

void HideIfOpen(const wchar_t* layer)
{
    GuiAppContainer* screen = FindGuiScreen(layer);
    if (QuestlistScreenOpen(screen))
    {
        screen->Hide();
    }
}

// The match works one way: with kind 14 shown, quests of kinds 14 and 15 pass, but with kind 15
// shown a quest of kind 14 does not. Kind 13 matches nothing but itself.
bool KindShown(std::int32_t questKind, std::int32_t shownKind)
{
    return questKind == shownKind || (questKind == GuiAvatarStatusQuestlist::kOptionalKind &&
                                      shownKind == GuiAvatarStatusQuestlist::kSecondaryKind);
}

// True only with a usable handle in out; without a quest system the lookup is not tried.
bool FindListQuest(std::int32_t id, QuestHandle& out)
{
    return SingletonExists<QuestSystem>() && QUESTSYSTEM()->FindQuest(id, out) && out;
}

// The index comes from a row made earlier, and the quest may have lost objectives since, so an
// index past the end gives null. The stored pointer can be null too, so callers must test the
// result.
Objective* ListObjective(const QuestHandle& quest, std::uint32_t index)
{
    const std::vector<Objective*>& objectives = quest->GetObjectives();
    return index < objectives.size() ? objectives[index] : nullptr;
}
} // namespace

GuiAvatarStatusQuestlist* GUIAVATARSTATUSQUESTLIST()
{
    return GuiAvatarStatusQuestlist::Access();
}

// Counterpart of OnNew, which shows the type list and hides the editor: the two screens replace
// each other. A null objective leaves both as they are.
void OpenObjectiveEditor(Objective* objective)
{
    if (!objective)
    {
        return;
    }
    HideIfOpen(kTypeListLayer);
    if (GuiAppContainer* editor = FindGuiScreen(kEditorLayer))
    {
        editor->Show();
    }
}

void RefreshAvatarQuestList()
{
    if (SingletonExists<GuiAvatarStatusQuestlist>())
    {
        GUIAVATARSTATUSQUESTLIST()->Refresh();
    }
}

void UpdateAvatarQuestListEntries()
{
    if (SingletonExists<GuiAvatarStatusQuestlist>())
    {
        GUIAVATARSTATUSQUESTLIST()->UpdateEntries();
    }
}

GuiAvatarStatusQuestlist::GuiAvatarStatusQuestlist() : GuiScreen(L"objectivelist")
{
    // It slides in from half a screen width to the left.
    startPosMovingIn = {-0.5f, 0.0f};
}

GuiAvatarStatusQuestlist::~GuiAvatarStatusQuestlist()
{
    DeleteEntries();
}

// The selection is cleared first because it points at one of the rows about to be deleted. This
// does not touch the delete and edit buttons; DeselectEntry does that, so Refresh calls it
// beforehand.
void GuiAvatarStatusQuestlist::DeleteEntries()
{
    m_selected = nullptr;
    GuiDeleteRows(m_entries);
}

void GuiAvatarStatusQuestlist::Unload()
{
    // Rows and template go while the layout still exists; the pointers to layout parts are then
    // cleared before the base unload, and a later OnInit looks them up again.
    DeleteEntries();
    m_template.reset();
    m_list = nullptr;
    m_exit = nullptr;
    m_firstTemplate = nullptr;
    std::fill(std::begin(m_editorButtons), std::end(m_editorButtons), nullptr);
    GuiAppContainer::Unload();
}

bool GuiAvatarStatusQuestlist::OnInit()
{
    if (loaded)
    {
        return true;
    }
    for (std::size_t index : {kNew, kDelete})
    {
        auto* button =
            dynamic_cast<gui::Button*>(FindChild(kEditorButtonNames[index], gui::GuiTypeButton, false, true));
        if (!button)
        {
            return false;
        }
        gui::AddStandardButtonControllers(button);
        m_editorButtons[index] = button;
    }
    m_editorButtons[kNew]->AddEventHandler(
        gui::GuiEventClicked,
        NewCallback<MethodCallback<GuiAvatarStatusQuestlist, void>>(this, &GuiAvatarStatusQuestlist::OnNew));
    m_editorButtons[kDelete]->AddEventHandler(
        gui::GuiEventClicked,
        NewCallback<MethodCallback<GuiAvatarStatusQuestlist, void>>(this, &GuiAvatarStatusQuestlist::OnDelete));
    const std::pair<std::size_t, void (GuiAvatarStatusQuestlist::*)()> bound[] = {
        {kEdit, &GuiAvatarStatusQuestlist::OnEdit}, {kSave, nullptr}, {kLoad, &GuiAvatarStatusQuestlist::OnLoad}};
    // Each button is looked up before it is bound, so a missing one fails the init here and is not
    // passed on to GuiBindButton.
    for (const auto& [index, handler] : bound)
    {
        if (!FindChild(kEditorButtonNames[index], gui::GuiTypeButton, false, true))
        {
            return false;
        }
        // "save" has nothing to do: the location is saved through the in-game options.
        Callback<void>* callback =
            handler ? NewCallback<MethodCallback<GuiAvatarStatusQuestlist, void>>(this, handler) : nullptr;
        if (!GuiBindButton(this, kEditorButtonNames[index], m_editorButtons[index], callback, gui::GuiEventClicked,
                           true))
        {
            return false;
        }
    }
    // All five start hidden. OnShow makes the first three visible in the level editor and leaves
    // "save" and "load" hidden; "delete" and "edit" also stay disabled until a row is selected.
    for (std::size_t index = 0; index < std::size(m_editorButtons); ++index)
    {
        GuiAttachButtonLabel(this, m_editorButtons[index]);
        m_editorButtons[index]->SetVisible(false);
        if (index <= kEdit)
        {
            m_editorButtons[index]->SetEnabled(false);
        }
    }
    const std::wstring firstCell = std::wstring(kEntryBaseName) + L"_0_0";
    m_firstTemplate = dynamic_cast<gui::Picture*>(FindChild(firstCell, gui::GuiTypePicture, false, false));
    if (!m_firstTemplate)
    {
        // The loader keeps the plain name for a vector of one cell; the grid reads it as the
        // first cell.
        m_firstTemplate = dynamic_cast<gui::Picture*>(FindChild(kEntryBaseName, gui::GuiTypePicture, false, false));
        // A negative size means the picture is no vector; it keeps its name here and is turned
        // down further below.
        if (m_firstTemplate && m_firstTemplate->vectorSizeY >= 0)
        {
            m_firstTemplate->name = firstCell;
        }
    }
    if (!m_firstTemplate)
    {
        LogDebugFormat(LOGSOURCE(), L"objectivelistentry should be a vector.");
        return false;
    }
    // The template cell only describes the grid and must not appear as a row itself.
    m_firstTemplate->SetVisible(false);
    if (!FindChild(L"exit_objectivelist", gui::GuiTypeButton, false, true) ||
        !GuiBindButton(this, L"exit_objectivelist", m_exit,
                       NewCallback<MethodCallback<gui::Container, void>>(this, &gui::Container::Hide),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    m_exit->AddHotKey(kEscapeKey);
    m_list =
        dynamic_cast<gui::ScrollableContainer*>(FindChild(L"questlist", gui::GuiTypeScrollableContainer, false, true));
    if (!m_list || !GuiAttachScrollBar(m_list, this, L"scrollitem_top", L"scrollitem_bottom", L"scrollitem_back",
                                       L"scrollitem_thumb", true))
    {
        // Refresh and FinishShow test m_list, so a failed init leaves it null and not half set up.
        m_list = nullptr;
        return false;
    }
    if (m_list->verticalBar)
    {
        // The layout position of the bar is remembered here, and FinishShow puts the bar back to
        // it after each show.
        m_scrollBarPos[0] = m_list->verticalBar->relX;
        m_scrollBarPos[1] = m_list->verticalBar->relY;
    }
    // The row templates: a "_Vector" row of the layout, whose first two cells give the grid.
    if (m_firstTemplate->vectorSizeY < 0)
    {
        LogDebugFormat(LOGSOURCE(), L"objectivelistentry should be a vector.");
        m_list = nullptr;
        return false;
    }
    if (m_firstTemplate->vectorSizeY < 2)
    {
        // One template gives the row's size and no gap between rows.
        LogDebugFormat(LOGSOURCE(), L"objectivelistentry needs two templates, has #", m_firstTemplate->vectorSizeY);
    }
    // Finds the template cells by the base name, so it must run after the plain name was changed
    // to the "_0_0" form above. It also yields the row size that Refresh gives to every row.
    if (!GuiSetupGridFromTemplates(m_list, this, kEntryBaseName, m_entryWidth, m_entryHeight))
    {
        m_list = nullptr;
        return false;
    }
    m_firstTemplate = nullptr;
    // The row layout is read once, here; every row is a copy of it.
    m_template = std::make_unique<GuiAvatarStatusQuestlistEntry>(0, 0);
    // The unique_ptr deletes the template, so no parent container may do so as well.
    m_template->ownedByParent = false;
    // A failure is only logged: the list still loads, and rows are then copied from a template
    // that did not load fully.
    if (!m_template->Init(false))
    {
        LogDebugFormat(LOGSOURCE(), L"Could not load gui layer: #", m_template->layerName);
    }
    // The layout loader puts buttons behind the pictures listed before them.
    BringChildToFront(m_exit);
    for (gui::Button* button : m_editorButtons)
    {
        BringChildToFront(button);
    }
    // Makes this screen one of those the front menu keeps apart; OnShow relies on it when it has
    // the menu hide the others.
    GUIFRONTMENU()->RegisterExclusiveScreen(this);
    return true;
}

void GuiAvatarStatusQuestlist::OnShow()
{
    if (!loaded)
    {
        return;
    }
    const bool editor = IsEditorState(GetApplication());
    m_editorButtons[kNew]->SetVisible(editor);
    m_editorButtons[kNew]->SetEnabled(editor);
    // Delete and edit become visible but not enabled, because they need a selected row;
    // SelectEntry enables them.
    m_editorButtons[kDelete]->SetVisible(editor);
    m_editorButtons[kEdit]->SetVisible(editor);
    HideGuiScreenByName(L"avatarstatus_experience");
    // With a level location source set, each show starts again on the primary kind; otherwise the
    // kind shown last is kept.
    if (!GetLevelLocationSource().empty())
    {
        m_shownKind = kPrimaryKind;
    }
    // Done before Refresh, which would otherwise read the old selection and select that quest
    // again, so a newly shown list starts with nothing selected.
    DeselectEntry();
    Refresh();
    Container::Show();
    gui::Manager* manager = gui::GUIMANAGER();
    if (GuiAppContainer* status = FindGuiScreen(L"avatarstatus"))
    {
        // The status panel is raised first and the front menu after it, so the menu ends above
        // both the panel and this list.
        manager->BringChildToFront(status);
    }
    if (SingletonExists<GuiFrontMenu>())
    {
        GuiFrontMenu* menu = GUIFRONTMENU();
        manager->BringChildToFront(menu);
        menu->HideOtherExclusiveScreens(this);
    }
}

void GuiAvatarStatusQuestlist::FinishShow()
{
    if (m_list && m_list->verticalBar)
    {
        m_list->verticalBar->SetRelPos(m_scrollBarPos[0], m_scrollBarPos[1], true);
    }
    Container::FinishShow();
}

void GuiAvatarStatusQuestlist::OnHide()
{
    if (!loaded)
    {
        return;
    }
    if (SingletonExists<GuiFrontMenu>())
    {
        GUIFRONTMENU()->UncheckListToggle(this);
    }
    // The type list and the objective editor serve this list, so they do not stay open without it.
    HideIfOpen(kTypeListLayer);
    HideIfOpen(kEditorLayer);
    Container::Hide();
}

// Copies the template's parts and so avoids reading the layout for every row. The row is marked as
// not owned by its parent, so the caller must put it into m_entries, from which DeleteEntries
// frees it.
GuiAvatarStatusQuestlistEntry* GuiAvatarStatusQuestlist::MakeEntry(std::int32_t questId, std::uint32_t objectiveIndex)
{
    auto* entry = new GuiAvatarStatusQuestlistEntry(questId, objectiveIndex);
    entry->ownedByParent = false;
    if (m_template)
    {
        GuiCloneLayerFrom(*entry, *m_template, GuiAvatarStatusQuestlistEntry::kRowButtonName);
    }
    return entry;
}

void GuiAvatarStatusQuestlist::Refresh()
{
    if (!EnsureLoaded() || !m_list)
    {
        return;
    }

    // Read before the rows are deleted, since the id is all that survives of the selection; 0
    // stands for none.
    const std::int32_t selectedQuest = m_selected ? m_selected->GetQuestId() : 0;
    DeselectEntry();
    DeleteEntries();
    m_list->DeleteItems();
    m_list->ResetGrid();

    std::vector<QuestHandle> quests;
    GuiAvatarStatusQuestlistEntry* reselected = nullptr;
    if (GetScreenUserQuests(quests) && SingletonExists<QuestSystem>())
    {
        QuestSystem* system = QUESTSYSTEM();
        const std::string location = system->GetLocationName();
        Application* application = GetApplication();
        // While an editor dialog is open, quests that are not visible are listed too, so that they
        // can be edited.
        const bool editorDialogOpen = application && application->IsEditorDialogOpen();
        for (const QuestHandle& quest : quests)
        {
            // For example, a visible quest of kind 15 for this location gets rows while kind 14 is
            // shown and none while kind 13 is shown.
            if (!quest || !system->IsQuestForLocation(quest, location) || !(editorDialogOpen || quest->visible) ||
                !KindShown(quest->kind, m_shownKind))
            {
                continue;
            }
            const std::vector<Objective*>& objectives = quest->GetObjectives();
            for (std::uint32_t index = 0; index < objectives.size(); ++index)
            {
                // A null objective is treated like one without text and gets no row.
                const std::wstring text = objectives[index] ? objectives[index]->GetText() : std::wstring();
                if (text.empty() || text == L"[]")
                {
                    continue;
                }
                // The index is the objective's place in its quest, not the row's number: with the
                // texts "A", "" and "C" two rows are made, with the indexes 0 and 2. ListObjective
                // depends on this.
                GuiAvatarStatusQuestlistEntry* entry = MakeEntry(quest->id, index);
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
                m_entries.push_back(entry);
                entry->SetTextColors(textColor, textShadowColor);
                entry->Update();
                // Each further row of the quest replaces the one before, so for a quest with three
                // rows the third is selected after the fill.
                if (selectedQuest != 0 && quest->id == selectedQuest)
                {
                    reselected = entry;
                }
            }
        }
    }
    m_list->ChildrenChanged();
    if (reselected)
    {
        SelectEntry(reselected);
    }
}

// A row whose quest is gone keeps its old content and only causes a console line; it disappears at
// the next Refresh. Objectives added since the last Refresh get no row here.
void GuiAvatarStatusQuestlist::UpdateEntries()
{
    for (GuiAvatarStatusQuestlistEntry* entry : m_entries)
    {
        QuestHandle quest;
        if (FindListQuest(entry->GetQuestId(), quest))
        {
            entry->Update();
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"Quest with id # doesn't exist!", entry->GetQuestId());
        }
    }
}

void GuiAvatarStatusQuestlist::ShowQuest(std::int32_t questId, std::int32_t kind)
{
    if (!shown)
    {
        Show();
    }
    // Set after Show, because OnShow can put the kind back to primary and fills the list for it.
    // The list is therefore filled again for the requested kind.
    m_shownKind = kind;
    Refresh();
    for (GuiAvatarStatusQuestlistEntry* entry : m_entries)
    {
        // Stops at the quest's first row. If the quest has no row, for instance because its kind
        // does not match, the list stays open on the kind and nothing is pressed.
        if (entry->GetQuestId() == questId)
        {
            entry->OnClicked();
            QuestHandle quest;
            if (FindListQuest(questId, quest))
            {
                LogConsoleFormat(LOGSOURCE(), L"GuiAvatarStatusQuestlist: quest # shown", quest->name);
            }
            return;
        }
    }
}

void GuiAvatarStatusQuestlist::SelectEntry(GuiAvatarStatusQuestlistEntry* entry)
{
    if (!loaded || !entry)
    {
        return;
    }
    // Takes the highlight off the former row before m_selected moves on; the editor is closed as
    // well, since it was opened for an earlier selection.
    DeselectEntry();
    HideIfOpen(kEditorLayer);
    m_selected = entry;
    m_editorButtons[kDelete]->SetEnabled(true);
    m_editorButtons[kEdit]->SetEnabled(true);
}

void GuiAvatarStatusQuestlist::DeselectEntry()
{
    // The editor buttons used below are null until OnInit has found them, so an unloaded screen
    // must return here.
    if (!loaded)
    {
        return;
    }
    if (m_selected)
    {
        m_selected->ShowHighlight(false);
    }
    m_selected = nullptr;
    m_editorButtons[kDelete]->SetEnabled(false);
    m_editorButtons[kEdit]->SetEnabled(false);
}

void GuiAvatarStatusQuestlist::OnNew()
{
    // A type list that does not exist does not count as closed, so the pointer needs no test of
    // its own.
    if (GuiAppContainer* typeList = FindGuiScreen(kTypeListLayer); QuestlistScreenClosed(typeList))
    {
        typeList->Show();
    }
    HideIfOpen(kEditorLayer);
}

void GuiAvatarStatusQuestlist::OnDelete()
{
    QuestHandle quest;
    if (!m_selected || !FindListQuest(m_selected->GetQuestId(), quest))
    {
        return;
    }
    Objective* objective = ListObjective(quest, m_selected->GetObjectiveIndex());
    if (!objective)
    {
        return;
    }
    // The objective is taken out of the quest before it is deleted, so the quest never holds a
    // dangling pointer.
    QUESTSYSTEM()->RemoveObjectiveFromQuest(quest->id, objective);
    // The quest no longer holds it, and nothing else does.
    delete objective;
    // Deselecting first keeps Refresh from selecting another row of the same quest, which would
    // leave the delete button aimed at an objective nobody chose. The rebuild is needed because
    // the remaining rows hold indexes that may no longer fit the shortened quest.
    DeselectEntry();
    Refresh();
}

void GuiAvatarStatusQuestlist::OnEdit()
{
    QuestHandle quest;
    // The quest may have been removed since the row was made, so a failed lookup ends the edit
    // without opening anything.
    if (!m_selected || !FindListQuest(m_selected->GetQuestId(), quest))
    {
        return;
    }
    if (Objective* objective = ListObjective(quest, m_selected->GetObjectiveIndex()))
    {
        OpenObjectiveEditor(objective);
    }
}

void GuiAvatarStatusQuestlist::OnLoad()
{
    // Refresh would load the screen by itself through EnsureLoaded; the test keeps this handler
    // from doing so.
    if (loaded)
    {
        Refresh();
    }
}
