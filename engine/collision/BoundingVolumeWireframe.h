#pragma once
// Display geometry for collision volumes: a small subtree drawing a volume as a coloured
// wireframe over the scene, never taking part in collisions itself.
#include <cstdint>

class NiAVObject;
class NiBoundingVolume;
class NiBoxBV;
class NiCapsuleBV;
class NiColor;
class NiHalfSpaceBV;
class NiNode;
class NiSphereBV;
class NiTriShape;
class NiUnionBV;

// A node with the volume's shapes, wireframe, vertex-colour (ignored, emissive lighting) and
// emissive-material properties, and collision data that neither tests nor propagates. The
// reference object sizes half-spaces by its world bound. Null for no volume or a kind that has
// no drawing (the legacy kind).
NiNode* CreateBoundingVolumeWireframe(const NiBoundingVolume* volume, const NiColor& color, float sizeFactor,
                                      const NiAVObject* reference);

// A subdivided icosahedron, 72 vertices and 80 triangles, of radius 1.05 x size x radius.
NiTriShape* MakeSphereWireframe(const NiSphereBV& sphere, float sizeFactor);
// Eight corners and twelve triangles.
NiTriShape* MakeBoxWireframe(const NiBoxBV& box, float sizeFactor);
// Three rings of sixteen around the segment and two poles: 66 vertices, 128 triangles. A capsule
// without direction draws as a sphere.
NiTriShape* MakeCapsuleWireframe(const NiCapsuleBV& capsule, float sizeFactor);
// A square of the reference object's world-bound radius in the plane and a post along the
// normal; without a reference object the radius is 1.
NiTriShape* MakeHalfSpaceWireframe(const NiHalfSpaceBV& halfSpace, float sizeFactor, const NiAVObject* reference);
// The members' shapes attached to the node, a member union as a child node of its own;
// half-spaces and other kinds are left out.
void AddUnionWireframes(const NiUnionBV& unionVolume, NiNode& node, float sizeFactor);
