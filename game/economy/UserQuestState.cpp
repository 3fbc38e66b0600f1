// The stored run-time state of a quest, given back to the quest made anew.
#include "game/economy/UserQuestState.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/quest/Objective.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"

#include <string>

// False is kept for a count that does not fit the quest. A missing list, count or single flag
// still gives true, so such a quest keeps the objectives as they were made.
bool RestoreQuestObjectiveFlags(XMLDocument& document, Quest& quest, bool exactCount)
{
    XMLEnteredElement list(document, "objectivelist", true);
    if (!list)
    {
        return true;
    }
    std::uint32_t count = 0;
    if (!document.GetULong("count", count, true))
    {
        LogDebugFormat(LOGSOURCE(), L"Could not load objective count");
        return true;
    }
    const std::vector<Objective*>& objectives = quest.GetObjectives();
    // The count bounds the index into objectives below, so it is checked first. With three
    // objectives, a stored 4 is refused; a stored 2 passes unless exactCount is set, and then
    // leaves the third untouched.
    if (count > objectives.size() || (exactCount && count != objectives.size()))
    {
        LogDebugFormat(LOGSOURCE(), L"Could not load quests.");
        return false;
    }
    for (std::uint32_t j = 0; j < count; ++j)
    {
        // Scoped to one pass, so each "obj" name is looked up from the list and not from inside
        // its predecessor.
        XMLEnteredElement entry(document, "obj" + std::to_string(j), true);
        if (!entry)
        {
            continue;
        }
        bool fullfilled = false;
        if (!document.GetBool("fullfilled", fullfilled, true))
        {
            LogDebugFormat(LOGSOURCE(), L"Could not load objective fullfilled indication.");
            continue;
        }
        if (fullfilled && objectives[j])
        {
            objectives[j]->SetFullfilled(true);
        }
    }
    return true;
}

void RestoreQuestTimeToLive(XMLDocument& document, Quest& quest)
{
    // The negative start stands for "not stored", while a stored 0 is a real limit and is applied.
    std::int32_t seconds = -1;
    if (document.GetLong("timetolive", seconds, true) && seconds >= 0)
    {
        quest.timeToLive = QuestTicksFromSeconds(seconds);
    }
    std::int64_t aiTimeToLive = -1;
    if (document.GetInt64("aitimetolive", aiTimeToLive, true) && aiTimeToLive >= 0)
    {
        // Taken over as stored, without the conversion from seconds used above.
        quest.aiTimeToLive = aiTimeToLive;
    }
}

bool WriteQuestBlockEntries(const std::vector<QuestHandle>& userQuests, XMLDocument& document, bool located,
                            const std::wstring* owner)
{
    QuestSystem* quests = QUESTSYSTEM();
    const bool editor = IsEditorState(GetApplication());
    std::int32_t count = 0;
    for (const QuestHandle& userQuest : userQuests)
    {
        const std::int32_t id = userQuest->id;
        QuestHandle quest;
        if (!quests->FindQuest(id, quest))
        {
            LogConsoleFormat(LOGSOURCE(), L"could not get quest with qid [#]", id);
            continue;
        }
        // With located set, an empty location gives true == true and the quest is skipped; without
        // it, a quest that has a location gives false == false and is skipped.
        if (quest->assignedLocation.empty() == located)
        {
            continue; // kept in the other block
        }
        if (owner)
        {
            // This changes the live quest, not just the file, and must precede Save for the stored
            // state to carry it.
            quest->owner = *owner;
        }
        XMLEnteredElement entry(document, std::to_string(count), false);
        if (!entry || !document.SetULong("questid", static_cast<std::uint32_t>(id)) || !quest->Save(&document, editor))
        {
            return false;
        }
        // Skipped quests never get here, so names stay gapless: if the second of three is skipped,
        // the others become "0" and "1" and "size" is 2.
        ++count;
    }
    return document.SetLong("size", count);
}

namespace
{
// The signed form is tried first. The 64-bit result holds either form whole, so an unsigned
// 3000000000 stays positive.
bool ReadStoredQuestBlockSize(XMLDocument& document, std::int64_t& size)
{
    std::int32_t signedSize = 0;
    if (document.GetLong("size", signedSize, true))
    {
        size = signedSize;
        return true;
    }
    std::uint32_t unsignedSize = 0;
    if (document.GetULong("size", unsignedSize, true))
    {
        size = unsignedSize;
        return true;
    }
    return false;
}

bool ReadStoredQuestName(XMLDocument& document, std::wstring& name)
{
    if (!document.GetWString("name", name, true))
    {
        LogDebugFormat(LOGSOURCE(), L"Could not load quest name");
        return false;
    }
    // The id is only required to exist; its value is dropped, as visitors get the name alone.
    std::uint32_t storedId = 0;
    if (!document.GetULong("questid", storedId, true))
    {
        LogDebugFormat(LOGSOURCE(), L"Could not load quest id");
        return false;
    }
    return true;
}
} // namespace

bool VisitStoredQuests(XMLDocument& document, const std::function<bool(const std::wstring& name)>& visit)
{
    XMLEnteredElement block(document, "quests", true);
    if (!block)
    {
        return true;
    }
    std::int64_t size = 0;
    if (!ReadStoredQuestBlockSize(document, size))
    {
        return false;
    }
    // The entries present bound the walk, whatever "size" claims.
    const std::int64_t present = static_cast<std::int64_t>(document.CurrentElementSize());
    // A "size" of 1000 over four children ends after index 3, and a negative one visits nothing.
    for (std::int64_t i = 0; i < size && i < present; ++i)
    {
        XMLEnteredElement entry(document, std::to_string(i), true);
        std::wstring name;
        // An entry that is absent or incomplete is passed over; only the visitor's refusal ends
        // the walk. The visitor runs while the entry is open, so it can read the quest's other
        // values there.
        if (entry && ReadStoredQuestName(document, name) && !visit(name))
        {
            return false;
        }
    }
    return true;
}
