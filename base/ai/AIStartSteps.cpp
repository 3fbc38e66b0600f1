#include "base/ai/AIStartSteps.h"

#include "base/Application/ApplicationHooks.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AIHooks.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/ObjectScanController.h"
#include "base/time/AITime.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

bool StartAICodeTables(Application&)
{
    // The need keys are registered after the animation keys; both orders fix key ids.
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    return true;
}

bool StartAISystem(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init AISystem");
    AITIME()->SyncTerrainClock();
    // The object scan is the application's own controller; the AI hub registers the others.
    // (Only once: the registry takes no second controller of a name, and would not own it.)
    if (!AISYSTEM()->GetController("objectscan"))
    {
        AISYSTEM()->RegisterController("objectscan", new ObjectScanController, 0);
    }
    if (!AISYSTEM()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"AISYSTEM()..Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"AISYSTEM initialized");
    return true;
}

void ShutdownAISystem(Application&)
{
    if (SingletonExists<AISystemImpl>())
    {
        AISYSTEM()->Shutdown();
    }
}

void ShutdownAICodeTables(Application&)
{
    AnimCodes::ReleaseTables();
    NeedCodes::ReleaseTables();
}

void AddAIGameObjectHooks(GameObjectHooks& hooks)
{
    hooks.findInfluenceController = &FindInfluenceController;
}

void AddAIReportSources(MemoryReportSources& sources)
{
    sources.aiBasicUpdateTimeLog = []
    { return SingletonExists<AISystemImpl>() ? AISYSTEM()->FormatBasicUpdateReport() : std::string(); };
    sources.aiUpdateTimeLog = []
    { return SingletonExists<AISystemImpl>() ? AISYSTEM()->FormatUpdateReport() : std::string(); };
    sources.resetAiUpdateTimes = []
    {
        if (SingletonExists<AISystemImpl>())
        {
            AISYSTEM()->ResetControllerStatistics();
        }
    };
}
