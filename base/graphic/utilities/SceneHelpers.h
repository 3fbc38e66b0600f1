#pragma once
// Helpers the graphic system offers over scene trees: the first multi-target transform
// controller below an object, the triangle geometry below it, and the developer's heading arrow.
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"

#include <vector>

class NiAVObject;
class NiMultiTargetTransformController;
class NiNode;
class NiTriBasedGeom;

// The object's own controller of that type, else the first one found depth first through its
// children in index order; null when there is none (or for null).
NiMultiTargetTransformController* FindMultiTargetController(NiAVObject* object);
// Appends every triangle geometry below the object (the object included) that is not app-culled;
// children are walked in index order.
void CollectGeometry(NiAVObject* object, std::vector<NiTriBasedGeom*>& out);
// Hangs under parent a node at position, turned by angle (radians) about z, holding five line
// segments in the colour: a 150-unit shaft along x with a two-stroke head, a vertical mark and a
// cross mark at the origin.
void AttachDirectionArrow(NiNode* parent, const NiPoint3& position, float angle, const NiColorA& colour);
