/*
 * Keeps the active quests and drives them from loading to removal. LoadQuestFile resolves a name
 * through the file cache, then AddQuest loads the quest, enters it under its id and registers
 * handlers for its objectives. DispatchObjectiveEvent routes events to those handlers by type
 * code, while the timer calls Update, which completes, ages and aborts quests. Callbacks and
 * commands can re-enter this class during these steps, so quests are held by counted handles and
 * handlers removed during a dispatch are freed only when it ends. Initialize must come first, as
 * it sets the folders and the listener.
 */
#include "base/quest/QuestSystem.h"

#include "base/Application/EventSystem.h"
#include "base/quest/Objective.h"
#include "base/quest/ObjectiveHandler.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestFactory.h"
#include "base/quest/QuestKeywordTable.h"
#include "base/time/AITime.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace
{
// Clear removes the listener by this name, so both calls must use the same one.
constexpr const char* kUpdateListener = "QuestSystem::Update";

// now - creation without overflow: a creation time from a damaged save must not wrap around.
bool AgeReached(std::int64_t now, std::int64_t creation, std::int64_t limit)
{
    std::int64_t age = 0;
    if (__builtin_sub_overflow(now, creation, &age))
    {
        // The subtraction overflows only when the signs differ, so the order of the two times
        // decides: a creation time at the int64 minimum counts as reached at now = 100, one at the
        // maximum does not at now = -2.
        return now > creation;
    }
    // The limit is inclusive: with creation 300 and limit 200 the age is not reached at 499 but is
    // at 500.
    return age >= limit;
}
} // namespace

QuestSystem* QUESTSYSTEM()
{
    return AccessSingleton<QuestSystem>();
}

QuestSystem::QuestSystem() = default;

// Clear may put handlers on the retired list if a dispatch is running, so that list is freed after
// it. The singleton is released last because quests destroyed on the way may still reach back into
// it.
QuestSystem::~QuestSystem()
{
    Clear();
    for (ObjectiveHandler* handler : m_retiredHandlers)
    {
        delete handler;
    }
    m_retiredHandlers.clear();
    ReleaseSingleton(this);
}

bool QuestSystem::Initialize(const std::vector<std::wstring>& dataFolders, bool rescan)
{
    // Makes a repeated call possible: the old quests, handlers and timer listener go first. It
    // also empties OnQuestCompleted and OnQuestGiven, so assign those after Initialize.
    Clear();
    m_questFolders.clear();
    ClearFileCache();
    for (const std::wstring& folder : dataFolders)
    {
        m_questFolders.push_back(folder + L"\\quest");
    }
    // Marks where the base folders end; an entry beyond this count is the extra folder.
    m_baseFolderCount = static_cast<std::uint32_t>(m_questFolders.size());
    m_rescan = rescan;
    EVENTSYSTEM()->AddListener(
        kUpdateListener,
        NewCallback<MethodCallback1Param<QuestSystem, bool, const EventData&>>(this, &QuestSystem::Update), evtTimer, 0,
        0, updateInterval, 0);
    return LoadQuests();
}

bool QuestSystem::Clear()
{
    // The event system may already be gone at shutdown, and its listeners with it.
    if (SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListener);
    }
    // Handlers refer to objectives by raw pointer, so they go before the quests that hold those
    // objectives.
    RemoveHandlersIf([](const ObjectiveHandler&) { return true; });
    m_handlers.clear();
    // Released outside the map: a quest destroyed here may reach back into the quest system.
    std::map<std::int32_t, QuestHandle> quests;
    quests.swap(m_quests);
    quests.clear();
    m_randomQuests.clear();
    OnQuestCompleted = nullptr;
    OnQuestGiven = nullptr;
    return true;
}

