/*
 * Picks a random point in an upright cylinder centred on the emitter's origin and passes it to
 * CarryThrough with the emitter's transform, for the new particle's position and velocity. Radius
 * and height are the only state added to the volume emitter, so cloning, saving, loading and
 * comparing let the base class do its part and then handle those two values.
 */
#include "engine/particles/NiPSysCylinderEmitter.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/UnitRandom.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysCylinderEmitter, NiPSysVolumeEmitter)

NiObject* NiPSysCylinderEmitter::CreateObject()
{
    return new NiPSysCylinderEmitter;
}

NiPSysCylinderEmitter::NiPSysCylinderEmitter(const char* name, std::uint32_t order, NiAVObject* emitterObject,
                                             float speed, float speedVar, float declination, float declinationVar,
                                             float planarAngle, float planarAngleVar, const NiColorA& initialColor,
                                             float initialRadius, float lifeSpan, float lifeSpanVar, float radius,
                                             float height)
    : NiPSysVolumeEmitter(name, order, emitterObject, speed, speedVar, declination, declinationVar, planarAngle,
                          planarAngleVar, initialColor, initialRadius, lifeSpan, lifeSpanVar),
      m_fEmitterRadius(radius), m_fEmitterHeight(height)
{
}

void NiPSysCylinderEmitter::PlaceInVolume(const Transform& transform, NiPoint3& position, NiPoint3& velocity)
{
    // The distance from the axis is drawn directly, not by area, so particles gather towards the
    // axis: half the radius covers only a quarter of the disc.
    const float radius = m_fEmitterRadius * UnitRandom();
    const float angle = EngineMathConstants::TwoPi * UnitRandom();
    // Centred on the origin: a height of 4 spans -2 to 2 along Z. With radius 2 and draws of 0.5,
    // 0.25 and 0.75 the point is (0, 1, 1).
    const float height = (UnitRandom() - 0.5f) * m_fEmitterHeight;
    const NiPoint3 point{radius * std::cos(angle), radius * std::sin(angle), height};
    CarryThrough(transform, point, position, velocity);
}

NiObject* NiPSysCylinderEmitter::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysCylinderEmitter;
    CopyMembers(clone, context);
    // CopyMembers is inherited and does not know these two fields, so they are copied here; a
    // field added to this class needs a line here too.
    clone->m_fEmitterRadius = m_fEmitterRadius;
    clone->m_fEmitterHeight = m_fEmitterHeight;
    return clone;
}

void NiPSysCylinderEmitter::ReadFromStream(NiStream& stream)
{
    NiPSysVolumeEmitter::ReadFromStream(stream);
    // Radius comes before height, after the base class's data; WriteToStream must keep the same
    // order.
    stream.Read(m_fEmitterRadius);
    stream.Read(m_fEmitterHeight);
}

void NiPSysCylinderEmitter::WriteToStream(NiStream& stream)
{
    NiPSysVolumeEmitter::WriteToStream(stream);
    stream.Write(m_fEmitterRadius);
    stream.Write(m_fEmitterHeight);
}

bool NiPSysCylinderEmitter::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysVolumeEmitter::IsEqualTo(other))
    {
        return false;
    }
    const auto* emitter = static_cast<const NiPSysCylinderEmitter*>(other);
    // Exact comparison with no tolerance, so sizes that differ only by rounding count as
    // different.
    return m_fEmitterRadius == emitter->m_fEmitterRadius && m_fEmitterHeight == emitter->m_fEmitterHeight;
}

void NiPSysCylinderEmitter::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysVolumeEmitter::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysCylinderEmitter"));
    strings.push_back(MakeFloatViewerString("Radius", m_fEmitterRadius));
    strings.push_back(MakeFloatViewerString("Height", m_fEmitterHeight));
}
