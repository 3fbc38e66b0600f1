#include "engine/libraries/EngineLibraries.h"

#include "engine/animation/NiAnimationLibrary.h"
#include "engine/collision/CollisionLibrary.h"
#include "engine/renderer/NiDX9Library.h"
#include "engine/shaderlibs/NSBShaderLibrary.h"

void RegisterEngineLibraries()
{
    // The main library enters itself first; the others follow in their init order (the effect
    // library joins the binary-shader library, the particle library comes after animation).
    RegisterDX9Library();
    RegisterCollisionLibrary();
    RegisterNSBShaderLibrary();
    RegisterAnimationLibrary();
}
