// Cuts a skinned triangle mesh into partitions of bounded bone count: influences are trimmed per
// triangle and per vertex, triangles are grouped into few bone sets, and each set becomes one
// partition with its own vertex map, triangles, weights and, when needed, bone palette.
#include "engine/main/skinning/NiSkinPartition.h"

#include "engine/main/core/NiTPointerMap.h"
#include "engine/main/geometry/NiTriBasedGeomData.h"
#include "engine/main/skinning/NiSkinData.h"
#include "platform/win32/DebugOutput.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Pairs a bone's index in the skin with its share of one vertex; the shares are rescaled to add up
// to one whenever a list loses an entry.
struct Influence
{
    std::uint32_t m_uiBone;
    float m_fWeight;
};
// One vertex's (bone, weight) pairs, in ascending bone order as gathered.
using VertexInfluences = std::vector<Influence>;
using BoneSet = std::vector<std::uint16_t>;

// A candidate partition. The bones must stay ascending and free of duplicates, because Contains,
// IntersectionSize, the set union in merging and the slot lookup all walk them as sorted ranges.
// The flag is set once a triangle has been assigned to the set.
struct BoneSetEntry
{
    BoneSet m_kBones;
    bool m_bUsed = false;
};

void Refuse(const char* reason)
{
    OutputDebugStringA((std::string("NiSkinPartition: no partitions made: ") + reason + ".\n").c_str());
}

void Renormalize(VertexInfluences& list)
{
    if (list.empty())
    {
        return;
    }
    float sum = 0.0f;
    for (const Influence& influence : list)
    {
        sum += influence.m_fWeight;
    }
    if (sum > 0.0f)
    {
        const float scale = 1.0f / sum;
        for (Influence& influence : list)
        {
            influence.m_fWeight *= scale;
        }
        return;
    }
    // Weights that add up to nothing would become non-finite; the bones share the vertex instead.
    const float share = 1.0f / static_cast<float>(list.size());
    for (Influence& influence : list)
    {
        influence.m_fWeight = share;
    }
}

// Compares bones position by position and ignores weights, so two lists match only if both are in
// the same order. That holds while the lists are still in gathered order, before LimitPerVertex
// sorts some of them by weight.
bool SameBones(const VertexInfluences& a, const VertexInfluences& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Influence& x, const Influence& y) { return x.m_uiBone == y.m_uiBone; });
}

// The bones that touch one triangle, each with its largest weight on any corner, in the engine's
// pointer map of 37 buckets: the order in which its walk meets ties decides which bone goes first.
class TriangleBoneTable
{
public:
    // Starts from an empty table on each call and keeps the maximum per bone: a bone weighing 0.2
    // on one corner and 0.7 on another is recorded with 0.7. A bone that matters to a single
    // corner is therefore not judged weak by the others.
    void Build(const std::vector<VertexInfluences>& influences, const std::array<std::uint16_t, 3>& corners)
    {
        m_kWeights.RemoveAll();
        for (std::uint16_t corner : corners)
        {
            for (const Influence& influence : influences[corner])
            {
                float weight = 0.0f;
                if (!m_kWeights.GetAt(influence.m_uiBone, weight) || influence.m_fWeight > weight)
                {
                    m_kWeights.SetAt(influence.m_uiBone, influence.m_fWeight);
                }
            }
        }
    }
    std::uint32_t GetCount() const { return m_kWeights.GetCount(); }
    // The bone with the smallest recorded weight; ties go to the first met in the map's walk.
    std::uint32_t Weakest() const
    {
        // The flag lets the first entry win whatever its weight. An empty table would yield bone
        // 0, but the caller asks only while the count exceeds a limit of at least one.
        bool any = false;
        std::uint32_t weakest = 0;
        float smallest = 0.0f;
        for (const auto& [bone, weight] : m_kWeights)
        {
            if (!any || weight < smallest)
            {
                any = true;
                weakest = bone;
                smallest = weight;
            }
        }
        return weakest;
    }

private:
    NiTPointerMap<std::uint32_t, float> m_kWeights{37};
};