// Loads each random quest as a definition just to learn its level, then drops it at the end of the
// pass; only level and title are kept. A file that fails is logged and skipped, and the result is
// still true. Entries are added to m_randomQuests without emptying it, which Initialize leaves to
// Clear.
bool QuestSystem::LoadQuests()
{
    std::vector<std::wstring> files;
    for (const std::wstring& questFolder : m_questFolders)
    {
        const std::wstring randomFolder = questFolder + m_randomFolder;
        if (FolderExists(randomFolder))
        {
            FindFilesByExtension(randomFolder, m_extension, true, files, false);
        }
    }
    for (const std::wstring& path : files)
    {
        XMLDocument document;
        if (!document.Open(path, XMLDocument::kRead))
        {
            LogConsoleFormat(LOGSOURCE(), L"Can't open quest file: #", path);
            continue;
        }
        std::wstring title;
        GetFileTitle(title, path, true);
        QuestHandle quest(new Quest(title, kRandomQuestId));
        if (!document.Enter("quest"))
        {
            LogConsoleFormat(LOGSOURCE(), L"Open quest subtag failed");
            continue;
        }
        if (!quest->Load(&document, true))
        {
            LogConsoleFormat(LOGSOURCE(), L"Quest.Load failed");
            continue;
        }
        // A negative level keeps a quest out of the random list. Several quests may share a level,
        // hence the multimap.
        if (quest->questLevel >= 0)
        {
            m_randomQuests.emplace(quest->questLevel, title);
        }
        document.Leave();
        document.Close();
    }
    return true;
}

// At most one extra folder follows the base folders: a new one replaces it and an empty name
// removes it. With two data folders the base count is 2, so a third entry is the extra one. A
// change of the list empties the cache, while setting the same folder again returns early and
// keeps it.
void QuestSystem::SetExtraQuestFolder(const std::wstring& folder)
{
    if (m_questFolders.size() > m_baseFolderCount)
    {
        if (m_questFolders.back() == folder)
        {
            return;
        }
        m_questFolders.resize(m_baseFolderCount);
        ClearFileCache();
    }
    if (!folder.empty())
    {
        m_questFolders.push_back(folder);
        ClearFileCache();
    }
}

// Both containers must be emptied together, because the index stores positions in the cache.
void QuestSystem::ClearFileCache()
{
    m_fileCache.clear();
    m_fileIndex.clear();
}

void QuestSystem::RebuildFileCache(const std::wstring& folder)
{
    ClearFileCache();
    std::vector<std::wstring> files;
    for (const std::wstring& questFolder : m_questFolders)
    {
        FindFilesByExtension(folder.empty() ? questFolder : questFolder + L"\\" + folder, m_extension, true, files,
                             false);
    }
    m_fileCache.reserve(files.size());
    for (std::wstring& path : files)
    {
        CachedFile file;
        // The title is read before the next line moves the path away.
        GetFileTitle(file.title, path, true);
        file.path = std::move(path);
        // The first file of a title wins, in the order of the folders and their listing.
        m_fileIndex.try_emplace(file.title, m_fileCache.size());
        m_fileCache.push_back(std::move(file));
    }
}

std::wstring QuestSystem::FindQuestFile(const std::wstring& folder, const std::wstring& name)
{
    if (name.empty())
    {
        return {};
    }
    // Cached titles are lower case, so lowering the name makes this search ignore case, unlike
    // HasQuestFile.
    const std::wstring wanted = LowerCase(name);
    // An empty cache counts as not built, so folders without quest files are listed again on each
    // call.
    if (m_rescan || m_fileCache.empty() || !folder.empty())
    {
        RebuildFileCache(folder);
    }
    std::wstring path;
    const auto found = m_fileIndex.find(wanted);
    if (found != m_fileIndex.end())
    {
        // A copy, because clearing the cache below destroys the entry.
        path = m_fileCache[found->second].path;
    }
    if (!folder.empty())
    {
        // A list restricted to a sub-folder never serves as the cache.
        ClearFileCache();
    }
    return path;
}

bool QuestSystem::HasQuestFile(const std::wstring& name)
{
    if (name.empty())
    {
        return false;
    }
    if (m_rescan || m_fileCache.empty())
    {
        RebuildFileCache({});
    }
    // The name is compared as given: only an all-lower-case name can match.
    return m_fileIndex.count(name) != 0;
}

