/*
 * Connects the quest system to the application's start, option and shutdown steps.
 */
#include "base/quest/QuestStartSteps.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/quest/QuestHooks.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

bool StartQuestSystem(Application& application)
{
    LogConsoleFormat(LOGSOURCE(), L"Init QuestSystem");
    QuestSystem* quests = QUESTSYSTEM();
    // Set before Initialize, which already loads the random quests, so their objectives find the
    // flag in place.
    quests->developer = application.IsDeveloperMode();
    if (!quests->Initialize(application.GetInitFolders(), application.IsDeveloperMode()))
    {
        LogErrorFormat(LOGSOURCE(), false, L"QUESTSYSTEM().Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"QUESTSYSTEM initialized");
    return true;
}

bool SetQuestDeveloperMode(Application& application)
{
    // Only the flag follows the options here; the rescan setting keeps the value Initialize
    // received.
    QUESTSYSTEM()->developer = application.IsDeveloperMode();
    return true;
}

void ShutdownQuestSystem(Application&)
{
    if (SingletonExists<QuestSystem>())
    {
        QUESTSYSTEM()->Clear();
    }
}

void AddQuestSystemHooks(SystemHooks& hooks)
{
    hooks.questDeveloperMode = &SetQuestDeveloperMode;
}
