/*
 * Turns a triangle list into a tree of oriented boxes, from the top down. The constructor works
 * out area, centroid and second moments once per triangle, so fitting a box to a group mostly sums
 * stored values. BuildSubtree then takes ranges from a work list, fits a box to each, partitions
 * the range and links the two children. Ranges are inclusive and index two triangle lists that
 * swap roles between levels. The counters of used nodes and leaves are not reset, so one builder
 * serves one BuildSubtree call.
 */
#include "engine/collision/OBBTreeBuilder.h"

#include "engine/collision/NiOBBLeaf.h"
#include "engine/collision/NiOBBRoot.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/Transform.h"

#include <cassert>
#include <cmath>
#include <numeric>

OBBTreeBuilder::OBBTreeBuilder(NiOBBRoot* root, std::uint32_t triangleCount, const std::uint16_t* indices,
                               const NiPoint3* modelVertices, NiPoint3* worldVertices, std::uint32_t leafSize)
    : m_pkRoot(root), m_pusIndices(indices), m_pkModel(modelVertices), m_pkWorld(worldVertices),
      m_uiLeafSize(leafSize < 1 ? 1 : leafSize)
{
    m_kAreas.resize(triangleCount);
    m_kCentroids.resize(triangleCount);
    m_kMoments.resize(triangleCount);
    for (std::uint32_t t = 0; t < triangleCount; ++t)
    {
        // The index is widened before the multiplication, so a large triangle number cannot
        // overflow 32 bits.
        const std::size_t base = 3 * static_cast<std::size_t>(t);
        const NiPoint3& v0 = m_pkModel[indices[base]];
        const NiPoint3& v1 = m_pkModel[indices[base + 1]];
        const NiPoint3& v2 = m_pkModel[indices[base + 2]];
        m_kAreas[t] = (v1 - v0).Cross(v2 - v0).Length() * 0.5f;
        m_kCentroids[t] = (v0 + v1 + v2) * 0.33333334f;
        std::array<float, 6>& moment = m_kMoments[t];
        moment.fill(0.0f);
        // The centroid counts as a fourth sample beside the corners, which is why FitBox divides
        // by four times the weight.
        for (const NiPoint3& p : {v0, m_kCentroids[t], v1, v2})
        {
            moment[0] += p.x * p.x;
            moment[1] += p.x * p.y;
            moment[2] += p.x * p.z;
            moment[3] += p.y * p.y;
            moment[4] += p.y * p.z;
            moment[5] += p.z * p.z;
        }
    }
    m_akLists[0].resize(triangleCount);
    // The first list starts as the identity order 0, 1, 2 and so on; the second needs no contents,
    // because a partition fills a range before a child reads it.
    std::iota(m_akLists[0].begin(), m_akLists[0].end(), 0u);
    m_akLists[1].resize(triangleCount);
}