std::int32_t QuestSystem::LoadQuestFile(const std::wstring& name, const std::wstring& owner, bool runPreCommands,
                                        const std::wstring& folder)
{
    const std::wstring path = FindQuestFile(folder, name);
    if (path.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"Quest file (# / #) does not exist", folder, name);
        return 0;
    }
    // The cached list can be older than the disk, so a file deleted since then is caught here.
    if (!FileExists(path))
    {
        LogConsoleFormat(LOGSOURCE(), L"Quest file (#) does not exist", path);
        return 0;
    }
    // Each load has a document of its own: a pre command may give another quest, which loads
    // its file while this one is still open.
    XMLDocument document;
    if (!document.Open(path, XMLDocument::kRead))
    {
        LogConsoleFormat(LOGSOURCE(), L"Quest file (#) could not be loaded", path);
        return 0;
    }
    if (!document.Enter("quest"))
    {
        LogConsoleFormat(LOGSOURCE(), L"Quest file doesn't contain <quest> tag!");
        return 0;
    }
    QuestHandle quest(new Quest(name, NextQuestId()));
    const std::int32_t id = AddQuest(owner, std::move(quest), runPreCommands, &document);
    QuestHandle found;
    // The handle was moved into AddQuest, so the quest is fetched again by id. The lookup can fail
    // even with a valid id, as a pre command may already have removed the quest. If the owner
    // already had a quest of this name, the id and everything below refer to that older quest.
    if (id == 0 || !FindQuest(id, found))
    {
        LogConsoleFormat(LOGSOURCE(), L"Quest (#) load failed!", name);
        return 0;
    }
    found->folder = folder;
    document.Leave();
    document.Close();
    if (OnQuestGiven)
    {
        OnQuestGiven(found);
    }
    return id;
}

std::int32_t QuestSystem::AddQuest(const std::wstring& owner, QuestHandle quest, bool runPreCommands,
                                   XMLDocument* document)
{
    if (!quest)
    {
        return 0;
    }
    const std::int32_t id = quest->id;
    quest->owner = owner;
    if (!quest->Load(document, editor))
    {
        LogDebugFormat(LOGSOURCE(), L"Quest.Load failed");
        return 0;
    }
    for (const auto& [activeId, active] : m_quests)
    {
        // One owner holds a quest name only once, while different owners may hold it side by side.
        // On a match the quest just loaded is dropped and the active one's id returned.
        if (active && active->name == quest->name && active->owner == owner)
        {
            return activeId;
        }
    }
    if (id == 0 || m_quests.count(id) != 0)
    {
        // Two quests under one id would share handlers and removals.
        LogErrorFormat(LOGSOURCE(), false, L"Quest id # is taken or invalid", id);
        return 0;
    }
    // Entered before its handlers exist, because a dispatch that meets a handler without its quest
    // stops and returns false.
    m_quests.emplace(id, quest);
    for (Objective* objective : quest->GetObjectives())
    {
        if (!objective)
        {
            LogDebugFormat(LOGSOURCE(), L"Quest (#) with invalid objective!", quest->name);
            continue;
        }
        Objective::EventCallback* callback = objective->CreateEventCallback();
        // An objective without a callback stays in the quest but gets no dispatched events.
        if (!callback)
        {
            LogErrorFormat(LOGSOURCE(), false, L"Adding Handler for type # failed", objective->GetTypeCode());
            continue;
        }
        m_handlers[objective->GetTypeCode()].push_back(new ObjectiveHandler(id, objective, callback));
    }
    // Runs last, when the quest can be found by id and its handlers are in place, since the
    // commands may call back into this class.
    if (runPreCommands)
    {
        quest->ExecutePreCommands(quest->preCommandsExecuted);
        quest->preCommandsExecuted = true;
    }
    return id;
}

bool QuestSystem::FindQuest(std::int32_t id, QuestHandle& out) const
{
    const auto found = m_quests.find(id);
    if (found == m_quests.end() || !found->second)
    {
        return false;
    }
    // The copy adds a reference, so the quest outlives a removal for as long as the caller keeps
    // the handle. On failure the caller's handle is left unchanged.
    out = found->second;
    return true;
}

bool QuestSystem::RemoveQuest(std::int32_t id)
{
    const auto found = m_quests.find(id);
    if (found == m_quests.end())
    {
        return false;
    }
    // Holds the quest alive past the erase. By the time Clear runs, neither the map nor the
    // handlers lead to this quest, so calls coming back from it cannot find it again.
    QuestHandle quest = std::move(found->second);
    m_quests.erase(found);
    RemoveObjectiveHandlers(id);
    if (quest)
    {
        quest->Clear();
    }
    return true;
}

void QuestSystem::DeleteHandler(ObjectiveHandler* handler)
{
    // A running dispatch walks a copy of the list that may still contain this handler, perhaps the
    // very one whose callback is executing. The mark makes the walk skip it, and deletion waits.
    if (m_dispatchDepth > 0)
    {
        handler->removed = true;
        m_retiredHandlers.push_back(handler);
        return;
    }
    delete handler;
}

