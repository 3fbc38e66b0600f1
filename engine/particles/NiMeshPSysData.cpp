/*
 * Gives each particle of a system a mesh of its own: child i of the mesh node belongs to particle
 * i, and changes to the live particles have to keep the two in step. Meshes of dropped particles
 * go into a pool chosen by the particle's generation, from which TakeFromPool hands them out
 * again. A stream carries the capacities of the pools but not their meshes. After loading, the
 * mesh node is adopted only in AfterLinkFixup, once it is known not to contain this very system.
 */
#include "engine/particles/NiMeshPSysData.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/particles/NiParticleSystem.h"
#include "engine/particles/ParticleLog.h"
#include "engine/particles/SceneRings.h"

NI_IMPLEMENT_TYPE_RECORD(NiMeshPSysData, NiPSysData)

namespace
{
constexpr std::uint32_t PoolVersion = NiStream::Version(10, 1, 0, 1);
// No system holds more particles than this: a larger pool could never be used up, and filling it
// would only make clones.
constexpr std::uint32_t LargestPool = 0xFFFF;
} // namespace

NiObject* NiMeshPSysData::CreateObject()
{
    return new NiMeshPSysData;
}

NiMeshPSysData::NiMeshPSysData() = default;

NiMeshPSysData::NiMeshPSysData(std::uint16_t capacity, bool colors, bool rotations, std::uint32_t defaultPoolSize,
                               bool fillPools)
    : NiPSysData(capacity, colors, rotations), m_spMeshNode(new NiNode), m_bFillPoolsOnLoad(fillPools),
      m_uiDefaultPoolSize(defaultPoolSize)
{
}

NiMeshPSysData::~NiMeshPSysData() = default;

void NiMeshPSysData::SetActiveVertexCount(std::uint16_t count)
{
    if (m_spMeshNode)
    {
        // Must run before the base call, since the old count is the upper bound: going from 10 to
        // 7 removes children 7, 8 and 9. A larger count removes nothing.
        for (std::uint32_t i = count; i < GetActiveVertexCount(); ++i)
        {
            m_spMeshNode->RemoveChildAt(i);
        }
    }
    NiPSysData::SetActiveVertexCount(count);
}

void NiMeshPSysData::ResolveAddedParticles()
{
    if (m_spMeshNode)
    {
        // Added in 32 bits so that the end cannot wrap: a base of 65530 with 10 added gives 65540.
        // A base of 5 with 3 added shows the meshes 5, 6 and 7.
        const std::uint32_t end = static_cast<std::uint32_t>(m_usAddedParticlesBase) + m_usNumAddedParticles;
        for (std::uint32_t i = m_usAddedParticlesBase; i < end; ++i)
        {
            if (NiAVObject* mesh = m_spMeshNode->GetAt(i))
            {
                mesh->SetAppCulled(false);
            }
        }
    }
    NiPSysData::ResolveAddedParticles();
}

// Fills the gap with the last mesh, so that the children stay dense and in the order of the
// particles. An index past the live ones is ignored, which also covers an empty system, where live
// - 1 would wrap.
void NiMeshPSysData::DropParticleAt(std::uint16_t index)
{
    const std::uint16_t live = GetActiveVertexCount();
    if (index >= live)
    {
        return;
    }
    // Taken before the base class drops the particle, while the entry at this index still
    // describes it.
    const std::uint16_t generation = m_pkParticleInfo ? m_pkParticleInfo[index].m_usGeneration : 0;
    NiPSysData::DropParticleAt(index);
    if (!m_spMeshNode)
    {
        return;
    }
    const std::uint16_t last = live - 1;
    NiAVObjectPtr dropped;
    if (index == last)
    {
        dropped = m_spMeshNode->RemoveChildAt(last);
    }
    else
    {
        // With 5 live particles and index 1, child 4 is taken out, then child 1, and the former
        // child 4 goes into slot 1. The local pointers keep both meshes alive while they are
        // outside the node.
        NiAVObjectPtr moved = m_spMeshNode->RemoveChildAt(last);
        dropped = m_spMeshNode->RemoveChildAt(index);
        m_spMeshNode->ReplaceChildAt(index, moved);
    }
    // If there is no room in the pool, the mesh loses its last reference held here when this
    // method returns.
    AddToPool(generation, dropped);
}