void OBBTreeBuilder::BuildSubtree(NiOBBNode* nodes, std::uint32_t nodeCapacity, NiOBBLeaf* leaves)
{
    m_pkNodes = nodes;
    m_uiNodeCapacity = nodeCapacity;
    m_pkLeaves = leaves;
    NiOBBNode& top = m_pkNodes[m_uiNodesUsed++];
    top.m_pkRoot = m_pkRoot;
    std::vector<Task> tasks;
    // The last position is inclusive, so a triangle count of zero would wrap here.
    tasks.push_back({&top, 0, static_cast<std::uint32_t>(m_kAreas.size() - 1), 0, 1});
    while (!tasks.empty())
    {
        // The task is copied out because pop_back ends the stored element's life and later pushes
        // may reallocate the vector.
        const Task task = tasks.back();
        tasks.pop_back();
        const std::vector<std::uint32_t>& order = m_akLists[task.m_uiList];
        std::vector<std::uint32_t>& scratch = m_akLists[1 - task.m_uiList];
        FitBox(*task.m_pkNode, task.m_uiFirst, task.m_uiLast, order);
        if (task.m_uiLast - task.m_uiFirst < m_uiLeafSize)
        {
            continue;
        }
        // Past the guided depth ranges are simply halved, so lopsided splits cannot keep deepening
        // the tree.
        const bool guided = task.m_uiDepth < NiOBBRoot::MaxGuidedDepth;
        const std::uint32_t leftLast =
            PartitionTriangles(*task.m_pkNode, task.m_uiFirst, task.m_uiLast, guided, order, scratch);
        // Both children take the scratch list as their order: the lists swap roles per level.
        const std::uint32_t childList = 1 - task.m_uiList;
        // Pending ranges are disjoint, so a subtree that writes to either list within its own
        // range cannot disturb a sibling still waiting.
        const std::pair<std::uint32_t, std::uint32_t> parts[2] = {{task.m_uiFirst, leftLast},
                                                                  {leftLast + 1, task.m_uiLast}};
        for (int side = 0; side < 2; ++side)
        {
            NiOBBNode* child = MakeChild(parts[side].first, parts[side].second, scratch);
            task.m_pkNode->m_pkChild[side] = child;
            // Leaves are complete once set; only inner nodes need a box and a split of their own.
            if (!child->IsLeaf())
            {
                tasks.push_back({child, parts[side].first, parts[side].second, childList, task.m_uiDepth + 1});
            }
        }
    }
    top.m_uiStamp = 0;
}

// A single triangle becomes a leaf, and a longer range gets an inner node whose box is fitted
// later, when its task is taken. The list passed must be the one the partition has just written.
NiOBBNode* OBBTreeBuilder::MakeChild(std::uint32_t first, std::uint32_t last, const std::vector<std::uint32_t>& list)
{
    if (first == last)
    {
        NiOBBLeaf& leaf = m_pkLeaves[m_uiLeavesUsed++];
        leaf.Set(m_pkRoot, m_pusIndices, m_pkModel, m_pkWorld, list[first]);
        return &leaf;
    }
    assert(m_uiNodesUsed < m_uiNodeCapacity);
    NiOBBNode& node = m_pkNodes[m_uiNodesUsed++];
    node.m_pkRoot = m_pkRoot;
    return &node;
}