void QuestSystem::RemoveHandlersIf(const std::function<bool(const ObjectiveHandler&)>& test)
{
    for (auto it = m_handlers.begin(); it != m_handlers.end();)
    {
        auto& list = it->second;
        // The handlers that stay keep their order, which is the order in which events reach them.
        // The others gather intact behind the split point; std::remove_if would leave unspecified
        // values there, and deleting those could free the wrong handlers.
        const auto end = std::stable_partition(list.begin(), list.end(),
                                               [&test](const ObjectiveHandler* handler) { return !test(*handler); });
        for (auto removed = end; removed != list.end(); ++removed)
        {
            DeleteHandler(*removed);
        }
        list.erase(end, list.end());
        // Erasing a map entry invalidates its iterator, so the loop continues from the one erase
        // returns.
        it = list.empty() ? m_handlers.erase(it) : std::next(it);
    }
}

bool QuestSystem::RemoveObjectiveHandlers(std::int32_t id)
{
    // AddQuest refuses id 0, so no handler carries it. For other ids the result is true even if
    // nothing was removed.
    if (id == 0)
    {
        return false;
    }
    RemoveHandlersIf([id](const ObjectiveHandler& handler) { return handler.questId == id; });
    return true;
}

std::size_t QuestSystem::CountObjectiveHandlers() const
{
    std::size_t count = 0;
    for (const auto& entry : m_handlers)
    {
        count += entry.second.size();
    }
    return count;
}

std::int32_t QuestSystem::NextQuestId() const
{
    // Starts just above the number of quests and steps over ids in use: with 1 and 3 active it
    // tries 3, then returns 4. Ids of removed quests can come back: with 1 and 2 active, removing
    // 2 makes 2 the next id.
    std::int32_t id = static_cast<std::int32_t>(m_quests.size()) + 1;
    while (m_quests.count(id) != 0)
    {
        ++id;
    }
    return id;
}

bool QuestSystem::IsQuestForLocation(const QuestHandle& quest, const std::string& location) const
{
    if (!quest)
    {
        return false;
    }
    // A quest without an assigned location belongs to every location.
    return quest->assignedLocation.empty() || quest->assignedLocation == location;
}

bool QuestSystem::DispatchObjectiveEvent(Objective* event)
{
    if (!event)
    {
        return false;
    }
    const auto found = m_handlers.find(event->GetTypeCode());
    if (found == m_handlers.end() || found->second.empty())
    {
        return false;
    }
    // Objectives may give and remove quests while they take the event: the handlers are walked
    // on a copy, and those taken away meanwhile are skipped and freed after the walk.
    const std::vector<ObjectiveHandler*> handlers = found->second;
    // A callback may dispatch another event, so the depth is counted and only the outermost walk
    // frees the retired handlers; an outer copy may still list them when an inner walk ends.
    ++m_dispatchDepth;
    bool result = true;
    for (ObjectiveHandler* handler : handlers)
    {
        if (handler->removed)
        {
            continue;
        }
        const auto quest = m_quests.find(handler->questId);
        if (quest == m_quests.end() || !quest->second)
        {
            result = false;
            // Leaves only the loop, so the depth count below is still restored.
            break;
        }
        if (IsQuestForLocation(quest->second, m_locationName))
        {
            handler->callback->Invoke(event);
        }
    }
    if (--m_dispatchDepth == 0)
    {
        for (ObjectiveHandler* handler : m_retiredHandlers)
        {
            delete handler;
        }
        m_retiredHandlers.clear();
    }
    return result;
}

bool QuestSystem::IsStillActive(const QuestHandle& quest) const
{
    const auto found = m_quests.find(quest->id);
    // Compares the quest itself as well as the id, since a new quest may have taken over the id.
    // The handle passed in must not be empty.
    return found != m_quests.end() && found->second == quest;
}

void QuestSystem::Retire(const QuestHandle& quest)
{
    if (IsStillActive(quest))
    {
        RemoveQuest(quest->id);
    }
}

