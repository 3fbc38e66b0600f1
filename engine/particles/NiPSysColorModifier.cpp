/*
 * Colours the live particles from a table of colour keys, looked up by age as a share of life
 * span, so key times are shares and not seconds. SetColorData stores the table and caches its
 * first and last key times; the constructor, cloning and loading go through it, because
 * StepParticles clamps to those cached times. A saved modifier holds the table as a link, which
 * ResolveLinks turns back into a pointer once ReadFromStream has taken its index.
 */
#include "engine/particles/NiPSysColorModifier.h"

#include "engine/animation/NiColorKey.h"
#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysData.h"

#include <algorithm>
#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysColorModifier, NiPSysModifier)

NiObject* NiPSysColorModifier::CreateObject()
{
    return new NiPSysColorModifier;
}

NiPSysColorModifier::NiPSysColorModifier(const char* name, std::uint32_t order, NiColorData* colorData)
    : NiPSysModifier(name, order)
{
    SetColorData(colorData);
}

void NiPSysColorModifier::SetColorData(NiColorData* colorData)
{
    // The cached times are a snapshot: if the keys of this table change later, SetColorData has to
    // be called again. Without keys both times stay 0.
    m_spColorData = colorData;
    m_fLoKeyTime = 0.0f;
    m_fHiKeyTime = 0.0f;
    if (colorData && colorData->GetNumKeys() > 0 && colorData->GetKeys())
    {
        const std::uint8_t size = colorData->GetKeySize();
        m_fLoKeyTime = NiAnimKey::At(colorData->GetKeys(), 0, size)->m_fTime;
        // Using the last record as the upper limit relies on the keys being in time order.
        m_fHiKeyTime = NiAnimKey::At(colorData->GetKeys(), colorData->GetNumKeys() - 1, size)->m_fTime;
    }
}

void NiPSysColorModifier::StepParticles(float, NiPSysData* data)
{
    NiColorA* colors = data->GetColors();
    if (!colors || !m_spColorData || m_spColorData->GetNumKeys() == 0 || !m_spColorData->GetKeys())
    {
        return;
    }
    const NiAnimKey* keys = m_spColorData->GetKeys();
    const KeyForm type = m_spColorData->GetType();
    const std::uint32_t count = m_spColorData->GetNumKeys();
    const std::uint8_t size = m_spColorData->GetKeySize();
    const NiPSysParticleInfo* info = data->GetParticleInfo();
    const std::uint16_t live = data->GetActiveVertexCount();
    for (std::uint16_t i = 0; i < live; ++i)
    {
        float share = info[i].m_fAge / info[i].m_fLifeSpan;
        // A particle of no life span at age 0 has no share of it: it takes the first key.
        if (std::isnan(share))
        {
            share = m_fLoKeyTime;
        }
        // With keys from 0.2 to 0.8, age 1 of a life span of 10 gives 0.1, which is raised to 0.2.
        // A positive age over a zero life span gives infinity, which is lowered to 0.8.
        share = std::min(std::max(share, m_fLoKeyTime), m_fHiKeyTime);
        // Reset for each particle, since neighbouring slots need not hold rising shares.
        std::uint32_t hint = 0;
        colors[i] = NiColorKey::EvaluateFrom(share, keys, type, count, hint, size);
    }
}

void NiPSysColorModifier::CopyMembers(NiPSysColorModifier* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    // The key table is shared, not copied.
    clone->SetColorData(m_spColorData);
}

NiObject* NiPSysColorModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysColorModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysColorModifier::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    stream.TakeLinkIndex();
}

void NiPSysColorModifier::ResolveLinks(NiStream& stream)
{
    NiPSysModifier::ResolveLinks(stream);
    // Links come back in the order they were taken, so the base class must resolve its own first,
    // just as it reads first.
    SetColorData(stream.NextLinkedObjectAs<NiColorData>());
}

bool NiPSysColorModifier::RegisterForWrite(NiStream& stream)
{
    if (!NiPSysModifier::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spColorData)
    {
        // WriteToStream writes only a link, so the table itself has to be registered to be saved
        // along with the modifier.
        m_spColorData->RegisterForWrite(stream);
    }
    return true;
}

void NiPSysColorModifier::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    stream.WriteLink(m_spColorData);
}

bool NiPSysColorModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    const auto* modifier = static_cast<const NiPSysColorModifier*>(other);
    if (!m_spColorData || !modifier->m_spColorData)
    {
        // Two modifiers without a table match; one with and one without do not.
        return !m_spColorData && !modifier->m_spColorData;
    }
    return m_spColorData->IsEqualTo(modifier->m_spColorData);
}

void NiPSysColorModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysColorModifier"));
    if (m_spColorData)
    {
        m_spColorData->AddViewerStrings(strings);
    }
}
