#pragma once
// A small skinned figure: a root node with two bones and one triangle mesh weighted to them.
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/skinning/NiSkinInstance.h"

struct SkinTestFigure
{
    NiPointer<NiNode> m_spRoot;
    NiNode* m_pkBone0 = nullptr;
    NiNode* m_pkBone1 = nullptr;
    NiTriShape* m_pkShape = nullptr;
    NiSkinInstance* m_pkSkin = nullptr;
};

// The root sits at (1, 0, 0); bone 0 at the root, bone 1 two units up it. Vertex 0 (0, 3, 0) is
// weighted 0.25 / 0.75, vertex 1 (1, 0, 0) follows bone 0 alone, vertex 2 (0, 1, 0) splits 0.5 /
// 0.5, vertex 3 (5, 5, 5) has no weights. Two triangles; normals along +X; bind pose current.
SkinTestFigure MakeSkinTestFigure();
