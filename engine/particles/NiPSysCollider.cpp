/*
 * Holds what colliders share whatever their shape: the chain links, the response to a hit, and the
 * cloning and streaming of both. The search for a hit is left to derived classes, which can
 * combine their result with the rest of the chain through ContinueChain; the collider that comes
 * back is the one to resolve the collision. Cloning, registering, comparing and listing recurse
 * along m_spNext, so the chain must not form a ring. SetNext and AfterLinkFixup check for one
 * before they link.
 */
#include "engine/particles/NiPSysCollider.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysColliderManager.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/NiPSysSpawnModifier.h"
#include "engine/particles/NiParticleSystem.h"
#include "engine/particles/ParticleLog.h"

#include <unordered_set>

NI_IMPLEMENT_TYPE_RECORD(NiPSysCollider, NiObject)

NiPSysCollider::NiPSysCollider(float bounce, bool spawnOnCollide, bool dieOnCollide, NiPSysSpawnModifier* spawnModifier)
    : m_fBounce(bounce), m_bSpawnOnCollide(spawnOnCollide), m_bDieOnCollide(dieOnCollide),
      m_pkSpawnModifier(spawnModifier)
{
}

NiPSysCollider::~NiPSysCollider() = default;

NiParticleSystem* NiPSysCollider::GetSystem() const
{
    return m_pkManager ? m_pkManager->GetSystemPointer() : nullptr;
}

// During loading a next link may still wait in m_pkLinkedNext, so the walk follows whichever link
// is set. The set of visited colliders ends the walk when pending links form a ring that does not
// include the one looked for.
bool NiPSysCollider::ChainContains(const NiPSysCollider* collider) const
{
    std::unordered_set<const NiPSysCollider*> seen;
    for (const NiPSysCollider* at = this; at && seen.insert(at).second;
         at = at->m_spNext ? at->m_spNext.Get() : at->m_pkLinkedNext)
    {
        if (at == collider)
        {
            return true;
        }
    }
    return false;
}

void NiPSysCollider::SetNext(NiPSysCollider* next)
{
    // If A already leads to B, linking A after B would close the ring. The test also catches a
    // collider set as its own next; null passes and cuts the chain here.
    if (next && next->ChainContains(this))
    {
        LogParticleProblem("a collider chain would close into a ring; the link is refused");
        return;
    }
    m_spNext = next;
}

NiPSysCollider* NiPSysCollider::ContinueChain(bool hit, float startTime, float& endTime, NiPSysData* data,
                                              std::uint16_t index)
{
    // Counts on the caller having lowered endTime to its own hit, so that whatever a later
    // collider finds is earlier and wins. With an own hit at 1.06 and a later collider's at 1.03,
    // the later one is returned and endTime ends at 1.03.
    NiPSysCollider* later = m_spNext ? m_spNext->FindCollision(startTime, endTime, data, index) : nullptr;
    if (later)
    {
        return later;
    }
    return hit ? this : nullptr;
}

void NiPSysCollider::PrepareNext()
{
    if (m_spNext)
    {
        m_spNext->PrepareCollider();
    }
}

void NiPSysCollider::ResolveCollision(float time, NiPSysData* data, std::uint16_t index)
{
    // The point and time are single fields of the collider, not kept per particle, so a hit has to
    // be resolved before the chain is searched for another particle.
    data->GetVertices()[index] = m_kCollisionPoint;
    if (m_bSpawnOnCollide)
    {
        NiParticleSystem* system = GetSystem();
        if (m_pkSpawnModifier && system)
        {
            // Spawning comes before the removal below, while the index still names the particle
            // that hit; after a drop the slot can hold another one.
            m_pkSpawnModifier->SpawnFromParticle(time, m_fCollisionTime, index, system);
        }
        else
        {
            LogParticleProblemOnce(m_bReportedNoSpawner,
                                   "a collider that spawns on collision has no spawn modifier or no manager with a "
                                   "system; it spawns nothing");
        }
    }
    if (m_bDieOnCollide)
    {
        data->DropParticleAt(index);
    }
}

void NiPSysCollider::CopyMembers(NiPSysCollider* clone, CloneContext& context)
{
    NiObject::CopyMembers(clone, context);
    clone->m_fBounce = m_fBounce;
    clone->m_bSpawnOnCollide = m_bSpawnOnCollide;
    clone->m_bDieOnCollide = m_bDieOnCollide;
    // This pointer and the manager still name the original's objects here; FinishClone exchanges
    // them.
    clone->m_pkSpawnModifier = m_pkSpawnModifier;
    clone->m_pkManager = m_pkManager;
    if (m_spNext)
    {
        // Clones the rest of the chain by recursion and links it without a ring check, relying on
        // the source chain having none.
        clone->m_spNext = static_cast<NiPSysCollider*>(m_spNext->CloneInstance(context));
    }
}

