/*
 * Changes particle velocities by a push along the offset from the field's origin, optionally cut
 * off at a maximum distance and weakened by attenuation. Positions and clocks are only read, so
 * the elapsed time is still there for the modifier that moves the particles.
 */
#include "engine/particles/NiPSysRadialFieldModifier.h"

#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysData.h"

#include <algorithm>
#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysRadialFieldModifier, NiPSysFieldModifier)

NiObject* NiPSysRadialFieldModifier::CreateObject()
{
    return new NiPSysRadialFieldModifier;
}

NiPSysRadialFieldModifier::NiPSysRadialFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject,
                                                     float magnitude, float attenuation, bool useMaxDistance,
                                                     float maxDistance, float radialType)
    : NiPSysFieldModifier(name, order, fieldObject, magnitude, attenuation, useMaxDistance, maxDistance),
      m_fRadialType(radialType)
{
}

void NiPSysRadialFieldModifier::StepParticles(float time, NiPSysData* data)
{
    Transform toSystem;
    // Without a transform into the system's space there is no origin to measure from, and a zero
    // magnitude would add nothing.
    if (!FieldToSystem(data, toSystem) || m_fMagnitude == 0.0f)
    {
        return;
    }
    const NiPoint3 origin = toSystem.m_Translate;
    // True when distance can't change the strength, which spares the squared length for each
    // particle. A radial type of 0 belongs here because the divisor below would be max(1, 0) = 1.
    const bool plain = !m_bUseMaxDistance && (m_fAttenuation == 0.0f || m_fRadialType == 0.0f);
    const std::uint16_t live = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    NiPSysParticleInfo* info = data->GetParticleInfo();
    for (std::uint16_t i = 0; i < live; ++i)
    {
        const float elapsed = time - info[i].m_fLastUpdate;
        if (elapsed == 0.0f)
        {
            continue;
        }
        // The offset is not normalised: the push grows with the distance.
        const NiPoint3 offset = positions[i] - origin;
        float strength = m_fMagnitude;
        if (!plain)
        {
            const float distanceSqr = offset.SqrLength();
            // Written as a negated comparison so that a distance that is not a number is skipped
            // too.
            if (m_bUseMaxDistance && !(distanceSqr <= m_fMaxDistanceSqr))
            {
                continue;
            }
            // At distance 0 the offset is zero and there is no push anyway; the test keeps pow
            // from getting a zero base, which a negative exponent would turn into infinity.
            if (m_fAttenuation != 0.0f && distanceSqr != 0.0f)
            {
                // Halving the exponent makes up for the squared distance. At distance 4 with
                // attenuation 1 and radial type 2, pow(16, 0.5) * 2 = 8, so a magnitude of 24
                // drops to 3. The lower bound of 1 keeps the division from strengthening the
                // field.
                strength /= std::max(1.0f, std::pow(distanceSqr, m_fAttenuation * 0.5f) * m_fRadialType);
            }
        }
        info[i].m_kVelocity += (elapsed * strength) * offset;
    }
}

void NiPSysRadialFieldModifier::CopyMembers(NiPSysRadialFieldModifier* clone, CloneContext& context)
{
    NiPSysFieldModifier::CopyMembers(clone, context);
    clone->m_fRadialType = m_fRadialType;
}

NiObject* NiPSysRadialFieldModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysRadialFieldModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysRadialFieldModifier::ReadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::ReadFromStream(stream);
    stream.Read(m_fRadialType);
}

void NiPSysRadialFieldModifier::WriteToStream(NiStream& stream)
{
    NiPSysFieldModifier::WriteToStream(stream);
    stream.Write(m_fRadialType);
}

void NiPSysRadialFieldModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysFieldModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysRadialFieldModifier"));
    strings.push_back(MakeFloatViewerString("RadialType", m_fRadialType));
}
