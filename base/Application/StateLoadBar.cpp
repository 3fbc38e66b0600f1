#include "base/Application/StateLoadBar.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/utils/LogFormat.h"

namespace StateLoadBar
{
Access Take()
{
    switch (QueryStateLoadBar())
    {
    case StateLoadBarAccess::absent:
        return Access::absent;
    case StateLoadBarAccess::present:
        return Access::present;
    case StateLoadBarAccess::missing:
        break;
    }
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
