#pragma once
// The leaf of an oriented-box tree: one triangle, its flat box, and pointers to its three
// vertices in the collision data's world vertex array.
#include "engine/collision/NiOBBNode.h"

class NiOBBLeaf : public NiOBBNode
{
public:
    NiOBBLeaf() = default;
    // The indices must lie within both vertex arrays (the tree's builder checks them).
    NiOBBLeaf(NiOBBRoot* root, const std::uint16_t* indices, const NiPoint3* modelVertices, NiPoint3* worldVertices,
              std::uint32_t triangle);
    // Fits the leaf's flat box to triangle t and points it at the triangle's world vertices.
    void Set(NiOBBRoot* root, const std::uint16_t* indices, const NiPoint3* modelVertices, NiPoint3* worldVertices,
             std::uint32_t triangle);

    bool IsLeaf() const override { return true; }
    bool TestCollision(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0, std::int32_t budget1) override;
    std::uint32_t FindContacts(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0,
                               std::int32_t budget1) override;
    std::uint32_t PickRay(const NiPoint3& origin, const NiPoint3& direction, NiPick& picker, bool& hit,
                          NiAVObject* placing, std::uint32_t stamp) override;

    // The triangle's world vertices in index order.
    const NiPoint3* const* GetWorldVertices() const { return m_apkWorldVertex; }
    // The contact of the two leaves' triangles swept over the step, reported.
    std::uint32_t TriangleContact(NiOBBLeaf* other, const OBBPairWalk& walk);

protected:
    bool TestBelow(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0, std::int32_t budget1) override;

private:
    const NiPoint3* m_apkWorldVertex[3] = {nullptr, nullptr, nullptr};
};
