// The user's quests that belong to a location, carried in the location's files.
#include "game/economy/UserManager.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"
#include "game/economy/UserQuestState.h"

#include <string>

namespace
{
// "size" of a quest block: written signed; blocks of earlier saves wrote it unsigned.
bool ReadLocationQuestBlockSize(XMLDocument& document, std::int64_t& size)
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
} // namespace

bool UserManager::SaveLocationQuests(XMLDocument& document)
{
    XMLEnteredElement element(document, "quests", false);
    if (!element)
    {
        return true;
    }
    QuestSystem* quests = QUESTSYSTEM();
    const bool editor = IsEditorState(GetApplication());
    std::int32_t count = 0;
    for (const std::int32_t id : GetQuestIds())
    {
        QuestHandle quest;
        if (!quests->FindQuest(id, quest))
        {
            LogConsoleFormat(LOGSOURCE(), L"could not get quest with qid [#]", id);
            continue;
        }
        if (quest->assignedLocation.empty())
        {
            continue; // kept in the user file
        }
        XMLEnteredElement entry(document, std::to_string(count), false);
        if (!entry || !document.SetULong("questid", static_cast<std::uint32_t>(id)) || !quest->Save(&document, editor))
        {
            return false;
        }
        ++count;
    }
    return document.SetLong("size", count);
}

bool UserManager::LoadLocationQuests(XMLDocument& document, const std::wstring& location)
{
    std::wstring title;
    GetFileTitle(title, location, true);
    m_currentLevelBaseName = ToNarrow(title);
    QUESTSYSTEM()->SetLocationName(m_currentLevelBaseName);
    XMLEnteredElement element(document, "quests", true);
    if (!element)
    {
        return true;
    }
    std::int64_t size = 0;
    if (!ReadLocationQuestBlockSize(document, size))
    {
        return false;
    }
    // The entries present bound the loop, whatever "size" claims.
    const std::int64_t present = static_cast<std::int64_t>(document.CurrentElementSize());
    for (std::int64_t i = 0; i < size && i < present; ++i)
    {
        XMLEnteredElement entry(document, std::to_string(i), true);
        if (!entry)
        {
            continue;
        }
        std::wstring name;
        if (!document.GetWString("name", name, true))
        {
            LogDebugFormat(LOGSOURCE(), L"Could not load quest name");
            continue;
        }
        std::uint32_t storedId = 0;
        if (!document.GetULong("questid", storedId, true))
        {
            LogDebugFormat(LOGSOURCE(), L"Could not load quest id");
            continue;
        }
        std::string assigned;
        if (!document.GetString("assignedlocation", assigned, true) || assigned != m_currentLevelBaseName)
        {
            continue;
        }
        GameObjectPtr avatar;
        if (!GetAvatar(avatar))
        {
            return false;
        }
        bool preCommandsRun = false;
        document.GetBool("execprecommands", preCommandsRun, true);
        std::int32_t id = 0;
        QuestHandle quest;
        if (!AddQuestEx(name, id, !preCommandsRun) || !QUESTSYSTEM()->FindQuest(id, quest))
        {
            continue;
        }
        quest->preCommandsExecuted = preCommandsRun;
        if (quest->assignedLocation.empty())
        {
            quest->assignedLocation = assigned;
        }
        RestoreQuestTimeToLive(document, *quest);
        std::int64_t creationTime = -1;
        if (document.GetInt64("creationtime", creationTime, true) && creationTime >= 0)
        {
            quest->creationTime = creationTime;
        }
        if (!RestoreQuestObjectiveFlags(document, *quest, true))
        {
            return false;
        }
    }
    return true;
}
