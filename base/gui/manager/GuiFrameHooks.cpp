/*
 * Links the GUI manager to the application's frame work: AddGuiFrameHooks registers a start
 * function which, when called, gives the manager callbacks to UpdateFrame and ProcessMessages.
 */
#include "base/gui/manager/GuiStartSteps.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/gui/components/Manager.h"
#include "base/utils/Callback.h"

namespace gui
{
bool StartGuiFrameCallbacks(Application& application)
{
    Manager* manager = GUIMANAGER();
    // Using reset replaces the callback of an earlier start.
    manager->updateFrame.reset(NewCallback<MethodCallback<Application, void>>(&application, &Application::UpdateFrame));
    manager->processMessages.reset(
        NewCallback<MethodCallback<Application, bool>>(&application, &Application::ProcessMessages));
    return true;
}

void AddGuiFrameHooks(SystemHooks& hooks)
{
    hooks.guiFrameCallbacks = &StartGuiFrameCallbacks;
}
} // namespace gui