// Both sets must be sorted. An empty inner set is contained in every set, so a triangle whose
// corners carry no weights fits anywhere.
bool Contains(const BoneSet& outer, const BoneSet& inner)
{
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

// Walks both sorted sets in step, always advancing the smaller side: {1,3,5} and {3,5,8} share 2
// bones.
std::size_t IntersectionSize(const BoneSet& a, const BoneSet& b)
{
    std::size_t count = 0;
    auto x = a.begin();
    auto y = b.begin();
    while (x != a.end() && y != b.end())
    {
        if (*x < *y)
        {
            ++x;
        }
        else if (*y < *x)
        {
            ++y;
        }
        else
        {
            ++count;
            ++x;
            ++y;
        }
    }
    return count;
}

// The last set moves into the freed slot.
void RemoveSet(std::vector<BoneSetEntry>& sets, std::size_t index)
{
    // Skips moving an entry onto itself when the last one is removed. Removal does not keep the
    // order, so a caller holding the index of the last set must redirect it to the freed slot, and
    // a loop must look at the same index again.
    if (index + 1 != sets.size())
    {
        sets[index] = std::move(sets.back());
    }
    sets.pop_back();
}

// Runs one build from start to end, each step working on the members the earlier ones filled. A
// set's index in m_kSets is what triangles are assigned to and becomes the partition's number, so
// the sets may not be reordered after assignment without updating m_kAssignment. The geometry and
// skin are held by reference and must outlive the builder.
class PartitionBuilder
{
public:
    PartitionBuilder(const NiTriBasedGeomData& data, const NiSkinData& skin, std::uint8_t bonesPerPartition,
                     std::uint8_t bonesPerVertex)
        : m_kData(data), m_kSkin(skin), m_uiP(bonesPerPartition), m_uiK(bonesPerVertex),
          m_uiVertices(data.GetVertexCount()), m_uiTriangles(data.GetTriangleCount())
    {
    }

    // The order is binding: influences are trimmed before bone sets are collected from them, and
    // merging ends before triangles are assigned. On failure the output may be untouched or partly
    // filled, so the caller must discard it.
    bool Build(bool identityPalette, std::vector<NiSkinPartition::Partition>& out)
    {
        if (!GatherInfluences() || !GatherTriangles() || !LimitPerTriangle())
        {
            return false;
        }
        LimitPerVertex();
        CollectBoneSets();
        MergeBoneSets();
        if (!AssignTriangles())
        {
            return false;
        }
        // Without this step a set that no triangle chose would become a partition with no
        // triangles.
        DropUnusedSets();
        out.clear();
        out.reserve(m_kSets.size());
        for (std::size_t k = 0; k < m_kSets.size(); ++k)
        {
            if (!MakePartition(static_cast<std::int32_t>(k), identityPalette, out.emplace_back()))
            {
                return false;
            }
        }
        return true;
    }

private:
    bool GatherInfluences()
    {
        if (m_uiP == 0 || m_uiK == 0)
        {
            Refuse("a partition must allow at least one bone and one weight per vertex");
            return false;
        }
        // Bone sets store 16-bit indices, so this bound is what makes the narrowing in
        // TriangleBones lossless.
        if (m_kSkin.GetBoneCount() >= 65535)
        {
            Refuse("the skin has more bones than a partition can name");
            return false;
        }
        m_kInfluences.assign(m_uiVertices, {});
        // Visiting bones in ascending order and appending leaves each vertex's list in ascending
        // bone order, which SameBones depends on. A vertex that no bone weights keeps an empty
        // list.
        for (std::uint32_t b = 0; b < m_kSkin.GetBoneCount(); ++b)
        {
            const SkinBoneRecord& bone = m_kSkin.GetBone(b);
            // A count without an array cannot be read, so the build stops instead of treating the
            // bone as unweighted.
            if (bone.m_usWeightCount && !bone.m_pkWeights)
            {
                Refuse("the skin's weights were freed");
                return false;
            }
            for (std::uint16_t w = 0; w < bone.m_usWeightCount; ++w)
            {
                const SkinVertexWeight& weight = bone.m_pkWeights[w];
                if (weight.m_usVertex >= m_uiVertices)
                {
                    Refuse("the skin weights a vertex the geometry does not have");
                    return false;
                }
                m_kInfluences[weight.m_usVertex].push_back({b, weight.m_fWeight});
            }
        }
        for (VertexInfluences& list : m_kInfluences)
        {
            Renormalize(list);
        }
        return true;
    }

    bool GatherTriangles()
    {
        m_kCorners.resize(m_uiTriangles);
        m_kDegenerate.assign(m_uiTriangles, false);
        for (std::uint32_t t = 0; t < m_uiTriangles; ++t)
        {
            auto& c = m_kCorners[t];
            m_kData.GetTriangleIndices(static_cast<std::uint16_t>(t), c[0], c[1], c[2]);
            // Later steps index the influence lists by corner without checking, so each corner has
            // to be proven in range here.
            if (c[0] >= m_uiVertices || c[1] >= m_uiVertices || c[2] >= m_uiVertices)
            {
                Refuse("a triangle names a vertex the geometry does not have");
                return false;
            }
            // A triangle with a repeated corner, such as (4, 4, 7), covers no area. The mark makes
            // the later steps pass over it, so it adds no bones and lands in no partition.
            m_kDegenerate[t] = c[0] == c[1] || c[1] == c[2] || c[0] == c[2];
        }
        return true;
    }

    // The corner and every vertex at exactly its position that has exactly its bones, in order.
    void CollectTwins(std::uint16_t corner, std::vector<std::uint16_t>& twins) const
    {
        twins.assign(1, corner);
        const VertexInfluences& bones = m_kInfluences[corner];
        // The return value says whether to walk on: a different position ends the walk, while a
        // vertex at the same position with other bones is skipped and the walk continues.
        auto consider = [&](std::uint16_t other)
        {
            if (m_kData.CompareVertices(other, corner, NiGeometryData::COMPARE_POSITION) != 0)
            {
                return false;
            }
            if (SameBones(m_kInfluences[other], bones))
            {
                twins.push_back(other);
            }
            return true;
        };
        // Vertices at equal positions are neighbours in the sorted order, so walking outwards from
        // the corner's rank finds them without scanning the mesh. From rank 2 the first loop
        // visits entries 1 and 0, and the second starts at 3.
        const std::uint32_t rank = m_pusRank[corner];
        for (std::uint32_t i = rank; i-- > 0 && consider(m_pusOrder[i]);)
        {
        }
        for (std::uint32_t i = rank + 1; i < m_uiVertices && consider(m_pusOrder[i]); ++i)
        {
        }
    }

    // Brings each triangle down to the bones a partition may hold by dropping its weakest bone
    // until it fits: with a limit of 4, a triangle touched by 6 bones loses two. Bones are only
    // ever removed, so trimming a shared vertex for a later triangle cannot push an earlier one
    // back over the limit.
    bool LimitPerTriangle()
    {
        std::uint16_t* order = nullptr;
        std::uint16_t* rank = nullptr;
        m_kData.ComputeSortedVertexOrder(order, rank, NiGeometryData::COMPARE_POSITION);
        // The two arrays come back through raw pointers, and the builder takes ownership of them
        // here.
        m_pusOrder.reset(order);
        m_pusRank.reset(rank);

        TriangleBoneTable table;
        std::vector<std::uint16_t> twins;
        for (std::uint32_t t = 0; t < m_uiTriangles; ++t)
        {
            if (m_kDegenerate[t])
            {
                continue;
            }
            table.Build(m_kInfluences, m_kCorners[t]);
            while (table.GetCount() > m_uiP)
            {
                const std::uint32_t bone = table.Weakest();
                for (std::uint16_t corner : m_kCorners[t])
                {
                    // The bone is also dropped from the corner's twins, so that vertices which
                    // coincide and share the same bones still do afterwards. Trimming one side
                    // alone could let a seam open when the bones move.
                    CollectTwins(corner, twins);
                    for (std::uint16_t vertex : twins)
                    {
                        VertexInfluences& list = m_kInfluences[vertex];
                        auto found = std::find_if(list.begin(), list.end(),
                                                  [bone](const Influence& i) { return i.m_uiBone == bone; });
                        if (found == list.end())
                        {
                            continue;
                        }
                        list.erase(found);
                        // A vertex cannot give up its last bone, as nothing would be left to move
                        // it, so the whole build is refused.
                        if (list.empty())
                        {
                            Refuse("keeping a triangle within the bone limit would leave a vertex without bones");
                            return false;
                        }
                        Renormalize(list);
                    }
                }
                // Renormalizing raised the weights that remain, so the maxima and the next weakest
                // bone have to be worked out afresh.
                table.Build(m_kInfluences, m_kCorners[t]);
            }
        }
        return true;
    }

    // Keeps the heaviest m_uiK influences of each vertex: with a limit of 2, weights 0.5, 0.2 and
    // 0.3 become 0.5 and 0.3, then 0.625 and 0.375. The stable sort leaves ties in bone order.
    // Trimmed lists end up ordered by weight, so this must follow LimitPerTriangle, whose twin
    // search compares lists in bone order.
    void LimitPerVertex()
    {
        for (VertexInfluences& list : m_kInfluences)
        {
            if (list.size() <= m_uiK)
            {
                continue;
            }
            std::stable_sort(list.begin(), list.end(),
                             [](const Influence& a, const Influence& b) { return a.m_fWeight > b.m_fWeight; });
            list.resize(m_uiK);
            Renormalize(list);
        }
    }

    // Unites the bones of the three corners. The sort is needed even though the lists were
    // gathered in order, because they are joined end to end and some were reordered by weight.
    BoneSet TriangleBones(std::uint32_t t) const
    {
        BoneSet bones;
        for (std::uint16_t corner : m_kCorners[t])
        {
            for (const Influence& influence : m_kInfluences[corner])
            {
                bones.push_back(static_cast<std::uint16_t>(influence.m_uiBone));
            }
        }
        std::sort(bones.begin(), bones.end());
        bones.erase(std::unique(bones.begin(), bones.end()), bones.end());
        return bones;
    }

    // Records each triangle's bones and keeps only sets that no other set contains. For triangles
    // using {1,2}, {1,2,3} and {2} in turn, the second replaces the first and the third adds
    // nothing, leaving {1,2,3}.
    void CollectBoneSets()
    {
        m_kTriangleBones.assign(m_uiTriangles, {});
        for (std::uint32_t t = 0; t < m_uiTriangles; ++t)
        {
            if (m_kDegenerate[t])
            {
                continue;
            }
            m_kTriangleBones[t] = TriangleBones(t);
            const BoneSet& bones = m_kTriangleBones[t];
            if (std::any_of(m_kSets.begin(), m_kSets.end(),
                            [&bones](const BoneSetEntry& set) { return Contains(set.m_kBones, bones); }))
            {
                continue;
            }
            for (std::size_t i = 0; i < m_kSets.size();)
            {
                if (Contains(bones, m_kSets[i].m_kBones))
                {
                    // The index stays put, since another set may have just moved into this slot.
                    RemoveSet(m_kSets, i);
                }
                else
                {
                    ++i;
                }
            }
            m_kSets.push_back({bones, false});
        }
    }

    // Repeatedly joins the two sets that share the most bones, provided their union stays within
    // the limit, and stops when no pair fits. With a limit of 4, {1,2,3} and {2,3,4} share 2 bones
    // and unite to 3 + 3 - 2 = 4, so they merge. Equal overlaps go to the first pair met. Each
    // round removes at least one set, so the loop ends.
    void MergeBoneSets()
    {
        for (;;)
        {
            std::size_t bestI = 0;
            std::size_t bestJ = 0;
            std::size_t bestShared = 0;
            bool found = false;
            for (std::size_t i = 0; i < m_kSets.size(); ++i)
            {
                for (std::size_t j = i + 1; j < m_kSets.size(); ++j)
                {
                    const std::size_t shared = IntersectionSize(m_kSets[i].m_kBones, m_kSets[j].m_kBones);
                    const std::size_t united = m_kSets[i].m_kBones.size() + m_kSets[j].m_kBones.size() - shared;
                    // The test on found lets a pair with no bone in common be chosen too, as long
                    // as it fits and nothing better turns up.
                    if (united <= m_uiP && (!found || shared > bestShared))
                    {
                        found = true;
                        bestI = i;
                        bestJ = j;
                        bestShared = shared;
                    }
                }
            }
            if (!found)
            {
                return;
            }
            // The union is built aside because a and b still refer to the set that it then
            // replaces.
            BoneSet united;
            const BoneSet& a = m_kSets[bestI].m_kBones;
            const BoneSet& b = m_kSets[bestJ].m_kBones;
            std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(united));
            m_kSets[bestI].m_kBones = std::move(united);
            // bestJ is larger than bestI, so the set moved into its slot is never the merged one
            // and bestI stays valid.
            RemoveSet(m_kSets, bestJ);
            // The grown set may now contain others that neither of its halves did; they are
            // absorbed at once.
            for (std::size_t k = 0; k < m_kSets.size();)
            {
                if (k != bestI && Contains(m_kSets[bestI].m_kBones, m_kSets[k].m_kBones))
                {
                    // When the merged set is the last one it moves into the freed slot.
                    const bool mergedMoves = bestI + 1 == m_kSets.size();
                    RemoveSet(m_kSets, k);
                    if (mergedMoves)
                    {
                        bestI = k;
                    }
                }
                else
                {
                    ++k;
                }
            }
        }
    }

    // Gives each triangle the first set already in use that holds its bones, and opens an unused
    // set only if none does. With {1,2,3} unused and {2,3,4} in use, a triangle on {2,3} joins the
    // second set although the first comes earlier. This keeps the number of partitions down.
    bool AssignTriangles()
    {
        // The value -1 means no partition and remains for degenerate triangles, so MakePartition
        // never picks them up.
        m_kAssignment.assign(m_uiTriangles, -1);
        for (std::uint32_t t = 0; t < m_uiTriangles; ++t)
        {
            if (m_kDegenerate[t])
            {
                continue;
            }
            const BoneSet& bones = m_kTriangleBones[t];
            std::int32_t chosen = -1;
            for (std::size_t s = 0; s < m_kSets.size() && chosen < 0; ++s)
            {
                if (m_kSets[s].m_bUsed && Contains(m_kSets[s].m_kBones, bones))
                {
                    chosen = static_cast<std::int32_t>(s);
                }
            }
            for (std::size_t s = 0; s < m_kSets.size() && chosen < 0; ++s)
            {
                if (!m_kSets[s].m_bUsed && Contains(m_kSets[s].m_kBones, bones))
                {
                    chosen = static_cast<std::int32_t>(s);
                    m_kSets[s].m_bUsed = true;
                }
            }
            if (chosen < 0)
            {
                Refuse("a triangle fits no bone set");
                return false;
            }
            m_kAssignment[t] = chosen;
        }
        return true;
    }

    // Removes sets without triangles while keeping the assignments valid. RemoveSet moves the last
    // set into the gap, so its triangles are renumbered first: if set 0 of three is unused,
    // triangles assigned to 2 now point to 0. No triangle refers to the removed set itself.
    void DropUnusedSets()
    {
        for (std::size_t s = 0; s < m_kSets.size();)
        {
            if (m_kSets[s].m_bUsed)
            {
                ++s;
                continue;
            }
            const auto last = static_cast<std::int32_t>(m_kSets.size() - 1);
            for (std::int32_t& assigned : m_kAssignment)
            {
                if (assigned == last)
                {
                    assigned = static_cast<std::int32_t>(s);
                }
            }
            RemoveSet(m_kSets, s);
        }
    }

    // Fills one partition from the triangles assigned to set k, renumbering vertices and bones to
    // local indices. A vertex used by several partitions is copied into each of them.
    bool MakePartition(std::int32_t k, bool identityPalette, NiSkinPartition::Partition& p)
    {
        const BoneSet& set = m_kSets[k].m_kBones;
        // The bone list is never shorter than the weights per vertex. A set {5,9} with 4 weights
        // per vertex gives {5,9,0,0}, the padding coming from the zero-filled array; slot lookups
        // use the set and so never land on it.
        p.m_usBoneCount = static_cast<std::uint16_t>(std::max<std::size_t>(set.size(), m_uiK));
        p.m_pusBones = std::make_unique<std::uint16_t[]>(p.m_usBoneCount);
        std::copy(set.begin(), set.end(), p.m_pusBones.get());

        std::vector<std::uint16_t> indices;
        std::vector<std::uint16_t> vertexMap;
        // Maps mesh vertices to local ones, with -1 for those not met yet, and must be reset for
        // each partition. Numbers are given by first use: triangles (7,3,9) and (3,9,12) produce
        // the vertex map 7, 3, 9, 12 and the indices 0, 1, 2, 1, 2, 3.
        m_kLocal.assign(m_uiVertices, -1);
        for (std::uint32_t t = 0; t < m_uiTriangles; ++t)
        {
            if (m_kAssignment[t] != k)
            {
                continue;
            }
            for (std::uint16_t corner : m_kCorners[t])
            {
                if (m_kLocal[corner] < 0)
                {
                    m_kLocal[corner] = static_cast<std::int32_t>(vertexMap.size());
                    vertexMap.push_back(corner);
                }
                indices.push_back(static_cast<std::uint16_t>(m_kLocal[corner]));
            }
        }
        p.m_usTriangleCount = static_cast<std::uint16_t>(indices.size() / 3);
        p.m_usVertexCount = static_cast<std::uint16_t>(vertexMap.size());
        p.m_usStripCount = 0;
        p.m_pusIndexList = std::make_unique<std::uint16_t[]>(indices.size());
        std::copy(indices.begin(), indices.end(), p.m_pusIndexList.get());
        p.m_pusVertexMap = std::make_unique<std::uint16_t[]>(vertexMap.size());
        std::copy(vertexMap.begin(), vertexMap.end(), p.m_pusVertexMap.get());

        // Finds a bone's position in the sorted set, or -1: in {2,5,9} bone 5 gives 1 and bone 4
        // gives -1.
        auto slotOf = [&set](std::uint32_t bone) -> std::int32_t
        {
            auto at = std::lower_bound(set.begin(), set.end(), bone);
            return at != set.end() && *at == bone ? static_cast<std::int32_t>(at - set.begin()) : -1;
        };
        // If the two limits differ, each vertex stores its weights next to the slots they belong
        // to. If they are equal, a weight's position is itself the slot; the set cannot exceed the
        // limit, so the padded bone count then equals m_uiK.
        const bool palette = m_uiP != m_uiK;
        p.m_usBonesPerVertex = palette ? static_cast<std::uint16_t>(m_uiK) : p.m_usBoneCount;
        const std::uint32_t perVertex = p.m_usBonesPerVertex;
        // The array starts at zero, so in the layout without slots every bone that does not touch
        // a vertex already has weight 0.
        p.m_pfWeights = std::make_unique<float[]>(static_cast<std::size_t>(p.m_usVertexCount) * perVertex);
        if (palette || identityPalette)
        {
            p.m_pucBonePalette =
                std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(p.m_usVertexCount) * perVertex);
        }
        std::vector<std::pair<std::uint8_t, float>> row;
        for (std::uint16_t v = 0; v < p.m_usVertexCount; ++v)
        {
            const VertexInfluences& influences = m_kInfluences[vertexMap[v]];
            float* weights = p.m_pfWeights.get() + static_cast<std::size_t>(v) * perVertex;
            std::uint8_t* slots =
                p.m_pucBonePalette ? p.m_pucBonePalette.get() + static_cast<std::size_t>(v) * perVertex : nullptr;
            if (palette)
            {
                row.clear();
                for (const Influence& influence : influences)
                {
                    const std::int32_t slot = slotOf(influence.m_uiBone);
                    if (slot < 0)
                    {
                        Refuse("a vertex has a bone outside its partition");
                        return false;
                    }
                    // The slot fits in a byte, because a set never holds more bones than the 8-bit
                    // partition limit.
                    row.emplace_back(static_cast<std::uint8_t>(slot), influence.m_fWeight);
                }
                // LimitPerVertex left at most this many entries, so the resize only pads. With 4
                // weights per vertex, slots 2 and 5 weighing 0.3 and 0.7 are stored as slots 5, 2,
                // 0, 0 with weights 0.7, 0.3, 0, 0.
                row.resize(perVertex, {0, 0.0f});
                std::stable_sort(row.begin(), row.end(),
                                 [](const auto& a, const auto& b) { return a.second > b.second; });
                for (std::uint32_t j = 0; j < perVertex; ++j)
                {
                    slots[j] = row[j].first;
                    weights[j] = row[j].second;
                }
                continue;
            }
            for (const Influence& influence : influences)
            {
                const std::int32_t slot = slotOf(influence.m_uiBone);
                if (slot < 0)
                {
                    Refuse("a vertex has a bone outside its partition");
                    return false;
                }
                weights[slot] = influence.m_fWeight;
            }
            // Reached only when both limits are equal. If the caller asked for an identity
            // palette, slot j simply names bone j; otherwise slots is null and the loop does not
            // run.
            for (std::uint32_t j = 0; slots && j < perVertex; ++j)
            {
                slots[j] = static_cast<std::uint8_t>(j);
            }
        }
        return true;
    }

    const NiTriBasedGeomData& m_kData;
    const NiSkinData& m_kSkin;
    std::uint32_t m_uiP;
    std::uint32_t m_uiK;
    std::uint32_t m_uiVertices;
    std::uint32_t m_uiTriangles;
    std::vector<VertexInfluences> m_kInfluences;
    std::vector<std::array<std::uint16_t, 3>> m_kCorners;
    std::vector<bool> m_kDegenerate;
    // Vertex indices sorted by position, and for each vertex its place in that order; CollectTwins
    // needs both.
    std::unique_ptr<std::uint16_t[]> m_pusOrder;
    std::unique_ptr<std::uint16_t[]> m_pusRank;
    std::vector<BoneSet> m_kTriangleBones;
    std::vector<BoneSetEntry> m_kSets;
    std::vector<std::int32_t> m_kAssignment;
    std::vector<std::int32_t> m_kLocal;
};
} // namespace

// Builds into a local list and hands it over only on success, so a refused build leaves the
// partitions already held as they were.
bool NiSkinPartition::MakePartitions(const NiTriBasedGeomData& data, const NiSkinData& skin,
                                     std::uint8_t bonesPerPartition, std::uint8_t bonesPerVertex, bool identityPalette)
{
    std::vector<Partition> partitions;
    PartitionBuilder builder(data, skin, bonesPerPartition, bonesPerVertex);
    if (!builder.Build(identityPalette, partitions))
    {
        return false;
    }
    SetPartitions(std::move(partitions));
    return true;
}
