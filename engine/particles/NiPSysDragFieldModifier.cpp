/*
 * Scales particle velocities by a drag factor built from the time since each particle's last
 * update and the field's magnitude. FieldToSystem first gives the field's place and orientation in
 * the particle system's space; StepParticles then takes a general path when direction or
 * attenuation matters, or a shorter one otherwise. Only velocities change: positions and the
 * particles' clocks are left for other modifiers.
 */
#include "engine/particles/NiPSysDragFieldModifier.h"

#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysData.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysDragFieldModifier, NiPSysFieldModifier)

namespace
{
// Takes the part k of the velocity away; k of 1 or more stops the particle.
void Slow(NiPoint3& velocity, float k)
{
    // A k of 0.25 turns a speed of 8 into 6. Without the limit, a long step with k above 1 would
    // reverse the particle.
    velocity = k < 1.0f ? velocity - k * velocity : NiPoint3(0.0f, 0.0f, 0.0f);
}
} // namespace

NiObject* NiPSysDragFieldModifier::CreateObject()
{
    return new NiPSysDragFieldModifier;
}

NiPSysDragFieldModifier::NiPSysDragFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject,
                                                 float magnitude, float attenuation, bool useMaxDistance,
                                                 float maxDistance, bool useDirection, const NiPoint3& direction)
    : NiPSysFieldModifier(name, order, fieldObject, magnitude, attenuation, useMaxDistance, maxDistance),
      m_bUseDirection(useDirection), m_kDirection(direction)
{
}

void NiPSysDragFieldModifier::StepParticles(float time, NiPSysData* data)
{
    Transform toSystem;
    if (!FieldToSystem(data, toSystem) || m_fMagnitude == 0.0f)
    {
        return;
    }
    // The transform's translation is the field's centre, from which distances are measured.
    const NiPoint3 origin = toSystem.m_Translate;
    const std::uint16_t live = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    NiPSysParticleInfo* info = data->GetParticleInfo();
    if (m_bUseDirection || m_fAttenuation != 0.0f)
    {
        // A zero direction gives no direction to weight by: the whole velocity is dragged then.
        const bool weighted = m_bUseDirection && m_kDirection != NiPoint3(0.0f, 0.0f, 0.0f);
        NiPoint3 direction;
        if (weighted)
        {
            // Only the rotation applies to a direction. It is made unit length so that the weight
            // below is the cosine of an angle, whatever the length of m_kDirection.
            direction = toSystem.m_Rotate * m_kDirection;
            Point3Unitize(direction);
        }
        for (std::uint16_t i = 0; i < live; ++i)
        {
            const float elapsed = time - info[i].m_fLastUpdate;
            // A particle whose clock already stands at this time has no interval left to be
            // dragged over.
            if (elapsed == 0.0f)
            {
                continue;
            }
            const float distance = (positions[i] - origin).Length();
            if (m_bUseMaxDistance && !(distance <= m_fMaxDistance))
            {
                continue;
            }
            float weight = 1.0f;
            if (weighted)
            {
                NiPoint3 heading = info[i].m_kVelocity;
                Point3Unitize(heading);
                // Motion along the direction weighs 1 and motion across it 0. The weight sets the
                // strength only; Slow still scales the whole velocity.
                weight = heading * direction;
            }
            // Elapsed 0.1, magnitude 2, weight 1, attenuation 0.5 and distance 2 give 0.2 / 2 =
            // 0.1, so a speed of 10 becomes 9. The added 1 gives full strength at the centre and
            // avoids dividing by zero there.
            Slow(info[i].m_kVelocity, elapsed * m_fMagnitude * weight / (m_fAttenuation * distance + 1.0f));
        }
        return;
    }
    for (std::uint16_t i = 0; i < live; ++i)
    {
        const float k = (time - info[i].m_fLastUpdate) * m_fMagnitude;
        // Without attenuation the distance serves only as a limit, so squares are compared and no
        // root is needed. This relies on m_fMaxDistanceSqr matching m_fMaxDistance.
        if (m_bUseMaxDistance && (k == 0.0f || !((positions[i] - origin).SqrLength() <= m_fMaxDistanceSqr)))
        {
            continue;
        }
        Slow(info[i].m_kVelocity, k);
    }
}

void NiPSysDragFieldModifier::CopyMembers(NiPSysDragFieldModifier* clone, CloneContext& context)
{
    NiPSysFieldModifier::CopyMembers(clone, context);
    clone->m_bUseDirection = m_bUseDirection;
    clone->m_kDirection = m_kDirection;
}

NiObject* NiPSysDragFieldModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysDragFieldModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysDragFieldModifier::ReadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::ReadFromStream(stream);
    // The flag and then the direction follow the base class's data, in the order WriteToStream
    // uses.
    m_bUseDirection = stream.ReadBool8();
    m_kDirection.ReadFromStream(stream);
}

void NiPSysDragFieldModifier::WriteToStream(NiStream& stream)
{
    NiPSysFieldModifier::WriteToStream(stream);
    stream.WriteBool8(m_bUseDirection);
    m_kDirection.WriteToStream(stream);
}

bool NiPSysDragFieldModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysFieldModifier::IsEqualTo(other))
    {
        return false;
    }
    const auto* field = static_cast<const NiPSysDragFieldModifier*>(other);
    return m_bUseDirection == field->m_bUseDirection && m_kDirection == field->m_kDirection;
}

void NiPSysDragFieldModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysFieldModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysDragFieldModifier"));
    strings.push_back(MakeBoolViewerString("Use Direction", m_bUseDirection));
    strings.push_back(MakePoint3ViewerString(m_kDirection, "Direction"));
}
