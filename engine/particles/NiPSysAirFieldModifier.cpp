/*
 * Speeds up live particles that move slower than a wind along the wind's direction. StepParticles
 * brings the field into the particle system's space and picks a step: the simple one applies one
 * uniform wind, the general one adds the field object's own motion, a spread cone and attenuation
 * over distance. Both change only velocities, scale the push by the time since each particle's
 * last update, and record the field's position and the time so that the next general step can work
 * out how fast the field moved. Construction, cloning and loading set the direction through
 * SetDirection, which keeps the unit direction in step with it.
 */
#include "engine/particles/NiPSysAirFieldModifier.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/EngineMath.h"
#include "engine/particles/NiPSysData.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysAirFieldModifier, NiPSysFieldModifier)

NiObject* NiPSysAirFieldModifier::CreateObject()
{
    return new NiPSysAirFieldModifier;
}

NiPSysAirFieldModifier::NiPSysAirFieldModifier()
{
    SetDirection(m_kDirection);
}

NiPSysAirFieldModifier::NiPSysAirFieldModifier(const char* name, std::uint32_t order, NiAVObject* fieldObject,
                                               float magnitude, float attenuation, bool useMaxDistance,
                                               float maxDistance, const NiPoint3& direction, float airFriction,
                                               float inheritVelocity, bool inheritRotation, bool componentOnly,
                                               bool enableSpread, float spread)
    : NiPSysFieldModifier(name, order, fieldObject, magnitude, attenuation, useMaxDistance, maxDistance),
      m_fAirFriction(airFriction), m_fInheritVelocity(inheritVelocity), m_bInheritRotation(inheritRotation),
      m_bComponentOnly(componentOnly), m_bEnableSpread(enableSpread), m_fSpread(spread)
{
    SetDirection(direction);
}

void NiPSysAirFieldModifier::SetDirection(const NiPoint3& direction)
{
    // The direction is kept as given because saving, cloning and comparing use it, while the steps
    // use only the unit form: (0, 3, 4) is stored and blows along (0, 0.6, 0.8).
    m_kDirection = direction;
    m_kUnitDirection = direction;
    Point3Unitize(m_kUnitDirection);
    if (m_kUnitDirection == NiPoint3(0.0f, 0.0f, 0.0f))
    {
        // Only the unit direction gets the fallback; the stored direction stays zero and is saved
        // that way.
        m_kUnitDirection = NiPoint3(1.0f, 0.0f, 0.0f);
    }
}

void NiPSysAirFieldModifier::StepParticles(float time, NiPSysData* data)
{
    Transform toSystem;
    // Without a transform the particles are left alone, and the last field position and time stay
    // as they were.
    if (!FieldToSystem(data, toSystem))
    {
        return;
    }
    // If rotation is not inherited, the direction is taken to be in the system's space already,
    // and turning the field object has no effect on it.
    const NiPoint3 direction = m_bInheritRotation ? toSystem.m_Rotate * m_kUnitDirection : m_kUnitDirection;
    // The simple step ignores all three of these settings, so it may run only while none of them
    // is in use.
    if (m_fAttenuation == 0.0f && m_fInheritVelocity == 0.0f && !m_bEnableSpread)
    {
        StepSimple(time, data, toSystem.m_Translate, direction);
    }
    else
    {
        StepGeneral(time, data, toSystem.m_Translate, direction);
    }
}

void NiPSysAirFieldModifier::StepSimple(float time, NiPSysData* data, const NiPoint3& origin, const NiPoint3& direction)
{
    // Leaves before the field's position is recorded. A general step that comes later then
    // averages the field's motion over the whole gap.
    if (m_fMagnitude == 0.0f)
    {
        return;
    }
    m_fLastUpdateTime = time;
    m_kLastFieldPosition = origin;
    const NiPoint3 wind = m_fMagnitude * direction;
    const std::uint16_t live = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    NiPSysParticleInfo* info = data->GetParticleInfo();
    for (std::uint16_t i = 0; i < live; ++i)
    {
        const float elapsed = time - info[i].m_fLastUpdate;
        // Written as a negated comparison so that a distance that is NaN also counts as out of
        // range.
        if (elapsed == 0.0f || (m_bUseMaxDistance && !((positions[i] - origin).SqrLength() <= m_fMaxDistanceSqr)))
        {
            continue;
        }
        // Only particles slower than the wind along it are pushed.
        if ((info[i].m_kVelocity - wind) * wind < 0.0f)
        {
            // The push grows with the wind, not with the speed still missing: a wind of (10, 0, 0)
            // with friction 0.5 and 0.1 elapsed adds 0.5 along x, however close the particle
            // already is to the wind's speed.
            info[i].m_kVelocity += (elapsed * m_fAirFriction) * wind;
        }
    }
}

