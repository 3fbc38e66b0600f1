/*
 * Runs the way-tile system's Initialize as a start step, logging the step itself and turning a
 * failure into a false result.
 */
#include "game/location/WayObjectSteps.h"

#include "base/Application/Application.h"
#include "base/utils/LogFormat.h"
#include "game/location/WayObjectSystem.h"

bool StartWayObjectSystem(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init WayObjectSystem");
    if (!WAYOBJECTSYSTEM()->Initialize())
    {
        LogErrorFormat(LOGSOURCE(), false, L"WAYOBJECTSYSTEM().Initialize() failed!");
        return false;
    }
    return true;
}