// Shrinking releases the surplus pools with their meshes. Growing leaves existing pools alone and
// appends empty ones of the default capacity, so a default of 100000 gives pools of 65535.
void NiMeshPSysData::SetPoolCount(std::uint32_t count)
{
    if (count < m_kPools.size())
    {
        m_kPools.resize(count);
        return;
    }
    while (m_kPools.size() < count)
    {
        auto pool = std::make_unique<Pool>();
        pool->m_uiCapacity = std::min(m_uiDefaultPoolSize, LargestPool);
        m_kPools.push_back(std::move(pool));
    }
}

std::uint32_t NiMeshPSysData::GetPoolCapacity(std::uint32_t generation) const
{
    // A generation without a pool and an empty slot both count as capacity 0, which callers need
    // not tell apart.
    return generation < m_kPools.size() && m_kPools[generation] ? m_kPools[generation]->m_uiCapacity : 0;
}

std::uint32_t NiMeshPSysData::GetPoolSize(std::uint32_t generation) const
{
    return generation < m_kPools.size() && m_kPools[generation]
               ? static_cast<std::uint32_t>(m_kPools[generation]->m_kMeshes.size())
               : 0;
}

void NiMeshPSysData::AddToPool(std::uint32_t generation, NiAVObject* mesh)
{
    if (!mesh || generation >= m_kPools.size() || !m_kPools[generation])
    {
        return;
    }
    Pool& pool = *m_kPools[generation];
    // A full pool turns the mesh away without notice, and the caller's reference decides how long
    // it lives.
    if (pool.m_kMeshes.size() < pool.m_uiCapacity)
    {
        pool.m_kMeshes.emplace_back(mesh);
    }
}

NiPointer<NiAVObject> NiMeshPSysData::TakeFromPool(std::uint32_t generation)
{
    if (generation >= m_kPools.size() || !m_kPools[generation] || m_kPools[generation]->m_kMeshes.empty())
    {
        return nullptr;
    }
    // The copy holds a reference across pop_back, which would otherwise release the mesh. The mesh
    // added last is handed out first.
    NiPointer<NiAVObject> mesh = m_kPools[generation]->m_kMeshes.back();
    m_kPools[generation]->m_kMeshes.pop_back();
    return mesh;
}

void NiMeshPSysData::FillPool(std::uint32_t generation, NiAVObject* meshTemplate)
{
    if (!meshTemplate || generation >= m_kPools.size() || !m_kPools[generation])
    {
        return;
    }
    Pool& pool = *m_kPools[generation];
    // Meshes already pooled count: a capacity of 20 with 5 present makes 15 clones.
    while (pool.m_kMeshes.size() < pool.m_uiCapacity)
    {
        pool.m_kMeshes.emplace_back(static_cast<NiAVObject*>(meshTemplate->CloneObject()));
    }
}

void NiMeshPSysData::CopyMembers(NiMeshPSysData* clone, CloneContext& context)
{
    NiPSysData::CopyMembers(clone, context);
    if (m_spMeshNode)
    {
        // Cloned within the same context as the rest of the pass, rather than through CloneObject,
        // so that the node's clones belong to that pass.
        clone->m_spMeshNode = static_cast<NiNode*>(m_spMeshNode->CloneInstance(context));
    }
    clone->m_bFillPoolsOnLoad = m_bFillPoolsOnLoad;
}

NiObject* NiMeshPSysData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiMeshPSysData;
    CopyMembers(clone, context);
    return clone;
}

void NiMeshPSysData::FinishClone(CloneContext& context)
{
    NiPSysData::FinishClone(context);
    if (m_spMeshNode)
    {
        m_spMeshNode->FinishClone(context);
    }
}

