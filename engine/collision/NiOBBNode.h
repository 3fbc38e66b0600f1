#pragma once
// A node of an oriented-box tree: a box around a group of triangles, in model space and, kept
// lazily, in world space, with two children or (a node left unsplit by the leaf size) none.
// Nodes belong to their tree's root, which frees them together.
#include "engine/collision/OrientedBox.h"

#include <cstdint>

class NiAVObject;
class NiOBBRoot;
class NiPick;

// What a pair walk carries unchanged from the roots down: the reported and placing objects of
// both trees, the stamps their world boxes must carry, and the caller's found flag.
struct OBBPairWalk
{
    NiAVObject* m_pkObject0 = nullptr;
    NiAVObject* m_pkObject1 = nullptr;
    NiAVObject* m_pkPlacing0 = nullptr;
    NiAVObject* m_pkPlacing1 = nullptr;
    std::uint32_t m_uiStamp0 = 0;
    std::uint32_t m_uiStamp1 = 0;
    std::uint8_t* m_pucFound = nullptr;
};

class NiOBBNode
{
public:
    NiOBBNode() = default;
    explicit NiOBBNode(NiOBBRoot* root) : m_pkRoot(root) {}
    virtual ~NiOBBNode() = default;
    NiOBBNode(const NiOBBNode&) = delete;
    NiOBBNode& operator=(const NiOBBNode&) = delete;

    virtual bool IsLeaf() const { return false; }
    // Budgets: each descent into a tree spends one of its budget; 0 stops, negative never does.
    // This node's tree is the first of the walk.
    virtual bool TestCollision(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0, std::int32_t budget1);
    // 0 when the search ran out, else the first positive callback answer, which ended it.
    virtual std::uint32_t FindContacts(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0,
                                       std::int32_t budget1);
    // Adds a pick record for every triangle below the node that the world ray hits; always 0.
    virtual std::uint32_t PickRay(const NiPoint3& origin, const NiPoint3& direction, NiPick& picker, bool& hit,
                                  NiAVObject* placing, std::uint32_t stamp);

    const OrientedBox& GetModelBox() const { return m_kModelBox; }
    const OrientedBox& GetWorldBox() const { return m_kWorldBox; }
    NiOBBRoot* GetRoot() const { return m_pkRoot; }
    NiOBBNode* GetChild(int index) const { return m_pkChild[index]; }
    bool HasChildren() const { return m_pkChild[0] || m_pkChild[1]; }
    std::uint32_t GetStamp() const { return m_uiStamp; }

    // Re-places the world box when the stamp differs from the one it was placed with (a null
    // placing object places it at the identity).
    void UpdateWorldBox(const NiAVObject* placing, std::uint32_t stamp);
    // The box contact of this node's and the other's world boxes, reported.
    std::uint32_t BoxContact(NiOBBNode* other, const OBBPairWalk& walk);

protected:
    friend class NiOBBRoot;
    friend class OBBTreeBuilder;

    // Brings both world boxes up to date; then whether they meet during the step.
    bool PrepareAndOverlap(NiOBBNode* other, const OBBPairWalk& walk);
    // The pair test below two boxes already known to meet.
    virtual bool TestBelow(NiOBBNode* other, const OBBPairWalk& walk, std::int32_t budget0, std::int32_t budget1);
    // Tests the pairs' boxes, then descends into the meeting pairs nearest first: a walk that
    // finds a meeting pair of leaves ends there, and the nearest pairs lead to one soonest. The
    // answer is the same in any order.
    static bool TestPairsNearestFirst(NiOBBNode* const (*pairs)[2], int count, const OBBPairWalk& walk,
                                      std::int32_t budget0, std::int32_t budget1);

    OrientedBox m_kModelBox;
    OrientedBox m_kWorldBox;
    NiOBBRoot* m_pkRoot = nullptr;
    // Not owned: every node of a tree lives in its root's two arrays, so building allocates twice
    // instead of once per node.
    NiOBBNode* m_pkChild[2] = {nullptr, nullptr};
    std::uint32_t m_uiStamp = 0;
};
