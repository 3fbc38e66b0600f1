/*
 * Gives particles random velocity kicks at intervals. StepParticles does nothing until a period
 * has passed since the last impulse, then finds the field's origin in the system's space and adds
 * a random vector to the velocity of the particles in range, weaker with distance when attenuation
 * is set. Constructor, stream and clone set the frequency through SetFrequency, which keeps the
 * period in step with it.
 */
#include "engine/particles/NiPSysTurbulenceFieldModifier.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/UnitRandom.h"
#include "engine/particles/NiPSysData.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysTurbulenceFieldModifier, NiPSysFieldModifier)

NiObject* NiPSysTurbulenceFieldModifier::CreateObject()
{
    return new NiPSysTurbulenceFieldModifier;
}

NiPSysTurbulenceFieldModifier::NiPSysTurbulenceFieldModifier(const char* name, std::uint32_t order,
                                                             NiAVObject* fieldObject, float magnitude,
                                                             float attenuation, bool useMaxDistance, float maxDistance,
                                                             float frequency)
    : NiPSysFieldModifier(name, order, fieldObject, magnitude, attenuation, useMaxDistance, maxDistance)
{
    SetFrequency(frequency);
}

void NiPSysTurbulenceFieldModifier::SetFrequency(float frequency)
{
    m_fFrequency = frequency;
    // Also keeps a zero, negative or NaN frequency from giving a period that never ends a pause.
    m_fPeriod = frequency >= 0.0001f ? 1.0f / frequency : 10000.0f;
}

void NiPSysTurbulenceFieldModifier::StepParticles(float time, NiPSysData* data)
{
    // With the last impulse at 1.0 and a period of 0.5, steps before 1.5 are skipped. A time
    // earlier than the last impulse fails the first test and goes on at once.
    if (m_fLastImpulseTime <= time && time < m_fLastImpulseTime + m_fPeriod)
    {
        return;
    }
    // Stamped before the tests below, so a missing field or zero magnitude also uses up the
    // interval. Late steps are not made up: one call gives at most one kick.
    m_fLastImpulseTime = time;
    Transform toSystem;
    if (!FieldToSystem(data, toSystem) || m_fMagnitude == 0.0f)
    {
        return;
    }
    const NiPoint3 origin = toSystem.m_Translate;
    const std::uint16_t live = data->GetActiveVertexCount();
    const NiPoint3* positions = data->GetVertices();
    NiPSysParticleInfo* info = data->GetParticleInfo();
    for (std::uint16_t i = 0; i < live; ++i)
    {
        float strength = m_fMagnitude;
        if (m_fAttenuation != 0.0f)
        {
            const float distance = (positions[i] - origin).Length();
            if (m_bUseMaxDistance && distance > m_fMaxDistance)
            {
                continue;
            }
            // Magnitude 6, attenuation 0.5 and distance 4 give 6 / 3 = 2; at the origin the full
            // magnitude applies.
            strength /= m_fAttenuation * distance + 1.0f;
        }
        else if (m_bUseMaxDistance && !((positions[i] - origin).SqrLength() <= m_fMaxDistanceSqr))
        {
            // Without attenuation no distance is needed, so the range test compares squares and
            // saves the root. Being a negated less-or-equal, it also skips a NaN position.
            continue;
        }
        // Only particles inside the range draw, x then y then z.
        NiPoint3 kick;
        kick.x = SymmetricRandom();
        kick.y = SymmetricRandom();
        kick.z = SymmetricRandom();
        // Not multiplied by a time step: the kick is a sudden change of velocity.
        info[i].m_kVelocity += strength * kick;
    }
}

void NiPSysTurbulenceFieldModifier::CopyMembers(NiPSysTurbulenceFieldModifier* clone, CloneContext& context)
{
    NiPSysFieldModifier::CopyMembers(clone, context);
    clone->SetFrequency(m_fFrequency);
}

NiObject* NiPSysTurbulenceFieldModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysTurbulenceFieldModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysTurbulenceFieldModifier::ReadFromStream(NiStream& stream)
{
    NiPSysFieldModifier::ReadFromStream(stream);
    float frequency = 0.0f;
    stream.Read(frequency);
    // The period is not in the file; SetFrequency derives it again.
    SetFrequency(frequency);
}

void NiPSysTurbulenceFieldModifier::WriteToStream(NiStream& stream)
{
    NiPSysFieldModifier::WriteToStream(stream);
    stream.Write(m_fFrequency);
}

bool NiPSysTurbulenceFieldModifier::IsEqualTo(const NiObject* other) const
{
    return NiPSysFieldModifier::IsEqualTo(other) &&
           m_fFrequency == static_cast<const NiPSysTurbulenceFieldModifier*>(other)->m_fFrequency;
}

void NiPSysTurbulenceFieldModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysFieldModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysTurbulenceFieldModifier"));
    strings.push_back(MakeFloatViewerString("Frequency", m_fFrequency));
}
