/*
 * Turns a list of ages into new particles in the target system's data. For each age it draws a
 * life span, claims a slot, fills in velocity and timing, lets the concrete emitter choose the
 * position, and finally hands the slot to the system for its own set-up. The settings only steer
 * these draws, so changing them affects later births and not particles already alive. The other
 * methods copy, stream, compare and list those settings.
 */
#include "engine/particles/NiPSysEmitter.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/UnitRandom.h"
#include "engine/particles/NiParticleSystem.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysEmitter, NiPSysModifier)

NiPSysEmitter::NiPSysEmitter(const char* name, std::uint32_t order, float speed, float speedVar, float declination,
                             float declinationVar, float planarAngle, float planarAngleVar,
                             const NiColorA& initialColor, float initialRadius, float lifeSpan, float lifeSpanVar)
    : NiPSysModifier(name, order), m_fSpeed(speed), m_fSpeedVar(speedVar), m_fDeclination(declination),
      m_fDeclinationVar(declinationVar), m_fPlanarAngle(planarAngle), m_fPlanarAngleVar(planarAngleVar),
      m_kInitialColor(initialColor), m_fInitialRadius(initialRadius), m_fLifeSpan(lifeSpan), m_fLifeSpanVar(lifeSpanVar)
{
}

void NiPSysEmitter::StepParticles(float, NiPSysData*) {}

void NiPSysEmitter::SpawnParticles(float time, std::uint16_t count, const float* ages)
{
    NiPSysData* data = m_pkTarget ? m_pkTarget->GetPSysData() : nullptr;
    if (!data || !ages)
    {
        return;
    }
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const float age = ages[i];
        // The variation is the full width of the spread, centred on the life span: with a span of
        // 5 and a variation of 2, a draw of 0.75 gives 5.5. It is drawn before a slot is claimed,
        // so a particle that is rejected below uses up one random number but no slot.
        const float lifeSpan = (UnitRandom() - 0.5f) * m_fLifeSpanVar + m_fLifeSpan;
        // Born so long ago that it has died already.
        if (lifeSpan < age)
        {
            continue;
        }
        const std::uint16_t slot = data->AddParticle();
        // 0xFFFF means that no slot was available, so the remaining births of this call are
        // dropped. The emitter controller lists the oldest births first, which makes the youngest
        // ones the ones lost.
        if (slot == 0xFFFF)
        {
            return;
        }
        const float speed = (UnitRandom() - 0.5f) * m_fSpeedVar + m_fSpeed;
        // Unlike the speed and life span, the angles take their variation as a half width: a draw
        // of 1 adds all of it.
        const float declination = m_fDeclinationVar * SymmetricRandom() + m_fDeclination;
        const float planar = m_fPlanarAngleVar * SymmetricRandom() + m_fPlanarAngle;
        const float sinDeclination = std::sin(declination);

        NiPSysParticleInfo& info = data->GetParticleInfo()[slot];
        // The direction has unit length, so the speed is the length of the velocity. A declination
        // of 0 points along +Z whatever the planar angle; a quarter turn with planar angle 0
        // points along +X.
        info.m_kVelocity = speed * NiPoint3{std::cos(planar) * sinDeclination, std::sin(planar) * sinDeclination,
                                            std::cos(declination)};
        info.m_usGeneration = 0;
        info.m_fAge = age;
        info.m_fLifeSpan = lifeSpan;
        info.m_kRotationAxis = NiPoint3{1.0f, 0.0f, 0.0f};
        // Has to come after the velocity is stored, because the placement may change it, and
        // before InitializeParticle, which receives a slot that already has its position.
        InitialPlacement(data->GetVertices()[slot], info);
        // Colours, radii and sizes are optional arrays, so each is tested before it is written.
        if (data->GetColors())
        {
            data->GetColors()[slot] = m_kInitialColor;
        }
        if (data->GetRadii())
        {
            data->GetRadii()[slot] = m_fInitialRadius;
        }
        if (data->GetSizes())
        {
            data->GetSizes()[slot] = 1.0f;
        }
        // Set to the moment of birth, not to the current time, so that a modifier working from the
        // last update covers the time already lived. A particle of age 0.25 spawned at time 10
        // gets 9.75, and a drag step at time 10 then acts over 0.25 seconds.
        info.m_fLastUpdate = time - age;
        m_pkTarget->InitializeParticle(slot);
    }
}

