#pragma once
// Builds the nodes of an oriented-box tree: boxes fitted to area-weighted triangle statistics,
// groups split by the side of their centroids along each box axis in turn.
#include "engine/main/math/NiPoint3.h"

#include <array>
#include <cstdint>
#include <vector>

class NiOBBLeaf;
class NiOBBNode;
class NiOBBRoot;

class OBBTreeBuilder
{
public:
    // The triangles must be checked (indices within the vertex array); count >= 2.
    OBBTreeBuilder(NiOBBRoot* root, std::uint32_t triangleCount, const std::uint16_t* indices,
                   const NiPoint3* modelVertices, NiPoint3* worldVertices, std::uint32_t leafSize);
    // Builds the tree from nodes[0] down, taking inner nodes and leaves from the arrays in
    // order, with an explicit work list, so no mesh can exhaust the stack of the thread that
    // loads it.
    void BuildSubtree(NiOBBNode* nodes, std::uint32_t nodeCapacity, NiOBBLeaf* leaves);

private:
    struct Task
    {
        NiOBBNode* m_pkNode;
        std::uint32_t m_uiFirst;
        std::uint32_t m_uiLast;
        // Which of the two lists holds the node's triangles in order; the other is scratch.
        std::uint32_t m_uiList;
        std::uint32_t m_uiDepth;
    };

    void FitBox(NiOBBNode& node, std::uint32_t first, std::uint32_t last, const std::vector<std::uint32_t>& order);
    // Writes the range into the scratch list as a left part (first .. returned) and a right part
    // after it, both non-empty.
    std::uint32_t PartitionTriangles(const NiOBBNode& node, std::uint32_t first, std::uint32_t last, bool guided,
                                     const std::vector<std::uint32_t>& order, std::vector<std::uint32_t>& scratch);
    NiOBBNode* MakeChild(std::uint32_t first, std::uint32_t last, const std::vector<std::uint32_t>& list);

    NiOBBNode* m_pkNodes = nullptr;
    std::uint32_t m_uiNodeCapacity = 0;
    std::uint32_t m_uiNodesUsed = 0;
    NiOBBLeaf* m_pkLeaves = nullptr;
    std::uint32_t m_uiLeavesUsed = 0;

    NiOBBRoot* m_pkRoot;
    const std::uint16_t* m_pusIndices;
    const NiPoint3* m_pkModel;
    NiPoint3* m_pkWorld;
    std::uint32_t m_uiLeafSize;
    std::vector<float> m_kAreas;
    std::vector<NiPoint3> m_kCentroids;
    // Per triangle, V0 V0^T + m m^T + V1 V1^T + V2 V2^T (xx, xy, xz, yy, yz, zz): the sums of a
    // group's weighted second moments are made from these.
    std::vector<std::array<float, 6>> m_kMoments;
    std::vector<std::uint32_t> m_akLists[2];
};
