/*
 * Tests live particles against a chain of colliders over the span since the system's last update
 * and sets their clocks. For each particle the head of the chain is asked for the earliest hit,
 * and the collider that comes back responds to it. Just the head is held here; the others hang on
 * it by their next links, so cloning, registering, comparing and listing go to the head, which
 * passes them on. Colliders point back at their manager without keeping it alive, so that pointer
 * has to be cleared when the manager goes.
 */
#include "engine/particles/NiPSysColliderManager.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/NiPSysSpawnModifier.h"
#include "engine/particles/NiParticleSystem.h"

#include <cfloat>
#include <unordered_set>

NI_IMPLEMENT_TYPE_RECORD(NiPSysColliderManager, NiPSysModifier)

namespace
{
// Visits each collider of the chain once, even in a ring.
template <class F> void ForEachCollider(NiPSysCollider* first, F&& visit)
{
    std::unordered_set<NiPSysCollider*> seen;
    // The next link is read after the visit, so a visitor must leave the collider alive and its
    // link in place.
    for (NiPSysCollider* at = first; at && seen.insert(at).second; at = at->GetNext())
    {
        visit(at);
    }
}
} // namespace

NiObject* NiPSysColliderManager::CreateObject()
{
    return new NiPSysColliderManager;
}

NiPSysColliderManager::NiPSysColliderManager(const char* name, std::uint32_t order) : NiPSysModifier(name, order) {}

NiPSysColliderManager::~NiPSysColliderManager()
{
    // Colliders held elsewhere as well must not point back at a manager that is gone.
    ForEachCollider(m_spColliders,
                    [this](NiPSysCollider* collider)
                    {
                        // A collider that has since been given to another manager keeps that one.
                        if (collider->GetManager() == this)
                        {
                            collider->SetManager(nullptr);
                        }
                    });
}

void NiPSysColliderManager::AddCollider(NiPSysCollider* collider)
{
    // Null and colliders already in the chain are ignored. This also means SetNext below cannot
    // refuse the link, as the old chain does not lead to the new collider.
    if (!collider || (m_spColliders && m_spColliders->ChainContains(collider)))
    {
        return;
    }
    // New colliders go to the front: adding A and then B gives B to A. The link has to be made
    // before the head is replaced, or the old chain would be lost. Whatever followed the collider
    // before is cut off from it.
    collider->SetNext(m_spColliders);
    collider->SetManager(this);
    m_spColliders = collider;
}

void NiPSysColliderManager::ForgetSpawnModifier(const NiPSysModifier* modifier)
{
    ForEachCollider(m_spColliders,
                    [modifier](NiPSysCollider* collider)
                    {
                        // The argument can be any kind of modifier, so the comparison is made on
                        // base pointers. Clearing the match matters because colliders do not keep
                        // their spawn modifier alive.
                        if (static_cast<const NiPSysModifier*>(collider->GetSpawnModifier()) == modifier)
                        {
                            collider->SetSpawnModifier(nullptr);
                        }
                    });
}

void NiPSysColliderManager::StepParticles(float time, NiPSysData* data)
{
    if (m_spColliders && data->GetActiveVertexCount() > 0)
    {
        // Done once per step, ahead of the searches, which use the geometry cached here; the head
        // passes the call along the chain.
        m_spColliders->PrepareCollider();
    }
    // Stepped outside a system's update (no previous update time), the span is empty.
    const float last = m_pkTarget ? m_pkTarget->GetLastTime() : -FLT_MAX;
    // -FLT_MAX stands for no previous update. Used as a real start it would make the span almost
    // endless, so the span becomes time to time.
    const float start = last == -FLT_MAX ? time : last;
    NiPSysParticleInfo* info = data->GetParticleInfo();
    // The live count is read again for every particle: a collision may remove one.
    for (std::uint16_t i = 0; i < data->GetActiveVertexCount();)
    {
        float end = start;
        if (m_spColliders)
        {
            end = time;
            // end goes in as the end of the span and comes back as the time of the hit.
            if (NiPSysCollider* hit = m_spColliders->FindCollision(start, end, data, i))
            {
                const std::uint16_t liveBefore = data->GetActiveVertexCount();
                hit->ResolveCollision(time, data, i);
                if (data->GetActiveVertexCount() < liveBefore)
                {
                    // The particle died; its slot now holds the last live particle, which has not
                    // been examined in this step yet and keeps its own clock.
                    continue;
                }
            }
            else
            {
                // Without a hit the clock goes to the start of the span, the same as with no
                // colliders at all.
                end = start;
            }
        }
        // After a hit, end is the hit time: a span from 1.0 to 1.1 with a hit at 1.04 sets the
        // clock to 1.04. A modifier that measures from the clock, as NiPSysBombModifier does, then
        // acts over the remaining 0.06 if it runs later in the step.
        info[i].m_fLastUpdate = end;
        ++i;
    }
}

void NiPSysColliderManager::CopyMembers(NiPSysColliderManager* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    if (m_spColliders)
    {
        // The cloned colliders still point at the original manager until FinishClone has run along
        // the chain.
        clone->m_spColliders = static_cast<NiPSysCollider*>(m_spColliders->CloneInstance(context));
    }
}

NiObject* NiPSysColliderManager::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysColliderManager;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysColliderManager::FinishClone(CloneContext& context)
{
    NiPSysModifier::FinishClone(context);
    if (m_spColliders)
    {
        // The manager has no plain pointers of its own to exchange, so it just starts the pass
        // over the original colliders.
        m_spColliders->FinishClone(context);
    }
}

void NiPSysColliderManager::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    stream.TakeLinkIndex();
}

void NiPSysColliderManager::ResolveLinks(NiStream& stream)
{
    NiPSysModifier::ResolveLinks(stream);
    // Sets the head alone; each collider takes up its own next link in AfterLinkFixup.
    m_spColliders = stream.NextLinkedObjectAs<NiPSysCollider>();
}

bool NiPSysColliderManager::RegisterForWrite(NiStream& stream)
{
    if (!NiPSysModifier::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spColliders)
    {
        m_spColliders->RegisterForWrite(stream);
    }
    return true;
}

void NiPSysColliderManager::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    // One link is enough, because each collider writes the link to its next.
    stream.WriteLink(m_spColliders);
}

bool NiPSysColliderManager::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    const auto* manager = static_cast<const NiPSysColliderManager*>(other);
    if ((m_spColliders == nullptr) != (manager->m_spColliders == nullptr))
    {
        return false;
    }
    // Chains match collider by collider in order, so the same colliders in another order can
    // compare as different.
    return !m_spColliders || m_spColliders->IsEqualTo(manager->m_spColliders);
}

void NiPSysColliderManager::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysColliderManager"));
    if (m_spColliders)
    {
        m_spColliders->AddViewerStrings(strings);
    }
}
