/*
 * Ties the effect factory's shutdown to the engine's library registry. The first registration
 * hands over the start and stop functions; stopping frees the bone matrix buffer, then shuts the
 * factory down and clears the started flag.
 */
#include "engine/shaderlibs/D3DXEffectLibraryLifecycle.h"

#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/shaderlibs/NiD3DXEffectFactory.h"
#include "engine/shaderlibs/NiD3DXEffectParameter.h"

namespace
{
std::int32_t s_iEffectRegistrations = 0;
bool s_bEffectStarted = false;
} // namespace

void StartD3DXEffectShaderLibrary()
{
    s_bEffectStarted = true;
}

void StopD3DXEffectShaderLibrary()
{
    // Runs once however often the engine stops; a factory made again later shuts down again.
    NiD3DXEffectParameter::FreeBoneMatrixBuffer();
    NiD3DXEffectFactory::ShutDownFactory();
    s_bEffectStarted = false;
}

void RegisterD3DXEffectShaderLibrary()
{
    // Nothing lowers the count, so registering again after a stop adds no second pair.
    if (s_iEffectRegistrations++ == 0)
    {
        LibraryLifecycleRegistry::Add(&StartD3DXEffectShaderLibrary, &StopD3DXEffectShaderLibrary);
    }
}

std::int32_t GetD3DXEffectShaderLibraryRegistrationCount()
{
    return s_iEffectRegistrations;
}

bool IsD3DXEffectShaderLibraryStarted()
{
    return s_bEffectStarted;
}
