/*
 * Changes particle velocities so that particles are drawn along an axis or towards a point, both
 * taken from a scene object and brought into the particle system's space. StepParticles only adds
 * to velocity; positions are read and left alone. The gravity object is set in two stages on
 * loading, a link index taken in ReadFromStream and a pointer set in ResolveLinks. Cloning has two
 * stages as well: CopyMembers shares the pointer and FinishClone redirects it.
 */
#include "engine/particles/NiPSysGravityModifier.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/math/UnitRandom.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/ParticleSpace.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysGravityModifier, NiPSysModifier)

namespace
{
constexpr std::uint32_t TurbulenceVersion = NiStream::Version(10, 0, 1, 14);
} // namespace

NiObject* NiPSysGravityModifier::CreateObject()
{
    return new NiPSysGravityModifier;
}

NiPSysGravityModifier::NiPSysGravityModifier(const char* name, std::uint32_t order, NiAVObject* gravityObject,
                                             const NiPoint3& axis, float decay, float strength, ForceType forceType,
                                             float turbulence, float turbulenceScale)
    : NiPSysModifier(name, order), m_pkGravityObj(gravityObject), m_kGravityAxis(axis), m_fDecay(decay),
      m_fStrength(strength), m_eForceType(forceType), m_fTurbulence(turbulence), m_fTurbulenceScale(turbulenceScale)
{
}

void NiPSysGravityModifier::StepParticles(float time, NiPSysData* data)
{
    const std::uint16_t live = data->GetActiveVertexCount();
    // A force type outside the two known ones has no effect, which matters because the stored type
    // is a plain integer that a stream or SetForceType can fill with other values.
    if (live == 0 || !m_pkGravityObj || (m_eForceType != FORCE_PLANAR && m_eForceType != FORCE_SPHERICAL))
    {
        return;
    }
    const Transform toSystem = ObjectToSystemTransform(m_pkTarget, m_pkGravityObj);
    const NiPoint3 origin = toSystem.m_Translate;
    NiPoint3 axis = toSystem.m_Rotate * m_kGravityAxis;
    // Brought to unit length so that the length given to the axis does not change the pull.
    Point3Unitize(axis);
    const float gravity = m_fStrength * 1.6f;
    const float turbulence = m_fTurbulence * m_fTurbulenceScale * 500.0f;

    const NiPoint3* positions = data->GetVertices();
    NiPSysParticleInfo* info = data->GetParticleInfo();
    for (std::uint16_t i = 0; i < live; ++i)
    {
        // Time is counted from the particle's own last update: one last updated at 1.9 gets 0.1 of
        // acceleration when time is 2.0.
        const float elapsed = time - info[i].m_fLastUpdate;
        NiPoint3 random{0.0f, 0.0f, 0.0f};
        if (m_fTurbulence != 0.0f)
        {
            random.x = turbulence * SymmetricRandom();
            random.y = turbulence * SymmetricRandom();
            random.z = turbulence * SymmetricRandom();
        }
        if (m_eForceType == FORCE_PLANAR)
        {
            // Only the distance along the axis counts, on either side of the plane through the
            // origin. With decay 0.1 and 10 units away the factor is exp(-1), about 0.37, so
            // strength 1 gives an acceleration of about 0.59. Turbulence is added outside the
            // factor and does not fade.
            const float factor =
                m_fDecay == 0.0f ? 1.0f : std::exp(-m_fDecay * std::fabs(axis * (origin - positions[i])));
            info[i].m_kVelocity += elapsed * (factor * gravity * axis + random);
        }
        else
        {
            NiPoint3 towards = origin - positions[i];
            // One call yields both results: the vector becomes the direction and the returned
            // former length is the distance.
            const float distance = Point3Unitize(towards);
            const float factor = m_fDecay == 0.0f ? 1.0f : std::exp(-m_fDecay * distance);
            info[i].m_kVelocity += elapsed * (factor * gravity * towards + random);
        }
    }
}

