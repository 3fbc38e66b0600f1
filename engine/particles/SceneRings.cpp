/*
 * Searches a scene subtree depth first with an explicit stack, so deep scenes do not use up the
 * call stack. Ordinary nodes are followed through their children and mesh particle systems through
 * their mesh node, and the walk ends at the first object the test accepts.
 */
#include "engine/particles/SceneRings.h"

#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiMeshParticleSystem.h"

#include <unordered_set>
#include <vector>

bool SubtreeReaches(NiAVObject* root, const std::function<bool(const NiAVObject*)>& test)
{
    std::vector<NiAVObject*> pending;
    std::unordered_set<const NiAVObject*> seen;
    if (root)
    {
        pending.push_back(root);
    }
    while (!pending.empty())
    {
        NiAVObject* object = pending.back();
        pending.pop_back();
        // An object reached a second time is skipped; without this, a ring already in the scene
        // would keep the loop running forever.
        if (!seen.insert(object).second)
        {
            continue;
        }
        if (test(object))
        {
            return true;
        }
        if (auto* node = NiDynamicCast<NiNode>(object))
        {
            for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
            {
                if (NiAVObject* child = node->GetAt(i))
                {
                    pending.push_back(child);
                }
            }
        }
        else if (auto* system = NiDynamicCast<NiMeshParticleSystem>(object))
        {
            const NiMeshPSysData* data = system->GetMeshPSysData();
            if (NiNode* meshes = data ? data->GetMeshNodeOrLinked() : nullptr)
            {
                pending.push_back(meshes);
            }
        }
    }
    return false;
}