void NiPSysCollider::FinishClone(CloneContext& context)
{
    NiObject::FinishClone(context);
    // Called on the original: the map leads to its clone, whose two plain pointers are then moved
    // over to cloned objects where there are any.
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        auto* clone = static_cast<NiPSysCollider*>(found->second);
        clone->m_pkSpawnModifier = ClonedOrSame(context, m_pkSpawnModifier);
        clone->m_pkManager = ClonedOrSame(context, m_pkManager);
    }
    if (m_spNext)
    {
        m_spNext->FinishClone(context);
    }
}

void NiPSysCollider::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    stream.Read(m_fBounce);
    m_bSpawnOnCollide = stream.ReadBool8();
    m_bDieOnCollide = stream.ReadBool8();
    // Three link places: spawn modifier, manager, next collider. WriteToStream and ResolveLinks
    // keep the same order, and a change to one has to be made in all three.
    stream.TakeLinkIndex();
    stream.TakeLinkIndex();
    stream.TakeLinkIndex();
}

void NiPSysCollider::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    m_pkSpawnModifier = stream.NextLinkedObjectAs<NiPSysSpawnModifier>();
    m_pkManager = stream.NextLinkedObjectAs<NiPSysColliderManager>();
    m_spNext = nullptr;
    m_pkLinkedNext = stream.NextLinkedObjectAs<NiPSysCollider>();
}

void NiPSysCollider::AfterLinkFixup(NiStream& stream)
{
    NiObject::AfterLinkFixup(stream);
    NiPSysCollider* linked = m_pkLinkedNext;
    m_pkLinkedNext = nullptr;
    // For a file with A to B to A, A is handled first, say: B still leads to A by its pending
    // link, so A gets no next. B then finds that A leads nowhere and links to it, which leaves the
    // chain B to A.
    if (linked && linked->ChainContains(this))
    {
        LogParticleProblem("a collider chain of the file closes into a ring; the ring is cut");
        return;
    }
    m_spNext = linked;
}

bool NiPSysCollider::RegisterForWrite(NiStream& stream)
{
    // When the base returns false the rest of the chain is not visited from here.
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spNext)
    {
        m_spNext->RegisterForWrite(stream);
    }
    return true;
}

void NiPSysCollider::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.Write(m_fBounce);
    stream.WriteBool8(m_bSpawnOnCollide);
    stream.WriteBool8(m_bDieOnCollide);
    stream.WriteLink(m_pkSpawnModifier);
    stream.WriteLink(m_pkManager);
    stream.WriteLink(m_spNext);
}

bool NiPSysCollider::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* collider = static_cast<const NiPSysCollider*>(other);
    if (m_fBounce != collider->m_fBounce || m_bSpawnOnCollide != collider->m_bSpawnOnCollide ||
        m_bDieOnCollide != collider->m_bDieOnCollide)
    {
        return false;
    }
    if ((m_pkSpawnModifier == nullptr) != (collider->m_pkSpawnModifier == nullptr) ||
        (m_pkSpawnModifier && !m_pkSpawnModifier->IsEqualTo(collider->m_pkSpawnModifier)))
    {
        return false;
    }
    // Managers are compared just for presence. Comparing their contents would come back to this
    // chain, since a manager compares its colliders, and the recursion would not end.
    if ((m_pkManager == nullptr) != (collider->m_pkManager == nullptr) ||
        (m_spNext == nullptr) != (collider->m_spNext == nullptr))
    {
        return false;
    }
    return !m_spNext || m_spNext->IsEqualTo(collider->m_spNext);
}

void NiPSysCollider::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysCollider"));
    strings.push_back(MakeFloatViewerString("Bounce", m_fBounce));
    strings.push_back(MakeBoolViewerString("Spawn on Collide", m_bSpawnOnCollide));
    strings.push_back(MakeBoolViewerString("Die on Collide", m_bDieOnCollide));
    const char* spawnName = m_pkSpawnModifier ? m_pkSpawnModifier->GetName() : nullptr;
    strings.push_back(MakeStringViewerString("Spawn Modifier", spawnName ? spawnName : "None"));
    strings.push_back(MakePointerViewerString("Manager", m_pkManager));
    if (m_spNext)
    {
        // The rest of the chain adds its strings after these, so the list follows chain order.
        m_spNext->AddViewerStrings(strings);
    }
}
