/*
 * Forwards a state change's load-bar calls to the application's hooks; advancing and closing use
 * the same calls as the start's bar.
 */
#include "base/Application/StateLoadBar.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/utils/LogFormat.h"

namespace StateLoadBar
{
Access Take()
{
    if (const Access access = QueryStateLoadBar(); access != Access::missing)
    {
        return access;
    }
    // Exit is requested here, yet the caller still gets `missing` and has to abandon its change.
    LogErrorFormat(LOGSOURCE(), false, L"Could not get Loadbar, App will quit");
    if (Application* application = GetApplication())
    {
        application->Exit(false, false, false);
    }
    return Access::missing;
}

bool IsRunning()
{
    return IsStateLoadBarCounting();
}

void Begin(int steps)
{
    BeginStateLoadBarCount(steps);
}

void Advance(const std::wstring& label)
{
    AdvanceStartupLoadBar(label);
}

void Close()
{
    CloseStartupLoadBar();
}
} // namespace StateLoadBar
