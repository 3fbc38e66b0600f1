#pragma once
// Carrying scene-graph objects into a particle system's own space.
#include "engine/main/math/Transform.h"

class NiAVObject;
class NiParticleSystem;

// inverse(system world) x object world: where the object sits in the system's particle space. The
// identity without an object; the object's world transform alone without a system.
Transform ObjectToSystemTransform(const NiParticleSystem* system, const NiAVObject* object);

// The object's name for the viewer lines, "None" without an object.
const char* ViewerObjectName(const NiAVObject* object);
