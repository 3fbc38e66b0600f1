/*
 * Adds velocity to live particles according to where they lie relative to a bomb, whose position
 * and axis are first carried into the particles' own space. Each live particle passes a clock
 * check and a range check, then gets a push direction from the symmetry and a strength from the
 * decay. The bomb object is a plain pointer to something outside the modifier, so cloning and
 * loading both work in two passes: the first copies or reads the settings, the second sets the
 * pointer right. Positions and clocks are read here and left unchanged.
 */
#include "engine/particles/NiPSysBombModifier.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/ParticleSpace.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysBombModifier, NiPSysModifier)

NiObject* NiPSysBombModifier::CreateObject()
{
    return new NiPSysBombModifier;
}

NiPSysBombModifier::NiPSysBombModifier(const char* name, std::uint32_t order, NiAVObject* bombObject,
                                       const NiPoint3& axis, float decay, float deltaV, DecayType decayType,
                                       SymmType symmType)
    : NiPSysModifier(name, order), m_pkBombObj(bombObject), m_kBombAxis(axis), m_fDecay(decay), m_fDeltaV(deltaV),
      m_eDecayType(decayType), m_eSymmType(symmType)
{
}

void NiPSysBombModifier::StepParticles(float time, NiPSysData* data)
{
    const std::uint16_t live = data->GetActiveVertexCount();
    NiPoint3 origin{0.0f, 0.0f, 0.0f};
    // Without a bomb object the push is centred on the origin of the particles' space, and the
    // axis is used exactly as stored, at whatever length it has.
    NiPoint3 axis = m_kBombAxis;
    if (live > 0 && m_pkBombObj)
    {
        const Transform toSystem = ObjectToSystemTransform(m_pkTarget, m_pkBombObj);
        origin = toSystem.m_Translate;
        axis = toSystem.m_Rotate * m_kBombAxis;
        // The symmetry cases read axis * offset as a distance along the axis, which holds only at
        // unit length.
        Point3Unitize(axis);
    }
    const NiPoint3* positions = data->GetVertices();
    NiPSysParticleInfo* info = data->GetParticleInfo();
    for (std::uint16_t i = 0; i < live; ++i)
    {
        // A particle whose clock has already reached this time has no span left to be pushed over.
        if (!(info[i].m_fLastUpdate < time))
        {
            continue;
        }
        const NiPoint3 offset = positions[i] - origin;
        const float distance = offset.Length();
        // Written as a negated comparison so that a distance that is not a number is rejected too.
        // With NONE the reach is unlimited.
        if (m_eDecayType != NONE && !(distance <= m_fDecay))
        {
            continue;
        }
        // The range test uses the straight distance, the decay the distance by symmetry.
        NiPoint3 direction{0.0f, 0.0f, 0.0f};
        float falloffDistance = 0.0f;
        switch (m_eSymmType)
        {
        case SPHERICAL:
            // A particle at the bomb itself has no direction to be pushed in.
            if (distance > 0.0f)
            {
                direction = offset * (1.0f / distance);
            }
            falloffDistance = distance;
            break;
        case CYLINDRICAL:
        {
            // Taking away the part along the axis leaves the offset from the line. With axis (0,
            // 0, 1) and offset (3, 4, 5), across is (3, 4, 0), the distance 5 and the direction
            // (0.6, 0.8, 0).
            const NiPoint3 across = offset - (axis * offset) * axis;
            falloffDistance = across.Length();
            if (falloffDistance > 0.0f)
            {
                direction = across * (1.0f / falloffDistance);
            }
            break;
        }
        case PLANAR:
        {
            const float along = axis * offset;
            // A particle exactly in the plane has along = 0 and goes with the axis; one at along =
            // -5 is pushed against the axis, with a distance of 5.
            direction = along >= 0.0f ? axis : axis * -1.0f;
            falloffDistance = std::fabs(along);
            break;
        }
        default:
            // This continue belongs to the particle loop, so an unknown symmetry, which a file or
            // a setter can supply, leaves the velocity alone.
            continue;
        }
        float factor = 0.0f;
        switch (m_eDecayType)
        {
        case NONE:
            factor = 1.0f;
            break;
        // Falls in a straight line from 1 at the bomb to 0 at the range: decay 10 and distance 4
        // give 0.6.
        case LINEAR:
            // A decay of 0 reaches only particles at distance 0, whose push would be 0 / 0.
            factor = m_fDecay > 0.0f ? (m_fDecay - falloffDistance) / m_fDecay : 0.0f;
            break;
        case EXPONENTIAL:
            // Still about 0.37 (1/e) at the full decay distance, so the push stops abruptly at the
            // range test instead of fading to 0.
            factor = m_fDecay > 0.0f ? std::exp(-falloffDistance / m_fDecay) : 0.0f;
            break;
        default:
            continue;
        }
        const float elapsed = time - info[i].m_fLastUpdate;
        // Delta V acts as an acceleration: 0.1 elapsed, factor 0.6 and delta V 20 add 1.2 along
        // the direction.
        info[i].m_kVelocity += (elapsed * factor * m_fDeltaV) * direction;
    }
}

