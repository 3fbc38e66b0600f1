/*
 * Spins particles by rebuilding each rotation from an angle and a fixed axis.
 * InitializeNewParticle picks the axis, stores it in the particle's info and starts the angle at
 * 0; StepParticles then reads the angle back from the quaternion and advances it. Both do nothing
 * when the data has no rotation array.
 */
#include "engine/particles/NiPSysRotationModifier.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/UnitRandom.h"
#include "engine/particles/NiPSysData.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysRotationModifier, NiPSysModifier)

NiObject* NiPSysRotationModifier::CreateObject()
{
    return new NiPSysRotationModifier;
}

NiPSysRotationModifier::NiPSysRotationModifier(const char* name, std::uint32_t order, float rotationSpeed,
                                               bool randomInitialAxis, const NiPoint3& initialAxis)
    : NiPSysModifier(name, order), m_fRotationSpeed(rotationSpeed), m_bRandomInitialAxis(randomInitialAxis),
      m_kInitialAxis(initialAxis)
{
}

void NiPSysRotationModifier::StepParticles(float time, NiPSysData* data)
{
    Quaternion* rotations = data->GetRotations();
    if (!rotations)
    {
        return;
    }
    // Past five turns the angle starts again from 0 instead of being reduced turn by turn.
    const float limit = EngineMathConstants::Pi * 10.0f;
    const NiPSysParticleInfo* info = data->GetParticleInfo();
    const std::uint16_t live = data->GetActiveVertexCount();
    for (std::uint16_t i = 0; i < live; ++i)
    {
        float angle = 0.0f;
        NiPoint3 unused;
        // Only the angle is taken from the quaternion. At angle 0 a quaternion doesn't record its
        // axis, so the axis comes from the particle's info instead.
        rotations[i].ToAngleAxis(angle, unused);
        // The clock is read but not advanced here, so this has to run before the modifier that
        // sets m_fLastUpdate to the current time, or the elapsed time would be 0.
        angle += m_fRotationSpeed * (time - info[i].m_fLastUpdate);
        if (angle > limit)
        {
            angle = 0.0f;
        }
        else
        {
            // Brings the angle back to one turn at most: 7 becomes about 0.717. The limit above,
            // about 31.4, keeps this loop to a few passes. Negative angles go through unchanged.
            while (angle > EngineMathConstants::TwoPi)
            {
                angle -= EngineMathConstants::TwoPi;
            }
        }
        rotations[i].FromAngleAxis(angle, info[i].m_kRotationAxis);
    }
}

void NiPSysRotationModifier::InitializeNewParticle(NiPSysData* data, std::uint16_t index)
{
    Quaternion* rotations = data->GetRotations();
    if (!rotations)
    {
        return;
    }
    NiPoint3 axis = m_kInitialAxis;
    if (m_bRandomInitialAxis)
    {
        const float z = std::cos(EngineMathConstants::Pi * UnitRandom());
        // Chosen so that the axis has unit length: z = 0.6 gives a radius of 0.8, and 0.36 + 0.64
        // = 1.
        const float radius = std::sqrt(1.0f - z * z);
        const float angle = EngineMathConstants::TwoPi * UnitRandom();
        axis = NiPoint3{radius * std::cos(angle), radius * std::sin(angle), z};
    }
    // Must be stored even though the rotation is set below, since that rotation has angle 0 and
    // can't give the axis back to StepParticles.
    data->GetParticleInfo()[index].m_kRotationAxis = axis;
    rotations[index].FromAngleAxis(0.0f, axis);
}

void NiPSysRotationModifier::CopyMembers(NiPSysRotationModifier* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    clone->m_fRotationSpeed = m_fRotationSpeed;
    clone->m_bRandomInitialAxis = m_bRandomInitialAxis;
    clone->m_kInitialAxis = m_kInitialAxis;
}

NiObject* NiPSysRotationModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysRotationModifier;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysRotationModifier::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    // Speed, flag and axis are read in the order WriteToStream writes them; a change to one method
    // needs the same change in the other.
    stream.Read(m_fRotationSpeed);
    m_bRandomInitialAxis = stream.ReadBool8();
    m_kInitialAxis.ReadFromStream(stream);
}

void NiPSysRotationModifier::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    stream.Write(m_fRotationSpeed);
    stream.WriteBool8(m_bRandomInitialAxis);
    m_kInitialAxis.WriteToStream(stream);
}

bool NiPSysRotationModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    // The cast relies on the base comparison having turned away objects of other types.
    const auto* modifier = static_cast<const NiPSysRotationModifier*>(other);
    return m_fRotationSpeed == modifier->m_fRotationSpeed && m_bRandomInitialAxis == modifier->m_bRandomInitialAxis &&
           m_kInitialAxis == modifier->m_kInitialAxis;
}

void NiPSysRotationModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysRotationModifier"));
    strings.push_back(MakeFloatViewerString("Rotation Speed", m_fRotationSpeed));
    strings.push_back(MakeBoolViewerString("Random Initial Axis", m_bRandomInitialAxis));
    strings.push_back(MakePoint3ViewerString(m_kInitialAxis, "Initial Axis"));
}
