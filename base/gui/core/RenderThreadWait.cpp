/*
 * Forwards the wait to the application and reports false when there is none.
 */
#include "base/gui/core/RenderThreadWait.h"

#include "base/Application/Application.h"

namespace gui
{
bool WaitForGuiRenderThread()
{
    Application* application = GetApplication();
    return application && application->WaitForRenderThread();
}
} // namespace gui
