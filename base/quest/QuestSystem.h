#pragma once
// The process-wide manager of the active quests: finds quest files in the quest folders, loads
// a quest when the game gives it, registers one handler per objective under the objective's
// type code, hands game events to those objectives, and once a second completes the quests
// whose objectives are fulfilled and aborts those whose time ran out. The game decides through
// four callback slots.
#include "base/quest/QuestHandle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Objective;
class ObjectiveHandler;
class XMLDocument;
struct EventData;

// The id of the random quests read at start-up; they never become active.
inline constexpr std::int32_t kRandomQuestId = static_cast<std::int32_t>(3999999999u);

class QuestSystem
{
public:
    QuestSystem();
    virtual ~QuestSystem();
    QuestSystem(const QuestSystem&) = delete;
    QuestSystem& operator=(const QuestSystem&) = delete;

    // Sets the quest folders (each data folder followed by "\quest"), registers the timer
    // listener "QuestSystem::Update" and reads the random quests.
    bool Initialize(const std::vector<std::wstring>& dataFolders, bool rescan);
    bool Clear();
    bool LoadQuests();
    void SetExtraQuestFolder(const std::wstring& folder);
    void SetLocationName(const std::string& name) { m_locationName = name; }
    std::string GetLocationName() const { return m_locationName; }

    std::wstring FindQuestFile(const std::wstring& folder, const std::wstring& name);
    bool HasQuestFile(const std::wstring& name);

    // The quest's id, 0 on failure.
    std::int32_t LoadQuestFile(const std::wstring& name, const std::wstring& owner, bool runPreCommands,
                               const std::wstring& folder);
    // Loads the quest from the element "quest" the document is on and makes it active.
    std::int32_t AddQuest(const std::wstring& owner, QuestHandle quest, bool runPreCommands, XMLDocument* document);
    bool FindQuest(std::int32_t id, QuestHandle& out) const;
    bool RemoveQuest(std::int32_t id);
    bool RemoveObjectiveHandlers(std::int32_t id);
    std::int32_t NextQuestId() const;
    bool IsQuestForLocation(const QuestHandle& quest, const std::string& location) const;
    bool DispatchObjectiveEvent(Objective* event);
    bool Update(const EventData& event);

    // The objective editor's helpers.
    Objective* CreateEditableObjective(std::int32_t code);
    void CreateAllObjectives(std::vector<Objective*>& out);
    Objective* AddObjectiveToQuest(std::int32_t questId, std::int32_t code);
    // Takes the objective out of its quest and its handler away; the caller then owns (and
    // destroys) the objective.
    void RemoveObjectiveFromQuest(std::int32_t questId, Objective* objective);

    const std::map<std::int32_t, QuestHandle>& GetQuests() const { return m_quests; }
    const std::vector<std::wstring>& GetQuestFolders() const { return m_questFolders; }
    std::uint32_t GetBaseFolderCount() const { return m_baseFolderCount; }
    // Quest level to file title of the random quests.
    const std::multimap<std::int32_t, std::wstring>& GetRandomQuests() const { return m_randomQuests; }
    bool GetRescan() const { return m_rescan; }
    std::size_t CountObjectiveHandlers() const;
    std::size_t GetCachedFileCount() const { return m_fileCache.size(); }

    // Set directly by the game: updates run only while enabled; the editor flag loads quests as
    // definitions and never completes them; objectives read the developer flag.
    bool enabled = true;
    std::uint16_t updateInterval = 50;
    bool editor = false;
    bool developer = false;
    std::function<bool(QuestHandle)> OnQuestCompleted;
    std::function<bool(QuestHandle)> OnQuestProgress;
    std::function<bool(QuestHandle)> OnQuestAborted;
    std::function<void(QuestHandle)> OnQuestGiven;

private:
    struct CachedFile
    {
        std::wstring path;
        std::wstring title; // lower case
    };

    void RebuildFileCache(const std::wstring& folder);
    void ClearFileCache();
    void DeleteHandler(ObjectiveHandler* handler);
    void RemoveHandlersIf(const std::function<bool(const ObjectiveHandler&)>& test);
    // Whether the quest is still the active one of its id.
    bool IsStillActive(const QuestHandle& quest) const;
    void Retire(const QuestHandle& quest);

    std::uint32_t m_baseFolderCount = 0;
    std::unordered_map<std::int32_t, std::vector<ObjectiveHandler*>> m_handlers;
    std::map<std::int32_t, QuestHandle> m_quests;
    std::vector<std::wstring> m_questFolders;
    std::wstring m_randomFolder = L"\\random";
    std::wstring m_extension = L".qst";
    std::string m_locationName;
    std::vector<CachedFile> m_fileCache;
    // Lower-cased title to the first cached file of that title.
    std::unordered_map<std::wstring, std::size_t> m_fileIndex;
    bool m_rescan = false;
    std::multimap<std::int32_t, std::wstring> m_randomQuests;
    // Handlers taken away while events are dispatched wait here until the dispatch ends.
    std::uint32_t m_dispatchDepth = 0;
    std::vector<ObjectiveHandler*> m_retiredHandlers;
};

QuestSystem* QUESTSYSTEM();
