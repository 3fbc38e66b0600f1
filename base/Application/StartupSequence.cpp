#include "base/Application/StartupSequence.h"

#include "base/Application/ApplicationHooks.h"
#include "base/utils/LogFormat.h"

bool RunStartRecords(Application& application, const std::vector<StartupRecord>& records)
{
    for (const StartupRecord& record : records)
    {
        if (record.consoleLine)
        {
            LogConsoleFormat(LOGSOURCE(), record.consoleLine);
        }
        if (record.loadBarLabel)
        {
            AdvanceStartupLoadBar(record.loadBarLabel);
        }
        if (record.function && !record.function(application) && record.endsStart)
        {
            return false;
        }
    }
    return true;
}

void RunShutdownRecords(Application& application, const std::vector<ShutdownRecord>& records)
{
    for (const ShutdownRecord& record : records)
    {
        if (record.function)
        {
            record.function(application);
        }
    }
}
