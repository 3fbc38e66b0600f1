#include "base/ai/AIStartSteps.h"

#include "base/Application/ApplicationHooks.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/AITime.h"
#include "base/ai/AnimCodes.h"
#include "base/ai/CDateImpl.h"
#include "base/ai/CalendarLogic.h"
#include "base/ai/NeedCodes.h"
#include "base/ai/ObjectScanController.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

namespace
{
constexpr std::int64_t kTicksPerDay = 500;
constexpr std::int64_t kTicksPerMinute = 500;
} // namespace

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

bool StartGlobalDate(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init GlobalDate");
    CDateImpl* date = GLOBALDATE();
    date->m_TicksPerDay = kTicksPerDay;
    date->SetStartDate(2012, 1, 1);
    LogConsoleFormat(LOGSOURCE(), L"GLOBALDATE initialized");
    return true;
}

bool StartCalendarLogic(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init CalendarLogic");
    CalendarLogic* calendar = CALENDARLOGIC();
    calendar->m_TicksPerMinute = kTicksPerMinute;
    calendar->Reset();
    LogConsoleFormat(LOGSOURCE(), L"CALENDARLOGIC initialized");
    return true;
}

void ShutdownAISystem(Application&)
{
    if (SingletonExists<AISystemImpl>())
    {
        AISYSTEM()->Shutdown();
    }
}

void ShutdownGlobalDate(Application&)
{
    // The callbacks may belong to systems that are gone after the shutdown.
    if (SingletonExists<CDateImpl>())
    {
        GLOBALDATE()->ResetCallbacks();
    }
}

void ShutdownCalendarLogic(Application&)
{
    DeleteSingleton<CalendarLogic>();
}

void ShutdownAICodeTables(Application&)
{
    AnimCodes::ReleaseTables();
    NeedCodes::ReleaseTables();
}

void AddAISteps(SystemSteps& steps)
{
    steps.start.aiCodeTables = &StartAICodeTables;
    steps.start.aiSystem = &StartAISystem;
    steps.start.globalDate = &StartGlobalDate;
    steps.start.calendarLogic = &StartCalendarLogic;
    steps.shutdown.aiSystem = &ShutdownAISystem;
    steps.shutdown.globalDate = &ShutdownGlobalDate;
    steps.shutdown.calendarLogic = &ShutdownCalendarLogic;
    steps.shutdown.aiCodeTables = &ShutdownAICodeTables;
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
