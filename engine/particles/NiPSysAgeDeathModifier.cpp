/*
 * Advances the age of the live particles and drops those that have outlived their life span,
 * letting a spawn modifier act on each one first if that is switched on. A particle ages by the
 * time since its own last update, which this step reads but does not write. The rest of the code
 * carries the spawn flag and the uncounted spawn modifier link through cloning, loading, saving
 * and comparison; the link is settled in a second pass both when cloning (FinishClone) and when
 * loading (ResolveLinks).
 */
#include "engine/particles/NiPSysAgeDeathModifier.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/NiPSysSpawnModifier.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysAgeDeathModifier, NiPSysModifier)

NiObject* NiPSysAgeDeathModifier::CreateObject()
{
    return new NiPSysAgeDeathModifier;
}

NiPSysAgeDeathModifier::NiPSysAgeDeathModifier(const char* name, std::uint32_t order, bool spawnOnDeath,
                                               NiPSysSpawnModifier* spawnModifier)
    : NiPSysModifier(name, order), m_bSpawnOnDeath(spawnOnDeath), m_pkSpawnModifier(spawnModifier)
{
}

void NiPSysAgeDeathModifier::StepParticles(float time, NiPSysData* data)
{
    // Fetched once, so the loop relies on spawning and dropping leaving the particle array where
    // it is.
    NiPSysParticleInfo* info = data->GetParticleInfo();
    // The live count is read again each time: a death moves the last particle into the slot,
    // which is then left for the next step.
    for (std::uint16_t i = 0; i < data->GetActiveVertexCount(); ++i)
    {
        info[i].m_fAge += time - info[i].m_fLastUpdate;
        // The test is strict: a particle whose age equals its life span lives on until a later
        // step.
        if (info[i].m_fLifeSpan < info[i].m_fAge)
        {
            if (m_bSpawnOnDeath && m_pkSpawnModifier)
            {
                // The moment the life span ran out, which lies between two steps. At time 10 with
                // a life span of 2 and an age of 2.25, the particle died at 9.75.
                const float deathTime = time + info[i].m_fLifeSpan - info[i].m_fAge;
                // Must come before the drop, because slot i holds another particle, or none,
                // afterwards.
                m_pkSpawnModifier->SpawnFromParticle(time, deathTime, i, m_pkTarget);
            }
            data->DropParticleAt(i);
        }
    }
}

void NiPSysAgeDeathModifier::CopyMembers(NiPSysAgeDeathModifier* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    clone->m_bSpawnOnDeath = m_bSpawnOnDeath;
    // Still the original's spawn modifier at this point; FinishClone replaces it.
    clone->m_pkSpawnModifier = m_pkSpawnModifier;
}

NiObject* NiPSysAgeDeathModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysAgeDeathModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysAgeDeathModifier::FinishClone(CloneContext& context)
{
    NiPSysModifier::FinishClone(context);
    // Runs on the original and finds its copy through the map; an object without an entry there
    // has nothing to fix.
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        static_cast<NiPSysAgeDeathModifier*>(found->second)->m_pkSpawnModifier =
            ClonedOrSame(context, m_pkSpawnModifier);
    }
}

void NiPSysAgeDeathModifier::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    m_bSpawnOnDeath = stream.ReadBool8();
    // Only takes the index; ResolveLinks fetches the object. Both call the base class first, so
    // the links are consumed in the order they were read.
    stream.TakeLinkIndex();
}

void NiPSysAgeDeathModifier::ResolveLinks(NiStream& stream)
{
    NiPSysModifier::ResolveLinks(stream);
    m_pkSpawnModifier = stream.NextLinkedObjectAs<NiPSysSpawnModifier>();
}

void NiPSysAgeDeathModifier::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    stream.WriteBool8(m_bSpawnOnDeath);
    stream.WriteLink(m_pkSpawnModifier);
}

bool NiPSysAgeDeathModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    const auto* modifier = static_cast<const NiPSysAgeDeathModifier*>(other);
    // Two spawn modifiers match by content, not by address, and a missing one matches only another
    // missing one.
    if ((m_pkSpawnModifier == nullptr) != (modifier->m_pkSpawnModifier == nullptr) ||
        (m_pkSpawnModifier && !m_pkSpawnModifier->IsEqualTo(modifier->m_pkSpawnModifier)))
    {
        return false;
    }
    return m_bSpawnOnDeath == modifier->m_bSpawnOnDeath;
}

void NiPSysAgeDeathModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysAgeDeathModifier"));
    strings.push_back(MakeBoolViewerString("Spawn on Death", m_bSpawnOnDeath));
    // An unnamed spawn modifier is shown as None, just like a missing one.
    const char* spawnName = m_pkSpawnModifier ? m_pkSpawnModifier->GetName() : nullptr;
    strings.push_back(MakeStringViewerString("Spawn Modifier", spawnName ? spawnName : "None"));
}