bool QuestSystem::Update(const EventData&)
{
    if (!enabled)
    {
        return false;
    }
    const std::int64_t now = AITIME()->m_Count;
    // Callbacks and commands give and remove quests, and ids are used again: the quests of this
    // check are held by handle, and one is removed only while it is still the quest of its id.
    std::vector<QuestHandle> active;
    active.reserve(m_quests.size());
    for (const auto& entry : m_quests)
    {
        if (entry.second)
        {
            active.push_back(entry.second);
        }
    }
    std::vector<QuestHandle> completed;
    std::vector<QuestHandle> expired;
    for (const QuestHandle& quest : active)
    {
        // A callback for an earlier quest in this loop may have removed this one.
        if (!IsStillActive(quest))
        {
            continue;
        }
        if (quest->assignedLocation.empty() || quest->assignedLocation == m_locationName)
        {
            if (quest->CheckObjectives())
            {
                if (!editor)
                {
                    // Only a true answer completes the quest. With a false answer or no callback
                    // it stays active and is tested again at the next check.
                    if (OnQuestCompleted && OnQuestCompleted(quest))
                    {
                        completed.push_back(quest);
                    }
                    // A fulfilled quest does not age in this check, so it cannot complete and
                    // expire at once. In the editor it falls through and ages.
                    continue;
                }
            }
            else if (quest->changed && OnQuestProgress)
            {
                OnQuestProgress(quest);
            }
        }
        bool expires = false;
        // Ageing also covers quests of other locations, whose objectives were not checked above. A
        // negative time means no limit.
        if (quest->timeToLive >= 0)
        {
            // Subtracting no more than what is left stops the value from turning negative, which
            // would mean no limit. With 30 left and an interval of 50, 30 is taken off and the
            // quest expires at 0.
            quest->timeToLive -= std::min<std::int32_t>(quest->timeToLive, updateInterval);
            expires = quest->timeToLive <= 0;
        }
        if (quest->aiTimeToLive >= 0 && AgeReached(now, quest->creationTime, quest->aiTimeToLive))
        {
            expires = true;
        }
        if (expires)
        {
            expired.push_back(quest);
        }
    }
    // Post commands of all completed quests run before the first of them is retired, so finishing
    // one quest does not by itself take away another that the commands may look up.
    for (const QuestHandle& quest : completed)
    {
        quest->ExecutePostCommands();
    }
    for (const QuestHandle& quest : completed)
    {
        Retire(quest);
    }
    for (const QuestHandle& quest : expired)
    {
        if (!IsStillActive(quest))
        {
            continue;
        }
        // A false answer keeps the quest, and the question returns at the next check while its
        // time is still up. Without a callback the quest is aborted.
        if (OnQuestAborted && !OnQuestAborted(quest))
        {
            continue;
        }
        quest->ExecuteAbortCommands();
        // The abort commands may have removed the quest themselves, so Retire checks again.
        Retire(quest);
    }
    return false;
}

Objective* QuestSystem::CreateEditableObjective(std::int32_t code)
{
    // Lets CreateAllObjectives pass over keywords for which the game registered no creator.
    if (!QuestFactory::HasObjectiveCreator(code))
    {
        return nullptr;
    }
    Objective* objective = QuestFactory::CreateObjectiveByCode(code);
    if (objective)
    {
        objective->SetText(ToWide(QuestFactory::GetObjectiveKeyword(objective->GetEffectiveKeywordCode())));
    }
    return objective;
}

void QuestSystem::CreateAllObjectives(std::vector<Objective*>& out)
{
    for (const std::int32_t code : ObjectiveKeywordTable().GetSortedCodes())
    {
        if (Objective* objective = CreateEditableObjective(code))
        {
            out.push_back(objective);
        }
    }
}

Objective* QuestSystem::AddObjectiveToQuest(std::int32_t questId, std::int32_t code)
{
    QuestHandle quest;
    if (!FindQuest(questId, quest))
    {
        return nullptr;
    }
    Objective* objective = CreateEditableObjective(code);
    if (objective)
    {
        // Handlers are made only in AddQuest, so an objective added here gets no dispatched events
        // through this call.
        quest->AddObjective(objective);
    }
    return objective;
}

void QuestSystem::RemoveObjectiveFromQuest(std::int32_t questId, Objective* objective)
{
    QuestHandle quest;
    if (!objective || !FindQuest(questId, quest))
    {
        return;
    }
    quest->RemoveObjective(objective);
    // Its handler would otherwise reach an objective the caller is about to destroy.
    RemoveHandlersIf([objective](const ObjectiveHandler& handler) { return handler.objective == objective; });
}