// The box axes are the eigenvectors of the group's weighted covariance, and the extents come from
// projecting every corner on them. Weighting by area keeps many tiny triangles from outvoting a
// few large ones.
void OBBTreeBuilder::FitBox(NiOBBNode& node, std::uint32_t first, std::uint32_t last,
                            const std::vector<std::uint32_t>& order)
{
    double total = 0.0;
    for (std::uint32_t k = first; k <= last; ++k)
    {
        total += m_kAreas[order[k]];
    }
    // A group of zero-area triangles (or a flat mesh) weighs its triangles equally instead of
    // dividing by a zero total.
    const bool equal = !(total > 0.0);
    const auto weight = [&](std::uint32_t t) { return equal ? 1.0f : m_kAreas[t]; };
    const float sum = equal ? static_cast<float>(last - first + 1) : static_cast<float>(total);

    NiPoint3 mean;
    float moments[6] = {};
    for (std::uint32_t k = first; k <= last; ++k)
    {
        const std::uint32_t t = order[k];
        const float w = weight(t);
        mean += w * m_kCentroids[t];
        const std::array<float, 6>& moment = m_kMoments[t];
        for (int i = 0; i < 6; ++i)
        {
            moments[i] += w * moment[i];
        }
    }
    mean = mean * (1.0f / sum);
    const float mu[3] = {mean.x, mean.y, mean.z};
    Matrix3x3 covariance;
    static const int Entry[3][3] = {{0, 1, 2}, {1, 3, 4}, {2, 4, 5}};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            // Mean of the products minus product of the means. One triangle with corner x values
            // 0, 3, 0 has centroid 1: the squares sum to 10, 10 / 4 - 1 * 1 = 1.5, the variance of
            // the four samples.
            covariance.m[r][c] = moments[Entry[r][c]] / (4.0f * sum) - mu[r] * mu[c];
        }
    }
    NiPoint3 values;
    Matrix3x3 vectors;
    covariance.EigenSolveSymmetric(values, vectors);
    OrientedBox& box = node.m_kModelBox;
    for (int i = 0; i < 3; ++i)
    {
        box.m_akAxis[i] = NiPoint3(vectors.m[i][0], vectors.m[i][1], vectors.m[i][2]);
    }
    // Keeps the axes right-handed. The flip must come before the projections, so that low and high
    // belong to the final axis.
    if (box.m_akAxis[0].Cross(box.m_akAxis[1]) * box.m_akAxis[2] < 0.0f)
    {
        box.m_akAxis[2] = -box.m_akAxis[2];
    }
    // Starting at zero loses nothing: the mean is a weighted average of points of the triangles,
    // so projections relative to it reach both sides of zero.
    float low[3] = {0.0f, 0.0f, 0.0f};
    float high[3] = {0.0f, 0.0f, 0.0f};
    for (std::uint32_t k = first; k <= last; ++k)
    {
        const std::size_t base = 3 * static_cast<std::size_t>(order[k]);
        for (int v = 0; v < 3; ++v)
        {
            const NiPoint3 d = m_pkModel[m_pusIndices[base + v]] - mean;
            for (int i = 0; i < 3; ++i)
            {
                const float projection = d * box.m_akAxis[i];
                low[i] = projection < low[i] ? projection : low[i];
                high[i] = projection > high[i] ? projection : high[i];
            }
        }
    }
    box.m_kCenter = mean;
    for (int i = 0; i < 3; ++i)
    {
        // The mean need not be the middle of the box. With low -1 and high 3 the extent is 2 and
        // the centre moves 1 along the axis.
        box.m_afExtent[i] = (high[i] - low[i]) * 0.5f;
        box.m_kCenter += ((high[i] + low[i]) * 0.5f) * box.m_akAxis[i];
    }
    // The world box starts equal to the model box, as the identity transform places it.
    node.m_kWorldBox.UpdateWorld(box, Transform().SetIdentity());
    node.m_pkRoot = m_pkRoot;
}

std::uint32_t OBBTreeBuilder::PartitionTriangles(const NiOBBNode& node, std::uint32_t first, std::uint32_t last,
                                                 bool guided, const std::vector<std::uint32_t>& order,
                                                 std::vector<std::uint32_t>& scratch)
{
    const std::uint32_t middle = first + (last - first) / 2;
    const OrientedBox& box = node.m_kModelBox;
    // Each axis is a fresh attempt that overwrites the same scratch range, and the first one
    // leaving triangles on both sides wins.
    for (int i = 0; guided && i < 3; ++i)
    {
        std::uint32_t left = first;
        // One past the next free slot from the top, so it cannot wrap below position 0.
        std::uint32_t rightEnd = last + 1;
        for (std::uint32_t k = first; k <= last; ++k)
        {
            const std::uint32_t t = order[k];
            const float d = box.m_akAxis[i] * (m_kCentroids[t] - box.m_kCenter);
            // A centroid exactly on the dividing plane goes by its position, so a group of
            // identical centroids still splits in two.
            const bool toLeft = d > 0.0f || (!(d < 0.0f) && k <= middle);
            if (toLeft)
            {
                scratch[left++] = t;
            }
            else
            {
                // The right part fills downwards and ends up reversed. For range 0 to 3 with sides
                // left, right, left, right, triangles 0 and 2 land in slots 0 and 1, 3 and 1 in
                // slots 2 and 3, and 1 is returned.
                scratch[--rightEnd] = t;
            }
        }
        if (left > first && rightEnd <= last)
        {
            return left - 1;
        }
    }
    // No axis separated the group, or guiding is off: the order is copied and cut in the middle.
    // As last exceeds first, both halves hold at least one triangle; range 4 to 7 gives 4 to 5 and
    // 6 to 7.
    for (std::uint32_t k = first; k <= last; ++k)
    {
        scratch[k] = order[k];
    }
    return middle;
}
