/*
 * Loads, saves, checks and runs one quest held in an XML tree, and counts the handles that keep it
 * alive. Load reads the quest's own leaves first and then its objectives and three command lists
 * through QuestFactory; Save writes the same layout back, mostly leaving out values that equal a
 * default. The quest owns its objectives and commands through raw pointers, and m_fullfilledBits
 * runs parallel to m_objectives. CheckObjectives compares fresh results with those bits, while
 * RunCommands and Clear share a depth and a counter so that a command may clear its own quest.
 * Document code must pair each successful Enter with one Leave.
 */
#include "base/quest/Quest.h"

#include "base/quest/Command.h"
#include "base/quest/Objective.h"
#include "base/quest/QuestFactory.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace
{
// Must stay equal to the initializer of fullfilledIndication in the class: Save leaves the leaf
// out when the field equals this text, and Load then keeps what the initializer gave.
const std::wstring g_defaultIndication = L"questcompleted";

// The indexes of the current element's child elements named prefix + decimal index below the
// count, ascending. Only what is present is visited: a count may promise billions of elements.
std::vector<std::pair<std::uint32_t, std::string>> CollectIndexedElements(XMLDocument& document,
                                                                          std::string_view prefix, std::uint32_t count)
{
    std::vector<std::pair<std::uint32_t, std::string>> found;
    // Without a current element the search runs over the root of the tree.
    XMLNodeMap* element = document.CurrentElement();
    XMLNodeMap& map = element ? *element : document.Tree().Root();
    for (XMLNodeEntry& entry : map)
    {
        const std::string_view name = entry.Name();
        // An entry without children is a plain leaf and cannot be entered, and a name no longer
        // than the prefix has no index.
        if (!entry.value.Children() || name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        {
            continue;
        }
        const std::string_view digits = name.substr(prefix.size());
        if (digits.size() > 1 && digits[0] == '0')
        {
            continue; // "obj01" is no element of index 1
        }
        std::uint32_t index = 0;
        // The digits must be used up to the end and fit 32 bits. With prefix "obj" and count 3,
        // "obj2" gives 2 and is kept, "obj3" is past the count, "obj1x" stops early and
        // "obj4294967296" overflows; the last three are skipped.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (error != std::errc() || end != digits.data() + digits.size() || index >= count)
        {
            continue;
        }
        found.emplace_back(index, std::string(name));
    }
    // Sorts by number, not by text, so "obj2" comes before "obj10".
    std::sort(found.begin(), found.end());
    return found;
}

// Gaps are reported but do not fail a load: a count of 5 with only obj0, obj1 and obj4 present
// logs 3 of 5, and those three are loaded.
void LogMissingElements(std::string_view listName, std::size_t present, std::uint32_t count)
{
    if (present < count)
    {
        LogConsoleFormat(LOGSOURCE(), L"# holds # of # elements", std::string(listName),
                         static_cast<std::uint64_t>(present), count);
    }
}

// The vector is emptied before the first delete, so a destructor that reaches back to the owner
// finds an empty list and not pointers to freed items.
template <class T> void DeleteAll(std::vector<T*>& items)
{
    std::vector<T*> taken;
    taken.swap(items);
    for (T* item : taken)
    {
        delete item;
    }
}

} // namespace

// Zero stays a real limit of 0 ticks; only negative input means none. The bound is tested before
// multiplying, so the product cannot overflow: 42949672 seconds give 2147483600 ticks, while
// 42949673 would pass the 32-bit range and gives 2147483647.
std::int32_t QuestTicksFromSeconds(std::int64_t seconds)
{
    if (seconds < 0)
    {
        return -1;
    }
    constexpr std::int64_t kMostTicks = std::numeric_limits<std::int32_t>::max();
    if (seconds > kMostTicks / kQuestTicksPerSecond)
    {
        return static_cast<std::int32_t>(kMostTicks);
    }
    return static_cast<std::int32_t>(seconds * kQuestTicksPerSecond);
}

// The division drops the started second: 149 ticks give 2 seconds, which load back as 100 ticks.
std::int32_t QuestSecondsFromTicks(std::int32_t ticks)
{
    return ticks < 0 ? -1 : static_cast<std::int32_t>(ticks / kQuestTicksPerSecond);
}

// QuestHandle

QuestHandle::QuestHandle(Quest* quest) : m_quest(quest)
{
    // A new quest has a count of 0, so the first handle raises it to 1; a null handle counts
    // nothing. The count is a plain integer, so handles to one quest must not be made or dropped
    // on several threads at once.
    if (m_quest)
    {
        ++m_quest->m_refCount;
    }
}

QuestHandle::QuestHandle(const QuestHandle& other) : QuestHandle(other.m_quest) {}

// The reference changes hands, so the count stays the same and the source becomes null.
QuestHandle::QuestHandle(QuestHandle&& other) noexcept : m_quest(std::exchange(other.m_quest, nullptr)) {}

QuestHandle& QuestHandle::operator=(const QuestHandle& other)
{
    if (this != &other)
    {
        // The copy takes its reference before the old quest is released, so the new quest survives
        // even if deleting the old one destroys the other handle.
        QuestHandle copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QuestHandle& QuestHandle::operator=(QuestHandle&& other) noexcept
{
    // Without this test a self-move would release the quest and leave the handle null.
    if (this != &other)
    {
        Release();
        m_quest = std::exchange(other.m_quest, nullptr);
    }
    return *this;
}

QuestHandle::~QuestHandle()
{
    Release();
}

void QuestHandle::Release()
{
    // The handle is made null before the count drops, so code run by the quest's destructor cannot
    // reach the dying quest through it or release it twice.
    Quest* quest = std::exchange(m_quest, nullptr);
    if (quest && --quest->m_refCount <= 0)
    {
        delete quest;
    }
}

// Quest

Quest::Quest(const std::wstring& questName, std::int32_t questId) : name(questName), id(questId) {}

Quest::~Quest()
{
    // Clear only parks the commands if a run is still marked as active, so the parked ones are
    // deleted here as well.
    Clear();
    DeleteAll(m_parkedCommands);
}

// On false the quest may be partly filled, since fields and lists read before the failure stay.
// Where a missing leaf sets a default explicitly, loading over a used quest does not keep the old
// value.
bool Quest::Load(XMLDocument* document, bool definition)
{
    if (!document)
    {
        return false;
    }
    // A name given to the constructor wins over the file, and the leaf is needed only when the
    // name is empty.
    if (name.empty() && !document->GetWString("name", name))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load quest name");
        return false;
    }
    if (!document->GetLong("playernumber", playerNumber, true))
    {
        playerNumber = 0;
    }
    if (!document->GetBool("objectiveconjuction", objectiveConjunction, true))
    {
        objectiveConjunction = true;
    }
    if (!document->GetBool("hidecontinuebutton", hideContinueButton, true))
    {
        hideContinueButton = false;
    }
    if (!document->GetBool("hideclosebutton", hideCloseButton, true))
    {
        hideCloseButton = false;
    }
    if (!document->GetBool("execprecommands", preCommandsExecuted, true))
    {
        preCommandsExecuted = false;
    }
    std::string kindKeyword;
    // Without the leaf the kind stays as it was; a keyword whose code is 0 fails the whole load.
    if (document->GetString("type", kindKeyword, true))
    {
        kind = QuestFactory::GetQuestKindCode(kindKeyword);
        if (kind == 0)
        {
            LogConsoleFormat(LOGSOURCE(), L"invalid quest type!");
            return false;
        }
    }
    if (!document->GetString("rewardname", m_rewardName, true))
    {
        m_rewardName.clear();
    }
    if (!document->GetString("rewardfolder", m_rewardFolder, true))
    {
        m_rewardFolder.clear();
    }
    if (!document->GetBool("visible", visible, true))
    {
        visible = true;
    }
    if (!document->GetString("assignedlocation", assignedLocation, true))
    {
        assignedLocation.clear();
    }
    if (!document->GetBool("assignlocation", assignLocation, true))
    {
        assignLocation = false;
    }
    if (!document->GetString("text", text, true))
    {
        text.clear();
    }
    std::string narrow;
    // The news text, icon name, icon folder and indication have no fallback branch: a missing leaf
    // leaves the field unchanged.
    if (document->GetString("newstext", narrow, true))
    {
        newsText = ToWide(narrow);
    }
    std::int32_t seconds = -1;
    // The file holds seconds and the field holds ticks: 90 becomes 4500. The AI limit below is
    // stored as read, without conversion.
    timeToLive = document->GetLong("timetolive", seconds, true) ? QuestTicksFromSeconds(seconds) : -1;
    if (!document->GetInt64("aitimetolive", aiTimeToLive, true))
    {
        aiTimeToLive = -1;
    }
    if (!document->GetLong("questlevel", questLevel, true))
    {
        questLevel = -1;
    }
    if (document->GetString("iconname", narrow, true))
    {
        iconName = ToWide(narrow);
    }
    if (document->GetString("iconfolder", narrow, true))
    {
        iconFolder = ToWide(narrow);
    }
    if (document->GetString("fullfilledindication", narrow, true))
    {
        fullfilledIndication = ToWide(narrow);
    }
    // The lists come last because each loaded objective is given assignedLocation, which must be
    // read by then. The first list that fails stops the rest.
    return LoadObjectiveList(*document, definition) &&
           LoadCommandList(*document, "precommandlist", "pre", m_preCommands) &&
           LoadCommandList(*document, "postcommandlist", "post", m_postCommands) &&
           LoadCommandList(*document, "abortcommandlist", "abort", m_abortCommands);
}

bool Quest::LoadObjectiveList(XMLDocument& document, bool definition)
{
    // A missing list is no error and keeps the objectives already there; a present one replaces
    // them all.
    if (!document.Enter("objectivelist", true))
    {
        return true;
    }
    DeleteAll(m_objectives);
    m_fullfilledBits.clear();
    std::uint32_t count = 0;
    if (!document.GetULong("count", count))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load objective count");
        document.Leave();
        return false;
    }
    const auto elements = CollectIndexedElements(document, "obj", count);
    LogMissingElements("objectivelist", elements.size(), count);
    for (const auto& [index, elementName] : elements)
    {
        if (!document.Enter(elementName))
        {
            continue;
        }
        Objective* objective = QuestFactory::CreateObjective(&document, definition);
        // Leaves the objective's element before the result is tested, so that one more Leave
        // closes the list on failure.
        document.Leave();
        if (!objective)
        {
            LogConsoleFormat(LOGSOURCE(), L"Failed to create an objective");
            document.Leave();
            return false;
        }
        m_objectives.push_back(objective);
        // Starts as not fulfilled, so the first check of an objective that is already fulfilled
        // reports a change. Positions are packed: obj0 and obj4 land at 0 and 1, and Save writes
        // them as obj0 and obj1.
        m_fullfilledBits.push_back(false);
        objective->SetLocation(assignedLocation);
    }
    document.Leave();
    return true;
}

// Works like LoadObjectiveList, with the element name, index prefix and target vector passed in;
// "count" is required once the list element exists.
bool Quest::LoadCommandList(XMLDocument& document, const char* listName, const char* prefix,
                            std::vector<Command*>& commands)
{
    if (!document.Enter(listName, true))
    {
        return true;
    }
    DeleteAll(commands);
    std::uint32_t count = 0;
    if (!document.GetULong("count", count))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load # count", std::string(listName));
        document.Leave();
        return false;
    }
    const auto elements = CollectIndexedElements(document, prefix, count);
    LogMissingElements(listName, elements.size(), count);
    for (const auto& [index, elementName] : elements)
    {
        if (!document.Enter(elementName))
        {
            continue;
        }
        Command* command = QuestFactory::CreateCommand(&document);
        document.Leave();
        if (!command)
        {
            LogConsoleFormat(LOGSOURCE(), &commands == &m_preCommands ? L"Failed to create an precommand"
                                                                      : L"Failed to create a command");
            document.Leave();
            return false;
        }
        commands.push_back(command);
    }
    document.Leave();
    return true;
}

