#include "base/Application/StateLoadBar.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/utils/LogFormat.h"

namespace StateLoadBar
{
Access Take()
{
    const LoadBarHooks& hooks = GetApplicationHooks().loadBar;
    if (!hooks.available)
    {
        return Access::absent;
    }
    if (hooks.available())
    {
        return Access::present;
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
    const auto isRunning = GetApplicationHooks().loadBar.isRunning;
    return isRunning && isRunning();
}

void Begin(int steps)
{
    if (const auto begin = GetApplicationHooks().loadBar.begin)
    {
        begin(steps);
    }
}

void Advance(const std::wstring& label)
{
    if (const auto advance = GetApplicationHooks().loadBar.advance)
    {
        advance(label);
    }
}

void Close()
{
    if (const auto close = GetApplicationHooks().loadBar.close)
    {
        close();
    }
}
} // namespace StateLoadBar