void NiPSysBombModifier::CopyMembers(NiPSysBombModifier* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    // Still the original's object at this point; FinishClone exchanges it.
    clone->m_pkBombObj = m_pkBombObj;
    clone->m_kBombAxis = m_kBombAxis;
    clone->m_fDecay = m_fDecay;
    clone->m_fDeltaV = m_fDeltaV;
    clone->m_eDecayType = m_eDecayType;
    clone->m_eSymmType = m_eSymmType;
}

NiObject* NiPSysBombModifier::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysBombModifier;
    CopyMembers(clone, context);
    return clone;
}

// Runs on the original and reaches the clone through the map, so the original's own pointer stays
// as it was.
void NiPSysBombModifier::FinishClone(CloneContext& context)
{
    NiPSysModifier::FinishClone(context);
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        static_cast<NiPSysBombModifier*>(found->second)->m_pkBombObj = ClonedOrSame(context, m_pkBombObj);
    }
}

void NiPSysBombModifier::ReadFromStream(NiStream& stream)
{
    NiPSysModifier::ReadFromStream(stream);
    // Takes the place of the bomb object's link, which WriteToStream puts ahead of the axis;
    // ResolveLinks fetches the object itself.
    stream.TakeLinkIndex();
    m_kBombAxis.ReadFromStream(stream);
    stream.Read(m_fDecay);
    stream.Read(m_fDeltaV);
    stream.Read(m_eDecayType);
    stream.Read(m_eSymmType);
}

void NiPSysBombModifier::ResolveLinks(NiStream& stream)
{
    NiPSysModifier::ResolveLinks(stream);
    m_pkBombObj = stream.NextLinkedObjectAs<NiAVObject>();
}

void NiPSysBombModifier::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    stream.WriteLink(m_pkBombObj);
    m_kBombAxis.WriteToStream(stream);
    stream.Write(m_fDecay);
    stream.Write(m_fDeltaV);
    stream.Write(m_eDecayType);
    stream.Write(m_eSymmType);
}

bool NiPSysBombModifier::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    const auto* modifier = static_cast<const NiPSysBombModifier*>(other);
    // Bomb objects are compared by content, so modifiers with separate but equal objects match;
    // one with an object and one without do not.
    if ((m_pkBombObj == nullptr) != (modifier->m_pkBombObj == nullptr) ||
        (m_pkBombObj && !m_pkBombObj->IsEqualTo(modifier->m_pkBombObj)))
    {
        return false;
    }
    return m_kBombAxis == modifier->m_kBombAxis && m_fDecay == modifier->m_fDecay && m_fDeltaV == modifier->m_fDeltaV &&
           m_eDecayType == modifier->m_eDecayType && m_eSymmType == modifier->m_eSymmType;
}

void NiPSysBombModifier::AddViewerStrings(NiViewerStringsArray& strings) const
{
    static const char* const DecayTypeNames[] = {"NONE", "LINEAR", "EXPONENTIAL"};
    static const char* const SymmTypeNames[] = {"SPHERICAL", "CYLINDRICAL", "PLANAR"};
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysBombModifier"));
    strings.push_back(MakeStringViewerString("Bomb Object", ViewerObjectName(m_pkBombObj)));
    strings.push_back(MakePoint3ViewerString(m_kBombAxis, "Bomb Axis"));
    strings.push_back(MakeFloatViewerString("Decay", m_fDecay));
    strings.push_back(MakeFloatViewerString("DeltaV", m_fDeltaV));
    // The types are plain unsigned numbers, so the check against 3 keeps an unknown value from
    // indexing past the names.
    strings.push_back(FormatViewerText("Decay Type = %s", m_eDecayType < 3 ? DecayTypeNames[m_eDecayType] : "Unknown"));
    strings.push_back(FormatViewerText("Symmetry Type = %s", m_eSymmType < 3 ? SymmTypeNames[m_eSymmType] : "Unknown"));
}