// Only the conjunction, name, folder, creation time and list counts can fail the save. Other
// leaves are written without checking the result.
bool Quest::Save(XMLDocument* document, bool definition)
{
    if (!document)
    {
        return false;
    }
    if (!document->SetBool("objectiveconjuction", objectiveConjunction))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save conjuction");
        return false;
    }
    if (!document->SetWString("name", name))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save name");
        return false;
    }
    // A definition carries no run-time state. Load does not read these two leaves.
    if (!definition)
    {
        if (!document->SetWString("folder", folder))
        {
            LogConsoleFormat(LOGSOURCE(), L"Could not save folder");
            return false;
        }
        if (!document->SetInt64("creationtime", creationTime))
        {
            LogConsoleFormat(LOGSOURCE(), L"Could not save creation time");
            return false;
        }
    }
    if (!assignedLocation.empty())
    {
        document->SetString("assignedlocation", assignedLocation);
    }
    // The default kind needs no leaf, since a new quest already has it.
    if (kind != kQuestKindDefault)
    {
        document->SetString("type", QuestFactory::GetQuestKindKeyword(kind));
    }
    if (assignLocation)
    {
        document->SetBool("assignlocation", true);
    }
    // A limit of 0 is written; only "no limit" is left out, which Load restores as -1.
    if (timeToLive >= 0)
    {
        document->SetLong("timetolive", QuestSecondsFromTicks(timeToLive));
    }
    if (questLevel >= 0)
    {
        document->SetLong("questlevel", questLevel);
    }
    if (!iconName.empty())
    {
        document->SetString("iconname", ToNarrow(iconName));
    }
    if (!iconFolder.empty())
    {
        document->SetString("iconfolder", ToNarrow(iconFolder));
    }
    if (fullfilledIndication != g_defaultIndication)
    {
        document->SetString("fullfilledindication", ToNarrow(fullfilledIndication));
    }
    // A definition must not record that the commands ran, or a quest made from it would start out
    // marked as done.
    if (preCommandsExecuted && !definition)
    {
        document->SetBool("execprecommands", true);
    }
    // What Load reads is written too, so a definition saved by the editor loads back equal.
    if (playerNumber != 0)
    {
        document->SetLong("playernumber", playerNumber);
    }
    if (hideContinueButton)
    {
        document->SetBool("hidecontinuebutton", true);
    }
    if (hideCloseButton)
    {
        document->SetBool("hideclosebutton", true);
    }
    if (!m_rewardName.empty())
    {
        document->SetString("rewardname", m_rewardName);
    }
    if (!m_rewardFolder.empty())
    {
        document->SetString("rewardfolder", m_rewardFolder);
    }
    if (!visible)
    {
        document->SetBool("visible", false);
    }
    if (!text.empty())
    {
        document->SetString("text", text);
    }
    if (!newsText.empty())
    {
        document->SetString("newstext", ToNarrow(newsText));
    }
    if (aiTimeToLive >= 0)
    {
        document->SetInt64("aitimetolive", aiTimeToLive);
    }

    document->Enter("objectivelist");
    if (!document->SetULong("count", static_cast<std::uint32_t>(m_objectives.size())))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save objective count");
        document->Leave();
        return false;
    }
    for (std::size_t i = 0; i < m_objectives.size(); ++i)
    {
        document->Enter("obj" + std::to_string(i));
        // A failed objective is logged and the others are still saved, so a true result does not
        // prove that each one was written. No "type" is written here, though CreateObjective needs
        // one, so it has to come from the objective's own Save.
        if (!m_objectives[i]->Save(document, definition))
        {
            LogConsoleFormat(LOGSOURCE(), L"Could not save objective #", static_cast<std::uint64_t>(i));
        }
        document->Leave();
    }
    document->Leave();
    return SaveCommandList(*document, "precommandlist", "pre", m_preCommands) &&
           SaveCommandList(*document, "postcommandlist", "post", m_postCommands) &&
           SaveCommandList(*document, "abortcommandlist", "abort", m_abortCommands);
}

