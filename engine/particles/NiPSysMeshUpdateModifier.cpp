/*
 * Gives each particle of a mesh particle system its own scene-graph mesh and moves that mesh with
 * the particle. A new particle's mesh goes into the child slot of the mesh node that has the
 * particle's index, and the per-step update reads the same slot, so the two indices must agree. A
 * template's position in the list is the generation it serves, which is why null entries are kept
 * through cloning, loading and saving. Loading runs in three stages: the link list is read, the
 * links become uncounted pointers, and these are adopted once the modifier's target is known.
 */
#include "engine/particles/NiPSysMeshUpdateModifier.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/core/NiTimeController.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/particles/NiMeshPSysData.h"
#include "engine/particles/NiParticleSystem.h"
#include "engine/particles/ParticleLog.h"
#include "engine/particles/SceneRings.h"

#include <algorithm>
#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysMeshUpdateModifier, NiPSysModifier)

namespace
{
constexpr std::uint32_t PoolVersion = NiStream::Version(10, 1, 0, 1);

NiMeshPSysData* MeshDataOf(const NiParticleSystem* system)
{
    // Null for a null system as well as for one whose data is not mesh particle data.
    return system ? NiDynamicCast<NiMeshPSysData>(static_cast<NiObject*>(system->GetPSysData())) : nullptr;
}
} // namespace

NiObject* NiPSysMeshUpdateModifier::CreateObject()
{
    return new NiPSysMeshUpdateModifier;
}

NiPSysMeshUpdateModifier::NiPSysMeshUpdateModifier(const char* name, std::uint32_t order) : NiPSysModifier(name, order)
{
}

void NiPSysMeshUpdateModifier::SetMeshAt(std::uint32_t generation, NiAVObject* mesh)
{
    // Growing can leave null templates in between: setting generation 3 on an empty list gives
    // four entries, with 0 to 2 null.
    if (generation >= m_kMeshes.size())
    {
        m_kMeshes.resize(generation + 1);
    }
    m_kMeshes[generation] = mesh;
}

void NiPSysMeshUpdateModifier::InitializeNewParticle(NiPSysData* data, std::uint16_t index)
{
    auto* meshData = NiDynamicCast<NiMeshPSysData>(static_cast<NiObject*>(data));
    // The test for an empty list also protects the clamp below, where a count of 0 minus 1 would
    // wrap to the largest unsigned value.
    if (!meshData || !meshData->GetMeshNode() || m_kMeshes.empty())
    {
        LogParticleProblemOnce(m_bReportedNoTemplates, "a mesh update modifier without templates or without mesh "
                                                       "particle data makes no meshes");
        return;
    }
    // Later generations share the last template: with three templates, generation 5 becomes min(5,
    // 2) = 2.
    const std::uint32_t generation =
        std::min<std::uint32_t>(data->GetParticleInfo()[index].m_usGeneration, GetMeshCount() - 1);
    // A pooled mesh is preferred; the template is cloned only when the pool yields nothing.
    NiAVObjectPtr mesh = meshData->TakeFromPool(generation);
    if (!mesh && m_kMeshes[generation])
    {
        mesh = static_cast<NiAVObject*>(m_kMeshes[generation]->CloneObject());
    }
    // A null template with nothing pooled ends here, and the slot keeps whatever it held.
    if (!mesh)
    {
        return;
    }
    // Hidden until the particle becomes live at the next resolve.
    mesh->SetAppCulled(true);
    // Animation starts at time 0 because StepParticles later drives the mesh by the particle's
    // age, not by scene time.
    NiTimeController::ActivateSubtree(mesh, 0.0f);
    meshData->GetMeshNode()->ReplaceChildAt(index, mesh);
    if (m_pkTarget)
    {
        // The new mesh is handed the system's current property and effect states here; without a
        // target it receives neither.
        if (NiPropertyStatePtr state = m_pkTarget->CurrentPropertyState())
        {
            mesh->PushPropertyState(state);
        }
        if (NiDynamicEffectState* effects = m_pkTarget->GetEffectState())
        {
            mesh->PushEffectState(effects);
        }
    }
}

void NiPSysMeshUpdateModifier::StepParticles(float, NiPSysData* data)
{
    auto* meshData = NiDynamicCast<NiMeshPSysData>(static_cast<NiObject*>(data));
    NiNode* node = meshData ? meshData->GetMeshNode() : nullptr;
    if (!node)
    {
        return;
    }
    const NiPoint3* positions = data->GetVertices();
    const Quaternion* rotations = data->GetRotations();
    const float* radii = data->GetRadii();
    const float* sizes = data->GetSizes();
    const NiPSysParticleInfo* info = data->GetParticleInfo();
    // Only the first live slots are visited, so a mesh placed for a particle that is not yet live
    // stays untouched.
    const std::uint16_t live = data->GetActiveVertexCount();
    for (std::uint16_t i = 0; i < live; ++i)
    {
        NiAVObject* mesh = node->GetAt(i);
        if (!mesh)
        {
            LogParticleProblemOnce(m_bReportedMissingMesh, "a live mesh particle has no mesh; it is passed over");
            continue;
        }
        mesh->SetTranslate(positions[i]);
        // Without a rotation array the mesh keeps the rotation it already has.
        if (rotations)
        {
            mesh->SetRotate(rotations[i].ToRotation());
        }
        // A missing array counts as 1, and the sign is dropped so that the scale is never
        // negative: radius -2 and size 0.5 give 1.
        mesh->SetScale(std::fabs((radii ? radii[i] : 1.0f) * (sizes ? sizes[i] : 1.0f)));
        // The mesh's own animation runs at the particle's age.
        mesh->UpdateSubtreeDown(info[i].m_fAge, true);
    }
}

