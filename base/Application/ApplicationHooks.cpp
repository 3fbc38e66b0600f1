#include "base/Application/ApplicationHooks.h"

#include "base/Application/Application.h"

#include <utility>

namespace
{
ApplicationHooks& InstalledHooks()
{
    static ApplicationHooks hooks;
    return hooks;
}
} // namespace

void ExitRunningApplication(bool confirm, bool offerSave)
{
    if (Application* application = GetApplication())
    {
        application->Exit(confirm, false, offerSave);
    }
}

float GetRunningTimeScale()
{
    Application* application = GetApplication();
    return application ? application->GetTimeScale() : 1.0f;
}

void SetRunningTimeScale(float scale)
{
    if (Application* application = GetApplication())
    {
        application->SetTimeScale(scale);
    }
}

void InstallApplicationHooks(ApplicationHooks hooks)
{
    InstalledHooks() = std::move(hooks);
}

const ApplicationHooks& GetApplicationHooks()
{
    return InstalledHooks();
}