bool Quest::SaveCommandList(XMLDocument& document, const char* listName, const char* prefix,
                            const std::vector<Command*>& commands)
{
    document.Enter(listName);
    if (!document.SetULong("count", static_cast<std::uint32_t>(commands.size())))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save #command count", std::string(prefix));
        document.Leave();
        return false;
    }
    for (std::size_t i = 0; i < commands.size(); ++i)
    {
        document.Enter(prefix + std::to_string(i));
        // Written here and not left to the command, because CreateCommand reads this keyword to
        // pick the creator.
        if (!document.SetString("type", QuestFactory::GetCommandKeyword(commands[i]->GetTypeCode())))
        {
            LogConsoleFormat(LOGSOURCE(), L"Could not save command code #", static_cast<std::uint64_t>(i));
        }
        else if (!commands[i]->Save(&document))
        {
            LogConsoleFormat(LOGSOURCE(), L"Could not save #command #", std::string(prefix),
                             static_cast<std::uint64_t>(i));
        }
        document.Leave();
    }
    document.Leave();
    return true;
}

// The changed flag describes the latest call only. A quest without objectives counts as fulfilled
// in either mode.
bool Quest::CheckObjectives()
{
    changed = false;
    if (m_objectives.empty())
    {
        return true;
    }
    // Starts at the neutral value: true until one objective fails when all are needed, false until
    // one succeeds when any will do. The loop never stops early, because each bit has to be
    // refreshed. With any-mode, old bits 0,0 and new results 1,0, the call returns true and sets
    // changed.
    bool result = objectiveConjunction;
    for (std::size_t i = 0; i < m_objectives.size(); ++i)
    {
        const bool fullfilled = m_objectives[i]->IsFullfilled();
        if (fullfilled != m_fullfilledBits[i])
        {
            changed = true;
            m_fullfilledBits[i] = fullfilled;
        }
        if (objectiveConjunction && !fullfilled)
        {
            result = false;
        }
        else if (!objectiveConjunction && fullfilled)
        {
            result = true;
        }
    }
    return result;
}

