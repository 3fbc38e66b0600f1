/*
 * Combines the world transforms of a particle system and a scene object, with fallbacks when
 * either is missing, so both must be up to date before the call.
 */
#include "engine/particles/ParticleSpace.h"

#include "engine/particles/NiParticleSystem.h"

Transform ObjectToSystemTransform(const NiParticleSystem* system, const NiAVObject* object)
{
    Transform result;
    result.SetIdentity();
    if (!object)
    {
        return result;
    }
    if (!system)
    {
        return object->GetWorldTransform();
    }
    return ComposeTransforms(system->GetWorldTransform().InvertedCopy(), object->GetWorldTransform());
}

const char* ViewerObjectName(const NiAVObject* object)
{
    const char* name = object ? object->GetName() : nullptr;
    return name ? name : "None";
}