void NiMeshPSysData::ReadFromStream(NiStream& stream)
{
    NiPSysData::ReadFromStream(stream);
    m_kPools.clear();
    if (stream.GetFileVersion() >= PoolVersion)
    {
        stream.Read(m_uiDefaultPoolSize);
        m_bFillPoolsOnLoad = stream.ReadBool8();
        std::uint32_t count = 0;
        stream.Read(count);
        bool clamped = false;
        // The array grows only as capacities arrive, so a damaged count costs no more than the file.
        for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
        {
            std::uint32_t capacity = 0;
            stream.Read(capacity);
            if (capacity == 0)
            {
                // A capacity of 0 leaves an empty slot instead of being skipped, because the
                // position in the array is the generation. WriteToStream writes such a slot as 0
                // again.
                m_kPools.emplace_back();
                continue;
            }
            // Remembered across the loop so that a file with many oversized pools logs one
            // message.
            clamped = clamped || capacity > LargestPool;
            auto pool = std::make_unique<Pool>();
            pool->m_uiCapacity = std::min(capacity, LargestPool);
            m_kPools.push_back(std::move(pool));
        }
        if (clamped)
        {
            LogParticleProblem("a mesh particle pool larger than any particle system was cut to 65535");
        }
    }
    else
    {
        m_uiDefaultPoolSize = GetVertexCount();
        SetPoolCount(1);
    }
    stream.TakeLinkIndex();
}

void NiMeshPSysData::ResolveLinks(NiStream& stream)
{
    NiPSysData::ResolveLinks(stream);
    m_spMeshNode = nullptr;
    // Only set aside here, since other objects may not have their links yet and the ring test
    // needs the finished graph.
    m_pkLinkedMeshNode = stream.NextLinkedObjectAs<NiNode>();
}

void NiMeshPSysData::AfterLinkFixup(NiStream& stream)
{
    NiPSysData::AfterLinkFixup(stream);
    NiNode* linked = m_pkLinkedMeshNode;
    m_pkLinkedMeshNode = nullptr;
    if (!linked)
    {
        return;
    }
    // True when a particle system at or below the node uses this data. Adopting the node would
    // then close a ring from data to node to system and back to the data.
    const bool ring = SubtreeReaches(linked,
                                     [this](const NiAVObject* object)
                                     {
                                         const auto* system = NiDynamicCast<NiParticleSystem>(object);
                                         return system && system->GetPSysData() == this;
                                     });
    if (ring)
    {
        LogParticleProblem("a mesh particle system's mesh node holds the system itself; it gets an empty one");
        // An empty node in place of null lets the methods that work on the mesh node go on as
        // usual.
        m_spMeshNode = new NiNode;
        return;
    }
    m_spMeshNode = linked;
}

bool NiMeshPSysData::RegisterForWrite(NiStream& stream)
{
    if (!NiPSysData::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spMeshNode)
    {
        // The node has to be known to the stream for the link that WriteToStream writes.
        m_spMeshNode->RegisterForWrite(stream);
    }
    return true;
}

void NiMeshPSysData::WriteToStream(NiStream& stream)
{
    NiPSysData::WriteToStream(stream);
    stream.Write(m_uiDefaultPoolSize);
    stream.WriteBool8(m_bFillPoolsOnLoad);
    stream.Write(static_cast<std::uint32_t>(m_kPools.size()));
    for (const std::unique_ptr<Pool>& pool : m_kPools)
    {
        // Only the capacity is stored; the pooled meshes themselves are left out.
        stream.Write(pool ? pool->m_uiCapacity : 0u);
    }
    stream.WriteLink(m_spMeshNode);
}

bool NiMeshPSysData::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysData::IsEqualTo(other))
    {
        return false;
    }
    const NiNode* theirs = static_cast<const NiMeshPSysData*>(other)->m_spMeshNode;
    // Settles the null cases first, so the last line compares two nodes that both exist. Pools
    // take no part in equality here.
    if ((m_spMeshNode == nullptr) != (theirs == nullptr))
    {
        return false;
    }
    return !m_spMeshNode || m_spMeshNode->IsEqualTo(theirs);
}

void NiMeshPSysData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiMeshPSysData"));
}
