/*
 * Starts the weather simulation as a step of the application start and reports the outcome on the
 * console; a false result marks the step as failed.
 */
#include "base/ai/AIWeatherStartSteps.h"

#include "base/Application/ApplicationHooks.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/utils/LogFormat.h"

bool StartAIWeatherSystem(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init AiWeatherSystem");
    if (!AIWEATHERSYSTEM()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"AIWEATHERSYSTEM().Initialize() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"AIWEATHERSYSTEM initialized");
    return true;
}
