#include "engine/libraries/EngineLibraries.h"

#include "engine/animation/NiAnimationLibrary.h"
#include "engine/collision/CollisionLibrary.h"
#include "engine/particles/NiParticleLibrary.h"
#include "engine/renderer/NiDX9Library.h"

void RegisterEngineLibraries()
{
    // The main library enters itself first; the others follow in their init order (the
    // binary-shader and effect libraries join between collision and animation).
    RegisterDX9Library();
    RegisterCollisionLibrary();
    RegisterAnimationLibrary();
    RegisterParticleLibrary();
}
