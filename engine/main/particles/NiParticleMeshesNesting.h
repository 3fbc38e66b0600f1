#pragma once
// Instances of particle meshes may themselves be particle meshes. Every pass over such a mesh
// recurses into its instances, so a mesh that (through any chain of containers) is one of its
// own instances would recurse forever, and a very long chain would exhaust the stack.
class NiParticleMeshes;

// Null when the instances below the mesh are sound. Otherwise the reason; every container that
// closes a loop has been taken from its data, so the loaded objects can still be freed.
const char* CheckParticleMeshNesting(NiParticleMeshes& meshes);
