/*
 * Checks a type's name against the data store and caps the number of objects a quest command may
 * make.
 */
#include "game/quests/QuestObjectTypes.h"

#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"

bool QuestTypeExists(const std::wstring& name, const std::wstring& folder)
{
    return !name.empty() && static_cast<bool>(DataObjectRef(name, folder));
}

std::uint32_t QuestObjectCount(std::uint32_t wanted, const wchar_t* command, const std::wstring& name,
                               const std::wstring& folder)
{
    // The limit itself passes silently: 1000 stays 1000, while 1001 becomes 1000 with a console
    // line.
    if (wanted <= kQuestObjectCountLimit)
    {
        return wanted;
    }
    LogConsoleFormat(LOGSOURCE(), L"#: # objects of # (#) cut to #", std::wstring(command), wanted, name, folder,
                     kQuestObjectCountLimit);
    return kQuestObjectCountLimit;
}
