/*
 * Starts the engine's renderer offscreen, checking first that a device can be made, so a machine
 * without one returns early and never starts the engine libraries.
 */
#include "OffscreenRenderer.h"

#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <cstdlib>

namespace bench
{
NiDX9RendererPtr CreateOffscreenRenderer(const char*& reason)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!d3d9::CanCreateDevice(&reason))
    {
        return nullptr;
    }
    // A static initializer runs once, so repeated calls do not start the libraries again.
    static const bool started = []
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        return true;
    }();
    (void)started;
    RegisterD3D9Module();
    NiDX9RendererPtr renderer =
        NiDX9Renderer::CreateRenderer(1024, 768, 0, nullptr, nullptr, 0, 0, 0, D3DFMT_UNKNOWN, 1, 1, 0, 1, 0);
    if (!renderer)
    {
        reason = NiRenderer::GetLastErrorText();
    }
    return renderer;
}
} // namespace bench
