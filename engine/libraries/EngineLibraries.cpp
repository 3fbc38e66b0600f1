#include "engine/libraries/EngineLibraries.h"

#include "engine/animation/NiAnimationLibrary.h"

void RegisterEngineLibraries()
{
    // The main library enters itself first; the others follow in their init order (the
    // renderer, collision, binary-shader and effect libraries join here before animation,
    // the particle library after it).
    RegisterAnimationLibrary();
}
