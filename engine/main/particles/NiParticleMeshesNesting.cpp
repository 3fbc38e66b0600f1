/*
 * Walks everything below a particle mesh, through child nodes and through the containers of mesh
 * data, to find loops and paths that are too long. SubtreeDepth and ContainerDepth call each
 * other, passing down the level reached and handing back the depth found. Containers on the
 * current path are held in one set and finished depths in a map, so shared containers are measured
 * once. The result is read from the walk's flags, not from the depth.
 */
#include "engine/main/particles/NiParticleMeshesNesting.h"

#include "engine/main/particles/NiParticleMeshes.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace
{
// Objects and container steps on the longest path a pass may take.
constexpr std::uint32_t MaxNesting = 1024;

class NestingWalk
{
public:
    // The deepest path below the object, counted in objects and container steps.
    std::uint32_t SubtreeDepth(NiAVObject* object, std::uint32_t level)
    {
        if (m_bTooDeep)
        {
            return 0;
        }
        if (level > MaxNesting)
        {
            m_bTooDeep = true;
            return 0;
        }
        // A plain leaf counts 1. A mesh with one leaf instance gives 3: the leaf 1, its container
        // 2, the mesh 3.
        std::uint32_t depth = 1;
        if (auto* meshes = NiDynamicCast<NiParticleMeshes>(object))
        {
            if (NiParticleMeshesData* data = meshes->GetMeshesData())
            {
                depth = std::max(depth, 1 + ContainerDepth(*data, level + 1));
            }
        }
        if (auto* node = NiDynamicCast<NiNode>(object))
        {
            for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            {
                if (NiAVObject* child = node->GetAt(i))
                {
                    depth = std::max(depth, 1 + SubtreeDepth(child, level + 1));
                }
            }
        }
        return depth;
    }

    const char* Reason() const
    {
        // The depth limit is reported first, even if a loop was met as well.
        if (m_bTooDeep)
        {
            return "particle meshes nest too deeply";
        }
        return m_bLoop ? "a particle mesh is one of its own instances" : nullptr;
    }

private:
    std::uint32_t ContainerDepth(NiParticleMeshesData& data, std::uint32_t level)
    {
        NiNode* container = data.GetContainer();
        if (!container)
        {
            return 0;
        }
        if (m_kOpen.count(container))
        {
            // The walk goes on after a loop, so that every loop below the mesh is opened.
            m_bLoop = true;
            data.SetContainer(nullptr);
            return 0;
        }
        auto known = m_kDepths.find(container);
        if (known != m_kDepths.end())
        {
            // A known container may now be reached at a deeper level than before, so its stored
            // depth is added to the present level: 1000 plus a depth of 30 exceeds 1024.
            if (level + known->second > MaxNesting)
            {
                m_bTooDeep = true;
            }
            return known->second;
        }
        m_kOpen.insert(container);
        const std::uint32_t depth = SubtreeDepth(container, level);
        // Only containers on the current path stay open. Without this, two sibling meshes sharing
        // one container would be taken for a loop.
        m_kOpen.erase(container);
        // Without the stored depth, 20 nested containers, each holding two meshes that share the
        // next container, would take about a million visits.
        m_kDepths[container] = depth;
        return depth;
    }

    std::unordered_set<const NiNode*> m_kOpen;
    std::unordered_map<const NiNode*, std::uint32_t> m_kDepths;
    bool m_bLoop = false;
    bool m_bTooDeep = false;
};
} // namespace

const char* CheckParticleMeshNesting(NiParticleMeshes& meshes)
{
    std::uint32_t level = 0;
    // Ancestors use up part of the limit too. Counting stops at 1025 at the latest, which is
    // already enough for the first SubtreeDepth call to report the mesh as too deep.
    for (const NiAVObject* walk = meshes.GetParent(); walk && level <= MaxNesting; walk = walk->GetParent())
    {
        ++level;
    }
    NestingWalk walk;
    walk.SubtreeDepth(&meshes, level);
    return walk.Reason();
}
