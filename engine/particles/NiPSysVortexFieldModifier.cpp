/*
 * Swirls particles around an axis through the field's origin by adding to each velocity a push at
 * right angles to both the axis and the particle's offset. StepParticles works in the system's
 * space: it brings axis and origin there once, then treats each live particle by the time since
 * that particle's own last update. The remaining methods carry the axis direction through cloning,
 * streaming and comparison, each after the base class has done its part.
 */
#include "engine/particles/NiPSysVortexFieldModifier.h"

#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysData.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysVortexFieldModifier, NiPSysFieldModifier)

NiObject* NiPSysVortexFieldModifier::CreateObject()
{
    return new NiPSysVortexFieldModifier;
}

NiPSysVortexFieldModifier::NiPSysVortexFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject,
                                                     float magnitude, float attenuation, bool useMaxDistance,
                                                     float maxDistance, const NiPoint3& direction)
    : NiPSysFieldModifier(name, order, fieldObject, magnitude, attenuation, useMaxDistance, maxDistance),
      m_kDirection(direction)
{
}

void NiPSysVortexFieldModifier::StepParticles(float time, NiPSysData* data)
{
    Transform toSystem;
    // A zero direction gives no axis, and without a field transform there is no origin; toSystem
    // is used only once FieldToSystem has succeeded.
    if (m_kDirection == NiPoint3(0.0f, 0.0f, 0.0f) || !FieldToSystem(data, toSystem) || m_fMagnitude == 0.0f)
    {
        return;
    }
    // A direction takes the rotation only. It must have unit length, because the projection onto
    // the axis below does not divide by its length.
    NiPoint3 axis = toSystem.m_Rotate * m_kDirection;
    Point3Unitize(axis);
    const NiPoint3 origin = toSystem.m_Translate;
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
        const NiPoint3 offset = positions[i] - origin;
        float strength = m_fMagnitude;
        if (m_fAttenuation != 0.0f || m_bUseMaxDistance)
        {
            // The distance is measured from the origin, not from the axis. Zero is skipped because
            // the falloff would divide by it; a particle exactly at the maximum distance is still
            // pushed.
            const float distance = offset.Length();
            if (distance == 0.0f || (m_bUseMaxDistance && distance > m_fMaxDistance))
            {
                continue;
            }
            if (m_fAttenuation != 0.0f)
            {
                // With magnitude 8, attenuation 2 and distance 2 the strength is 8 / 4 = 2.
                strength /= std::pow(distance, m_fAttenuation);
            }
        }
        // On the axis the offset has no part across it and the particle has no way round.
        const NiPoint3 across = offset - (axis * offset) * axis;
        // For axis (0, 0, 1) and offset (3, 0, 5), across is (3, 0, 0) and the unit tangent (0, 1,
        // 0). With 0.5 s elapsed and strength 2 the velocity gains 1 along y.
        NiPoint3 tangent = axis.Cross(across);
        Point3Unitize(tangent);
        info[i].m_kVelocity += (elapsed * strength) * tangent;
    }
}

void NiPSysVortexFieldModifier::CopyMembers(NiPSysVortexFieldModifier* clone, CloneContext& context)
{
    NiPSysFieldModifier::CopyMembers(clone, context);
    clone->m_kDirection = m_kDirection;
}

NiObject* NiPSysVortexFieldModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysVortexFieldModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysVortexFieldModifier::ReadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::ReadFromStream(stream);
    // The direction follows the base class's data, in the same order as WriteToStream puts it.
    m_kDirection.ReadFromStream(stream);
}

void NiPSysVortexFieldModifier::WriteToStream(NiStream& stream)
{
    NiPSysFieldModifier::WriteToStream(stream);
    m_kDirection.WriteToStream(stream);
}

bool NiPSysVortexFieldModifier::IsEqualTo(const NiObject* other) const
{
    return NiPSysFieldModifier::IsEqualTo(other) &&
           m_kDirection == static_cast<const NiPSysVortexFieldModifier*>(other)->m_kDirection;
}

void NiPSysVortexFieldModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysFieldModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysVortexFieldModifier"));
    strings.push_back(MakePoint3ViewerString(m_kDirection, "Direction"));
}