bool Quest::RunCommands(const std::vector<Command*>& list, bool onlyOnLoad)
{
    // A command may remove its own quest (and so clear it): the list is walked on a copy, a
    // clear while commands run only parks the commands, and the rest of the list is dropped.
    const std::vector<Command*> commands = list;
    // Clear raises the counter, so a difference shows that the quest was cleared during this run.
    // If the first of three commands clears it, the other two are skipped.
    const std::uint32_t clears = m_clearCount;
    // Counts nested runs, as a command may start another list of the same quest. The quest itself
    // must outlive the run, since its members are used after each command.
    ++m_commandRunDepth;
    bool result = true;
    for (Command* command : commands)
    {
        if (m_clearCount != clears)
        {
            break;
        }
        if (onlyOnLoad && !command->m_bExecuteOnLoad)
        {
            continue;
        }
        // Execute stands first so that an earlier failure does not skip it; the result is true
        // only if each command that ran succeeded.
        result = command->Execute() && result;
    }
    // Only the outermost run deletes, because a parked command may still be executing further up
    // the call stack.
    if (--m_commandRunDepth == 0)
    {
        DeleteAll(m_parkedCommands);
    }
    return result;
}

// Neither tests nor sets preCommandsExecuted; that stays with the caller.
bool Quest::ExecutePreCommands(bool onlyOnLoad)
{
    return RunCommands(m_preCommands, onlyOnLoad);
}