// This class is abstract and creates no clone itself; a concrete emitter passes in the one it has
// made.
void NiPSysEmitter::CopyMembers(NiPSysEmitter* clone, CloneContext& context)
{
    NiPSysModifier::CopyMembers(clone, context);
    clone->m_fSpeed = m_fSpeed;
    clone->m_fSpeedVar = m_fSpeedVar;
    clone->m_fDeclination = m_fDeclination;
    clone->m_fDeclinationVar = m_fDeclinationVar;
    clone->m_fPlanarAngle = m_fPlanarAngle;
    clone->m_fPlanarAngleVar = m_fPlanarAngleVar;
    clone->m_kInitialColor = m_kInitialColor;
    clone->m_fInitialRadius = m_fInitialRadius;
    clone->m_fLifeSpan = m_fLifeSpan;
    clone->m_fLifeSpanVar = m_fLifeSpanVar;
}

void NiPSysEmitter::ReadFromStream(NiStream& stream)
{
    // The base part comes first and the fields follow in the order of WriteToStream. A field added
    // to one must go to the same place in the other, or the values after it are misread.
    NiPSysModifier::ReadFromStream(stream);
    stream.Read(m_fSpeed);
    stream.Read(m_fSpeedVar);
    stream.Read(m_fDeclination);
    stream.Read(m_fDeclinationVar);
    stream.Read(m_fPlanarAngle);
    stream.Read(m_fPlanarAngleVar);
    m_kInitialColor.ReadFromStream(stream);
    stream.Read(m_fInitialRadius);
    stream.Read(m_fLifeSpan);
    stream.Read(m_fLifeSpanVar);
}

void NiPSysEmitter::WriteToStream(NiStream& stream)
{
    NiPSysModifier::WriteToStream(stream);
    stream.Write(m_fSpeed);
    stream.Write(m_fSpeedVar);
    stream.Write(m_fDeclination);
    stream.Write(m_fDeclinationVar);
    stream.Write(m_fPlanarAngle);
    stream.Write(m_fPlanarAngleVar);
    m_kInitialColor.WriteToStream(stream);
    stream.Write(m_fInitialRadius);
    stream.Write(m_fLifeSpan);
    stream.Write(m_fLifeSpanVar);
}

bool NiPSysEmitter::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifier::IsEqualTo(other))
    {
        return false;
    }
    const auto* emitter = static_cast<const NiPSysEmitter*>(other);
    // Floats are compared exactly, without a tolerance.
    return m_fSpeed == emitter->m_fSpeed && m_fSpeedVar == emitter->m_fSpeedVar &&
           m_fDeclination == emitter->m_fDeclination && m_fDeclinationVar == emitter->m_fDeclinationVar &&
           m_fPlanarAngle == emitter->m_fPlanarAngle && m_fPlanarAngleVar == emitter->m_fPlanarAngleVar &&
           m_kInitialColor == emitter->m_kInitialColor && m_fInitialRadius == emitter->m_fInitialRadius &&
           m_fLifeSpan == emitter->m_fLifeSpan && m_fLifeSpanVar == emitter->m_fLifeSpanVar;
}

void NiPSysEmitter::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifier::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysEmitter"));
    strings.push_back(MakeFloatViewerString("Speed", m_fSpeed));
    strings.push_back(MakeFloatViewerString("Speed Variation", m_fSpeedVar));
    strings.push_back(MakeFloatViewerString("Declination", m_fDeclination));
    strings.push_back(MakeFloatViewerString("Declination Variation", m_fDeclinationVar));
    strings.push_back(MakeFloatViewerString("Planar Angle", m_fPlanarAngle));
    strings.push_back(MakeFloatViewerString("Planar Angle Variation", m_fPlanarAngleVar));
    strings.push_back(m_kInitialColor.MakeViewerString("Initial Color"));
    strings.push_back(MakeFloatViewerString("Initial Radius", m_fInitialRadius));
    strings.push_back(MakeFloatViewerString("Life Span", m_fLifeSpan));
    strings.push_back(MakeFloatViewerString("Life Span Variation", m_fLifeSpanVar));
}
