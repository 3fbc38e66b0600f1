// The user's quests without a location, kept in the user file.
#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"
#include "game/economy/UserManager.h"
#include "game/economy/UserQuestNodes.h"
#include "game/economy/UserQuestState.h"

#include <string>

bool WriteUserQuestNodes(UserManager& users, XMLDocument& document, const std::wstring& userName)
{
    XMLEnteredElement element(document, "quests", false);
    if (!element)
    {
        return false;
    }
    QuestSystem* quests = QUESTSYSTEM();
    const bool editor = IsEditorState(GetApplication());
    std::int32_t count = 0;
    for (const std::int32_t id : users.GetQuestIds())
    {
        QuestHandle quest;
        if (!quests->FindQuest(id, quest))
        {
            LogConsoleFormat(LOGSOURCE(), L"could not get quest with qid [#]", id);
            continue;
        }
        if (!quest->assignedLocation.empty())
        {
            continue; // kept with its location
        }
        XMLEnteredElement entry(document, std::to_string(count), false);
        quest->owner = userName;
        if (!entry || !document.SetULong("questid", static_cast<std::uint32_t>(id)) || !quest->Save(&document, editor))
        {
            return false;
        }
        ++count;
    }
    return document.SetLong("size", count);
}

bool ReadUserQuestNodes(UserManager& users, XMLDocument& document)
{
    XMLEnteredElement element(document, "quests", true);
    if (!element)
    {
        return true;
    }
    std::int32_t size = 0;
    if (!document.GetLong("size", size, true))
    {
        return false;
    }
    // The entries present bound the loop, whatever "size" claims.
    const std::size_t present = document.CurrentElementSize();
    for (std::int32_t i = 0; i < size && static_cast<std::size_t>(i) < present; ++i)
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
        std::string location;
        if (document.GetString("assignedlocation", location, true) && !location.empty())
        {
            continue; // read with its location
        }
        GameObjectPtr avatar;
        if (!users.GetAvatar(avatar))
        {
            return false;
        }
        std::int32_t id = 0;
        QuestHandle quest;
        if (!users.AddQuestEx(name, id, true) || !QUESTSYSTEM()->FindQuest(id, quest))
        {
            continue;
        }
        RestoreQuestTimeToLive(document, *quest);
        if (!RestoreQuestObjectiveFlags(document, *quest, false))
        {
            return false;
        }
    }
    return true;
}
