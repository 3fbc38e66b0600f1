/*
 * Pushes live particles along one direction, given in the field object's space, by changing their
 * velocities; positions are read but not moved. StepParticles takes a short path when the pull is
 * the same everywhere, and otherwise works out the strength from the distance to the field object.
 * The direction is kept twice, as given for saving and comparing and at unit length for the force,
 * so changes to it must go through SetDirection.
 */
#include "engine/particles/NiPSysGravityFieldModifier.h"

#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysData.h"

#include <algorithm>
#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysGravityFieldModifier, NiPSysFieldModifier)

NiObject* NiPSysGravityFieldModifier::CreateObject()
{
    return new NiPSysGravityFieldModifier;
}

NiPSysGravityFieldModifier::NiPSysGravityFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject,
                                                       float magnitude, float attenuation, bool useMaxDistance,
                                                       float maxDistance, const NiPoint3& direction)
    : NiPSysFieldModifier(name, order, fieldObject, magnitude, attenuation, useMaxDistance, maxDistance)
{
    SetDirection(direction);
}

void NiPSysGravityFieldModifier::SetDirection(const NiPoint3& direction)
{
    m_kDirection = direction;
    m_kUnitDirection = direction;
    Point3Unitize(m_kUnitDirection);
}

void NiPSysGravityFieldModifier::StepParticles(float time, NiPSysData* data)
{
    Transform toSystem;
    // A zero magnitude would add nothing to the velocities, so the loops are skipped.
    if (!FieldToSystem(data, toSystem) || m_fMagnitude == 0.0f)
    {
        return;
    }
    const std::uint16_t live = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    NiPSysParticleInfo* info = data->GetParticleInfo();
    // Without a range limit or attenuation the distance does not matter, so one pull vector serves
    // all the particles.
    if (!m_bUseMaxDistance && m_fAttenuation == 0.0f)
    {
        NiPoint3 pull = toSystem.m_Rotate * m_kDirection;
        // Unit length is restored before scaling, so the length of the given direction has no
        // influence: (0, 0, 2) pulls as hard as (0, 0, 1).
        Point3Unitize(pull);
        pull = pull * m_fMagnitude;
        for (std::uint16_t i = 0; i < live; ++i)
        {
            // Time is counted per particle from its own last update, so particles in the same step
            // can receive different shares of the pull.
            const float elapsed = time - info[i].m_fLastUpdate;
            if (elapsed != 0.0f)
            {
                info[i].m_kVelocity += elapsed * pull;
            }
        }
        return;
    }
    const NiPoint3 origin = toSystem.m_Translate;
    const NiPoint3 direction = toSystem.m_Rotate * m_kUnitDirection;
    for (std::uint16_t i = 0; i < live; ++i)
    {
        const float elapsed = time - info[i].m_fLastUpdate;
        if (elapsed == 0.0f)
        {
            continue;
        }
        const float distanceSqr = (positions[i] - origin).SqrLength();
        // Comparing squares avoids a square root. A particle exactly at the maximum distance is
        // still affected.
        if (m_bUseMaxDistance && distanceSqr > m_fMaxDistanceSqr)
        {
            continue;
        }
        float strength = m_fMagnitude;
        // At distance 0 the full magnitude is kept; a negative attenuation would otherwise raise
        // zero to a negative power.
        if (m_fAttenuation != 0.0f && distanceSqr != 0.0f)
        {
            // Half the attenuation is the exponent because the distance is already squared. With
            // magnitude 10, attenuation 2 and distance 4, the divisor is 16 to the power 1, giving
            // 0.625. The lower bound of 1 keeps the strength from exceeding the magnitude close to
            // the origin, for instance at distance 0.5.
            strength /= std::max(1.0f, std::pow(distanceSqr, m_fAttenuation * 0.5f));
        }
        info[i].m_kVelocity += (elapsed * strength) * direction;
    }
}

void NiPSysGravityFieldModifier::CopyMembers(NiPSysGravityFieldModifier* clone, CloneContext& context)
{
    NiPSysFieldModifier::CopyMembers(clone, context);
    // The setter also rebuilds the clone's unit direction, which the base copy knows nothing
    // about.
    clone->SetDirection(m_kDirection);
}

NiObject* NiPSysGravityFieldModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysGravityFieldModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysGravityFieldModifier::ReadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::ReadFromStream(stream);
    NiPoint3 direction;
    direction.ReadFromStream(stream);
    SetDirection(direction);
}

void NiPSysGravityFieldModifier::WriteToStream(NiStream& stream)
{
    NiPSysFieldModifier::WriteToStream(stream);
    // The direction is saved as given, so its length survives a save and load; reading derives the
    // unit form again.
    m_kDirection.WriteToStream(stream);
}

bool NiPSysGravityFieldModifier::IsEqualTo(const NiObject* other) const
{
    // The base comparison stands first so that the unchecked cast is reached only after it has
    // succeeded.
    return NiPSysFieldModifier::IsEqualTo(other) &&
           m_kDirection == static_cast<const NiPSysGravityFieldModifier*>(other)->m_kDirection;
}

void NiPSysGravityFieldModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysFieldModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysGravityFieldModifier"));
    strings.push_back(MakePoint3ViewerString(m_kDirection, "Direction"));
}
