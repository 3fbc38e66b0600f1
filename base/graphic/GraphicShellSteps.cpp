/*
 * Supplies the application shell with two graphics functions. AddGraphicShellHooks only stores
 * their addresses; the shell calls them later, one to copy the developer mode into the graphic
 * system, the other to make a windowed renderer.
 */
#include "base/graphic/GraphicShellSteps.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/graphic/GraphicSystemImpl.h"
#include "engine/renderer/NiDX9Renderer.h"

bool SetGraphicDeveloperMode(Application& application)
{
    GRAPHICSYSTEM()->developerMode = application.IsDeveloperMode();
    return true;
}

NiRenderer* CreateDebugRenderer(HWND window, bool& fullScreen)
{
    // A window for debugging: never full screen, whatever the configuration says.
    fullScreen = false;
    const Application* application = GetApplication();
    // The size comes from the running application; without one the renderer is made at 1024 by
    // 768.
    const std::uint32_t width = application ? static_cast<std::uint32_t>(application->GetWidth()) : 1024;
    const std::uint32_t height = application ? static_cast<std::uint32_t>(application->GetHeight()) : 768;
    return NiDX9Renderer::CreateRenderer(width, height, NiDX9Renderer::USE_MULTITHREADED, window, window, 0, 0, 0,
                                         D3DFMT_UNKNOWN, 1, 1, 0, 1, 0);
}

void AddGraphicShellHooks(ApplicationHooks& hooks)
{
    hooks.steps.start.graphicDeveloperMode = &SetGraphicDeveloperMode;
    hooks.createDebugRenderer = &CreateDebugRenderer;
}
