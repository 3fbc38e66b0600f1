#include "engine/libraries/EngineLibraries.h"

#include "engine/animation/NiAnimationLibrary.h"
#include "engine/collision/CollisionLibrary.h"
#include "engine/particles/NiParticleLibrary.h"
#include "engine/renderer/NiDX9Library.h"
#include "engine/shaderlibs/D3DXEffectLibraryLifecycle.h"
#include "engine/shaderlibs/NSBShaderLibrary.h"

void RegisterEngineLibraries()
{
    // The main library enters itself first; the others follow in their init order.
    RegisterDX9Library();
    RegisterCollisionLibrary();
    RegisterNSBShaderLibrary();
    RegisterD3DXEffectShaderLibrary();
    RegisterAnimationLibrary();
    RegisterParticleLibrary();
}