void NiPSysAirFieldModifier::StepGeneral(float time, NiPSysData* data, const NiPoint3& origin,
                                         const NiPoint3& direction)
{
    NiPoint3 fieldVelocity{0.0f, 0.0f, 0.0f};
    // FLT_MAX marks that no step has been recorded yet, so the first step inherits no motion. The
    // time test keeps a repeated step at the same time from dividing by zero.
    if (m_kLastFieldPosition != NiPoint3(FLT_MAX, FLT_MAX, FLT_MAX) && m_fLastUpdateTime != FLT_MAX &&
        time != m_fLastUpdateTime)
    {
        // The share times the field's average velocity since the last step: a share of 0.5 and a
        // move of (2, 0, 0) in 0.1 give (10, 0, 0).
        fieldVelocity = (m_fInheritVelocity / (time - m_fLastUpdateTime)) * (origin - m_kLastFieldPosition);
    }
    // Recorded after the old values were used and before the exit for no wind, so a windless step
    // still counts for the next velocity.
    m_fLastUpdateTime = time;
    m_kLastFieldPosition = origin;
    const NiPoint3 wind = m_fMagnitude * direction + fieldVelocity;
    if (wind.SqrLength() == 0.0f)
    {
        return;
    }
    NiPoint3 windDirection = wind;
    const float windSpeed = Point3Unitize(windDirection);
    // The spread sets the cone's half angle as a fraction of 90 degrees: 0.5 gives 45 degrees and
    // a cosine of about 0.707, and 1 gives the whole half space in front of the field.
    const float spreadCos = m_bEnableSpread ? std::cos(m_fSpread * EngineMathConstants::Pi * 0.5f) : 0.0f;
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
        if (m_bUseMaxDistance && offset.SqrLength() > m_fMaxDistanceSqr)
        {
            continue;
        }
        NiPoint3 particleWind = wind;
        if (m_bEnableSpread)
        {
            // The spread wind blows outwards from the field, within the cone only.
            NiPoint3 outwards = offset;
            Point3Unitize(outwards);
            if (outwards * windDirection < spreadCos)
            {
                continue;
            }
            // Keeps the wind's speed but points it from the field to the particle, so each
            // particle has its own wind from here on.
            particleWind = windSpeed * outwards;
        }
        // Compared along the particle's own wind; a particle already as fast or faster in that
        // direction is never slowed down.
        if ((info[i].m_kVelocity - particleWind) * particleWind < 0.0f)
        {
            float k = elapsed;
            // Attenuation needs a range to fall off over, so without a maximum distance it has no
            // effect.
            if (m_bUseMaxDistance && m_fAttenuation != 0.0f)
            {
                // A particle at the field itself under a zero range gets the whole push; rounding
                // never makes the remaining share negative.
                const float share = m_fMaxDistance > 0.0f ? 1.0f - offset.Length() / m_fMaxDistance : 1.0f;
                // With a maximum distance of 10, a particle 4 away keeps a share of 0.6, and an
                // attenuation of 2 turns that into 0.36 of the push. At the full distance the push
                // reaches 0.
                k *= std::pow(share > 0.0f ? share : 0.0f, m_fAttenuation);
            }
            info[i].m_kVelocity += (k * m_fAirFriction) * particleWind;
        }
    }
}

// The last field position and time are not copied, so a clone's first general step inherits no
// motion from the original's past.
void NiPSysAirFieldModifier::CopyMembers(NiPSysAirFieldModifier* clone, CloneContext& context)
{
    NiPSysFieldModifier::CopyMembers(clone, context);
    clone->SetDirection(m_kDirection);
    clone->m_fAirFriction = m_fAirFriction;
    clone->m_fInheritVelocity = m_fInheritVelocity;
    clone->m_bInheritRotation = m_bInheritRotation;
    clone->m_bComponentOnly = m_bComponentOnly;
    clone->m_bEnableSpread = m_bEnableSpread;
    clone->m_fSpread = m_fSpread;
}

NiObject* NiPSysAirFieldModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysAirFieldModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysAirFieldModifier::ReadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::ReadFromStream(stream);
    NiPoint3 direction;
    direction.ReadFromStream(stream);
    // The unit direction is not in the stream and is rebuilt here. The reads must keep the order
    // of WriteToStream.
    SetDirection(direction);
    stream.Read(m_fAirFriction);
    stream.Read(m_fInheritVelocity);
    m_bInheritRotation = stream.ReadBool8();
    m_bComponentOnly = stream.ReadBool8();
    m_bEnableSpread = stream.ReadBool8();
    stream.Read(m_fSpread);
}

void NiPSysAirFieldModifier::WriteToStream(NiStream& stream)
{
    NiPSysFieldModifier::WriteToStream(stream);
    m_kDirection.WriteToStream(stream);
    stream.Write(m_fAirFriction);
    stream.Write(m_fInheritVelocity);
    stream.WriteBool8(m_bInheritRotation);
    stream.WriteBool8(m_bComponentOnly);
    stream.WriteBool8(m_bEnableSpread);
    stream.Write(m_fSpread);
}

bool NiPSysAirFieldModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysFieldModifier::IsEqualTo(other))
    {
        return false;
    }
    const auto* field = static_cast<const NiPSysAirFieldModifier*>(other);
    // Compares the directions as given, so (1, 0, 0) and (2, 0, 0) differ even though they blow
    // the same way.
    return m_kDirection == field->m_kDirection && m_fAirFriction == field->m_fAirFriction &&
           m_fInheritVelocity == field->m_fInheritVelocity && m_bInheritRotation == field->m_bInheritRotation &&
           m_bEnableSpread == field->m_bEnableSpread && m_fSpread == field->m_fSpread;
}

void NiPSysAirFieldModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysFieldModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysAirFieldModifier"));
    strings.push_back(MakePoint3ViewerString(m_kDirection, "Direction"));
    strings.push_back(MakePoint3ViewerString(m_kUnitDirection, "Unit Direction"));
    strings.push_back(MakeFloatViewerString("AirFriction", m_fAirFriction));
    strings.push_back(MakeFloatViewerString("Inherit Velocity", m_fInheritVelocity));
    strings.push_back(MakeBoolViewerString("Inherit Rotation", m_bInheritRotation));
    strings.push_back(MakeBoolViewerString("Component Only", m_bComponentOnly));
    strings.push_back(MakeBoolViewerString("Enable Spread", m_bEnableSpread));
    strings.push_back(MakeFloatViewerString("Spread", m_fSpread));
}