bool Quest::ExecutePostCommands()
{
    return RunCommands(m_postCommands, false);
}

bool Quest::ExecuteAbortCommands()
{
    return RunCommands(m_abortCommands, false);
}

bool Quest::Clear()
{
    // Raised even when the quest is already empty, so that active runs stop before their next
    // command.
    ++m_clearCount;
    DeleteAll(m_objectives);
    m_fullfilledBits.clear();
    if (m_commandRunDepth > 0)
    {
        // The command now executing may be in one of these lists, so they are moved, not deleted.
        // Clearing the vectors afterwards drops only the pointers; m_parkedCommands owns the
        // commands from here.
        for (std::vector<Command*>* list : {&m_preCommands, &m_postCommands, &m_abortCommands})
        {
            m_parkedCommands.insert(m_parkedCommands.end(), list->begin(), list->end());
            list->clear();
        }
        return true;
    }
    DeleteAll(m_preCommands);
    DeleteAll(m_postCommands);
    DeleteAll(m_abortCommands);
    return true;
}

std::wstring Quest::GetTextW() const
{
    return ToWide(text);
}

bool Quest::GetIcon(std::wstring& outName, std::wstring& outFolder)
{
    // The quest's own icon counts only with both parts set; otherwise the first objective that
    // supplies one decides.
    if (!iconName.empty() && !iconFolder.empty())
    {
        outName = iconName;
        outFolder = iconFolder;
        return true;
    }
    for (Objective* objective : m_objectives)
    {
        if (objective->GetIcon(outName, outFolder))
        {
            break;
        }
    }
    return true;
}

// The quest takes ownership and deletes the objective in Clear, so the same pointer must not be
// added twice. Null is ignored.
void Quest::AddObjective(Objective* objective)
{
    if (!objective)
    {
        return;
    }
    m_objectives.push_back(objective);
    m_fullfilledBits.push_back(false);
    objective->SetLocation(assignedLocation);
}

// Gives ownership back: the objective is not deleted, and the caller has to do that. An unknown
// pointer changes nothing.
void Quest::RemoveObjective(Objective* objective)
{
    const auto found = std::find(m_objectives.begin(), m_objectives.end(), objective);
    if (found == m_objectives.end())
    {
        return;
    }
    // Taken before the erase, which invalidates the iterator. The bit at the same index must go
    // too: removing 1 of 0..2 moves both objective 2 and its bit to 1.
    const auto index = static_cast<std::size_t>(found - m_objectives.begin());
    m_objectives.erase(found);
    m_fullfilledBits.erase(m_fullfilledBits.begin() + static_cast<std::ptrdiff_t>(index));
}
