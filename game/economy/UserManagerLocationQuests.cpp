// The user's quests that belong to a location, carried in the location's saved game.
#include "game/economy/UserManager.h"

#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"

#include <algorithm>
#include <string>

bool UserManager::SaveLocationQuests(XMLDocument& document)
{
    XMLEnteredElement element(document, "quests", false);
    if (!element)
    {
        return false;
    }
    QuestSystem* quests = QUESTSYSTEM();
    bool ok = true;
    std::uint32_t count = 0;
    for (std::int32_t id : GetQuestIds())
    {
        QuestHandle quest;
        if (!quests->FindQuest(id, quest))
        {
            LogConsoleFormat(LOGSOURCE(), L"UserManager: quest # of the user is missing", id);
            continue;
        }
        if (quest->assignedLocation.empty())
        {
            continue;
        }
        XMLEnteredElement entry(document, std::to_string(count), false);
        ok = entry && document.SetULong("questid", static_cast<std::uint32_t>(id)) && quest->Save(&document, false);
        if (!ok)
        {
            break;
        }
        ++count;
    }
    return ok && document.SetULong("size", count);
}

void UserManager::LoadLocationQuests(XMLDocument& document, const std::wstring& level)
{
    std::wstring title;
    GetFileTitle(title, level, true);
    m_currentLevelBaseName = ToNarrow(title);
    QUESTSYSTEM()->SetLocationName(m_currentLevelBaseName);
    if (!document.Enter("quests", true))
    {
        return;
    }
    std::uint32_t size = 0;
    document.GetULong("size", size, true);
    // The entries present bound the loop, whatever "size" says.
    const std::size_t present = document.CurrentElementSize();
    const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(size, present));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!document.Enter(std::to_string(i), true))
        {
            continue;
        }
        std::wstring name;
        std::string location;
        if (!document.GetWString("name", name, true) || !document.GetString("assignedlocation", location, true))
        {
            LogConsoleFormat(LOGSOURCE(), L"UserManager: location quest # is damaged and skipped", i);
        }
        else if (location == m_currentLevelBaseName && AddQuestEx(name, false))
        {
            QuestHandle quest;
            if (FindQuest(name, quest))
            {
                quest->Load(&document, false);
            }
        }
        document.Leave();
    }
    document.Leave();
}