void NiPSysMeshUpdateModifier::CopyMembers(NiPSysMeshUpdateModifier* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    // Entries are appended, so the clone is expected to start with an empty list.
    clone->m_kMeshes.reserve(m_kMeshes.size());
    for (const NiAVObjectPtr& mesh : m_kMeshes)
    {
        // Templates are cloned through the shared context rather than on their own, so that
        // FinishClone can complete them with the same map.
        clone->m_kMeshes.emplace_back(mesh ? static_cast<NiAVObject*>(mesh->CloneInstance(context)) : nullptr);
    }
}

NiObject* NiPSysMeshUpdateModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysMeshUpdateModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysMeshUpdateModifier::FinishClone(CloneContext& context)
{
    NiPSysModifier::FinishClone(context);
    // The call goes to the source templates, not to their clones, just as the base finds its own
    // clone by looking up the source.
    for (const NiAVObjectPtr& mesh : m_kMeshes)
    {
        if (mesh)
        {
            mesh->FinishClone(context);
        }
    }
}

void NiPSysMeshUpdateModifier::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    // This must follow the base read, which has just filled the order from the file; the fixed
    // order replaces it.
    m_uiOrder = FileOrder;
    stream.ReadLinkList();
}

void NiPSysMeshUpdateModifier::ResolveLinks(NiStream& stream)
{
    // The base consumes its target link first, then the template list follows, in the same order
    // as they were read.
    NiPSysModifier::ResolveLinks(stream);
    const std::uint32_t count = stream.NextLinkCount();
    m_kMeshes.clear();
    m_kLinkedMeshes.clear();
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        // Null links are stored too, so that each later template keeps its generation.
        m_kLinkedMeshes.push_back(stream.NextLinkedObjectAs<NiAVObject>());
    }
}

void NiPSysMeshUpdateModifier::AfterLinkFixup(NiStream& stream)
{
    NiPSysModifier::AfterLinkFixup(stream);
    // A template holding the modifier's own system would close a ring.
    for (NiAVObject* linked : m_kLinkedMeshes)
    {
        const NiParticleSystem* system = m_pkTarget;
        // The system holds its modifiers and a modifier holds its templates, so a template that
        // holds the system would keep all three alive through their reference counts.
        if (linked && system && SubtreeReaches(linked, [system](const NiAVObject* object) { return object == system; }))
        {
            LogParticleProblem("a mesh update modifier's template holds its own system; it is left out");
            // The entry becomes null instead of being removed: templates A, B, C with B rejected
            // become A, null, C.
            linked = nullptr;
        }
        m_kMeshes.emplace_back(linked);
    }
    m_kLinkedMeshes.clear();
    NiMeshPSysData* data = MeshDataOf(m_pkTarget);
    if (!data)
    {
        return;
    }
    // For files older than this version the pool count is taken from the number of templates, and
    // no pool is filled at load.
    if (stream.GetFileVersion() < PoolVersion)
    {
        data->SetPoolCount(GetMeshCount());
        return;
    }
    if (data->GetFillPoolsOnLoad())
    {
        // Both limits matter: four pools with two templates fill only pools 0 and 1, so the
        // template index stays in range.
        const std::uint32_t pools = std::min(data->GetPoolCount(), GetMeshCount());
        for (std::uint32_t i = 0; i < pools; ++i)
        {
            data->FillPool(i, m_kMeshes[i]);
        }
    }
}

bool NiPSysMeshUpdateModifier::RegisterForWrite(NiStream& stream)
{
    if (!NiPSysModifier::RegisterForWrite(stream))
    {
        return false;
    }
    // Templates are registered along with the modifier so that the links written later have
    // objects to refer to.
    for (const NiAVObjectPtr& mesh : m_kMeshes)
    {
        if (mesh)
        {
            mesh->RegisterForWrite(stream);
        }
    }
    return true;
}

void NiPSysMeshUpdateModifier::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    // The count comes before the links, and null templates are written as links too, which keeps
    // positions intact on reading.
    stream.Write(GetMeshCount());
    for (const NiAVObjectPtr& mesh : m_kMeshes)
    {
        stream.WriteLink(mesh);
    }
}

bool NiPSysMeshUpdateModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    const auto* modifier = static_cast<const NiPSysMeshUpdateModifier*>(other);
    if (m_kMeshes.size() != modifier->m_kMeshes.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < m_kMeshes.size(); ++i)
    {
        const NiAVObject* mine = m_kMeshes[i];
        const NiAVObject* theirs = modifier->m_kMeshes[i];
        // Two null entries match, a null and a mesh do not, and two meshes are compared by
        // content, not by pointer.
        if ((mine == nullptr) != (theirs == nullptr) || (mine && !mine->IsEqualTo(theirs)))
        {
            return false;
        }
    }
    return true;
}

void NiPSysMeshUpdateModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysMeshUpdateModifier"));
}