void NiPSysGravityModifier::CopyMembers(NiPSysGravityModifier* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    clone->m_pkGravityObj = m_pkGravityObj;
    clone->m_kGravityAxis = m_kGravityAxis;
    clone->m_fDecay = m_fDecay;
    clone->m_fStrength = m_fStrength;
    clone->m_eForceType = m_eForceType;
    clone->m_fTurbulence = m_fTurbulence;
    clone->m_fTurbulenceScale = m_fTurbulenceScale;
}

NiObject* NiPSysGravityModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysGravityModifier;
    CopyMembers(clone, context);
    return clone;
}

// Runs on the original and finds its clone through the map, so the clone must already be
// registered there; without an entry nothing more is changed.
void NiPSysGravityModifier::FinishClone(CloneContext& context)
{
    NiPSysModifier::FinishClone(context);
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        static_cast<NiPSysGravityModifier*>(found->second)->m_pkGravityObj = ClonedOrSame(context, m_pkGravityObj);
    }
}

void NiPSysGravityModifier::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    // Takes the link at the place where WriteToStream puts it; skipping this call would leave
    // ResolveLinks out of step.
    stream.TakeLinkIndex();
    m_kGravityAxis.ReadFromStream(stream);
    stream.Read(m_fDecay);
    stream.Read(m_fStrength);
    stream.Read(m_eForceType);
    // For older streams both values keep what they had, which is 0 and 1 in a default-constructed
    // object, so no turbulence is applied.
    if (stream.GetFileVersion() >= TurbulenceVersion)
    {
        stream.Read(m_fTurbulence);
        stream.Read(m_fTurbulenceScale);
    }
}

void NiPSysGravityModifier::ResolveLinks(NiStream& stream)
{
    NiPSysModifier::ResolveLinks(stream);
    m_pkGravityObj = stream.NextLinkedObjectAs<NiAVObject>();
}

void NiPSysGravityModifier::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    stream.WriteLink(m_pkGravityObj);
    m_kGravityAxis.WriteToStream(stream);
    stream.Write(m_fDecay);
    stream.Write(m_fStrength);
    stream.Write(m_eForceType);
    stream.Write(m_fTurbulence);
    stream.Write(m_fTurbulenceScale);
}

bool NiPSysGravityModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    // The cast depends on the base comparison having turned away objects of another type.
    const auto* modifier = static_cast<const NiPSysGravityModifier*>(other);
    // Both must have an object or both lack one. Present objects are compared through IsEqualTo,
    // not by address, so modifiers in two separate scenes can match.
    if ((m_pkGravityObj == nullptr) != (modifier->m_pkGravityObj == nullptr) ||
        (m_pkGravityObj && !m_pkGravityObj->IsEqualTo(modifier->m_pkGravityObj)))
    {
        return false;
    }
    return m_kGravityAxis == modifier->m_kGravityAxis && m_fDecay == modifier->m_fDecay &&
           m_fStrength == modifier->m_fStrength && m_eForceType == modifier->m_eForceType &&
           m_fTurbulence == modifier->m_fTurbulence && m_fTurbulenceScale == modifier->m_fTurbulenceScale;
}

void NiPSysGravityModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    static const char* const ForceTypeNames[] = {"FORCE_PLANAR", "FORCE_SPHERICAL"};
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysGravityModifier"));
    strings.push_back(MakeStringViewerString("Gravity Object", ViewerObjectName(m_pkGravityObj)));
    strings.push_back(MakePoint3ViewerString(m_kGravityAxis, "Gravity Axis"));
    strings.push_back(MakeFloatViewerString("Decay", m_fDecay));
    strings.push_back(MakeFloatViewerString("Strength", m_fStrength));
    strings.push_back(MakeFloatViewerString("Turbulence", m_fTurbulence));
    strings.push_back(MakeFloatViewerString("TurbulenceScale", m_fTurbulenceScale));
    // The bound check keeps an unknown type from indexing past the two names.
    strings.push_back(FormatViewerText("Force Type = %s", m_eForceType < 2 ? ForceTypeNames[m_eForceType] : "Unknown"));
}
