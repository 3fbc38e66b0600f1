#pragma once
// One quest: its texts and presentation settings, time limits, objectives and the three command
// lists run when it is given, completed and aborted; read from and written to the element
// "quest" of a quest file (as a definition, or with its run-time state inside saved games and
// user files).
#include "base/quest/QuestHandle.h"

#include <cstdint>
#include <string>
#include <vector>

class Command;
class Objective;
class XMLDocument;

// Quest kind "default", the kind of a quest without "type".
inline constexpr std::int32_t kQuestKindDefault = 1;
// Ticks of the event system per second of a "timetolive" (ticks of 0.02 s).
inline constexpr std::int64_t kQuestTicksPerSecond = 50;

// A "timetolive" in seconds as ticks: a negative count means no limit (-1); a count beyond the
// tick field is clamped to its largest value. The user manager's restore converts the same way.
std::int32_t QuestTicksFromSeconds(std::int64_t seconds);
// Ticks back to whole seconds (a negative tick count stays "no limit", -1).
std::int32_t QuestSecondsFromTicks(std::int32_t ticks);

class Quest
{
public:
    Quest(const std::wstring& name, std::int32_t id);
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;
    virtual ~Quest();

    virtual std::string GetRewardName() { return m_rewardName; }
    virtual std::string GetRewardFolder() { return m_rewardFolder; }
    virtual void SetRewardName(const std::string& name) { m_rewardName = name; }
    virtual void SetRewardFolder(const std::string& folder) { m_rewardFolder = folder; }

    bool Load(XMLDocument* document, bool definition);
    bool Save(XMLDocument* document, bool definition);
    bool CheckObjectives();
    bool ExecutePreCommands(bool onlyOnLoad);
    bool ExecutePostCommands();
    bool ExecuteAbortCommands();
    bool Clear();
    std::wstring GetTextW() const;
    // A copy of the text the quest file gives under "newstext".
    std::wstring GetNewsTextW() const { return newsText; }
    bool GetIcon(std::wstring& iconName, std::wstring& iconFolder);
    void AddObjective(Objective* objective);
    void RemoveObjective(Objective* objective);

    const std::vector<Objective*>& GetObjectives() const { return m_objectives; }
    const std::vector<Command*>& GetPreCommands() const { return m_preCommands; }
    const std::vector<Command*>& GetPostCommands() const { return m_postCommands; }
    const std::vector<Command*>& GetAbortCommands() const { return m_abortCommands; }
    const std::vector<bool>& GetFullfilledBits() const { return m_fullfilledBits; }

    std::int32_t GetReferenceCount() const { return m_refCount; }

    // The fields the quest system, the user manager and the screens read and set.
    std::wstring name;
    std::wstring folder;
    std::int32_t id;
    bool changed = false;
    std::int32_t kind = kQuestKindDefault;
    bool objectiveConjunction = true;
    std::string assignedLocation;
    bool assignLocation = false;
    std::int32_t questLevel = -1;
    std::wstring iconName;
    std::wstring iconFolder;
    std::wstring fullfilledIndication = L"questcompleted";
    std::string text;
    std::wstring newsText;
    bool visible = true;
    bool preCommandsExecuted = false;
    bool hideContinueButton = false;
    bool hideCloseButton = false;
    // Ticks of 0.02 s; negative: no limit.
    std::int32_t timeToLive = -1;
    // AI time counts from the creation time; negative: no limit.
    std::int64_t aiTimeToLive = -1;
    std::int64_t creationTime = -1;
    std::wstring owner;
    std::int32_t playerNumber = 0;

private:
    friend class QuestHandle;

    bool LoadObjectiveList(XMLDocument& document, bool definition);
    bool LoadCommandList(XMLDocument& document, const char* listName, const char* prefix,
                         std::vector<Command*>& commands);
    bool SaveCommandList(XMLDocument& document, const char* listName, const char* prefix,
                         const std::vector<Command*>& commands);

    bool RunCommands(const std::vector<Command*>& list, bool onlyOnLoad);

    std::int32_t m_refCount = 0;
    std::uint32_t m_commandRunDepth = 0;
    std::uint32_t m_clearCount = 0;
    // Commands of a quest cleared while its commands ran; deleted when the run ends.
    std::vector<Command*> m_parkedCommands;
    std::string m_rewardName;
    std::string m_rewardFolder;
    std::vector<Command*> m_preCommands;
    std::vector<Command*> m_postCommands;
    std::vector<Command*> m_abortCommands;
    std::vector<Objective*> m_objectives;
    std::vector<bool> m_fullfilledBits;
};
