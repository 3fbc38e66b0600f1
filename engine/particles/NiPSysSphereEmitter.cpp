/*
 * Picks a random point in a ball and leaves the rest of a particle's birth to the volume emitter
 * base. PlaceInVolume makes the point in the emitter's own space, and CarryThrough takes it on
 * with the transform. The radius is the single value this class adds, so cloning, streaming and
 * comparison handle the base part first and then that one number.
 */
#include "engine/particles/NiPSysSphereEmitter.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/UnitRandom.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysSphereEmitter, NiPSysVolumeEmitter)

NiObject* NiPSysSphereEmitter::CreateObject()
{
    return new NiPSysSphereEmitter;
}

NiPSysSphereEmitter::NiPSysSphereEmitter(const char* name, std::uint32_t order, NiAVObject* emitterObject, float speed,
                                         float speedVar, float declination, float declinationVar, float planarAngle,
                                         float planarAngleVar, const NiColorA& initialColor, float initialRadius,
                                         float lifeSpan, float lifeSpanVar, float radius)
    : NiPSysVolumeEmitter(name, order, emitterObject, speed, speedVar, declination, declinationVar, planarAngle,
                          planarAngleVar, initialColor, initialRadius, lifeSpan, lifeSpanVar),
      m_fEmitterRadius(radius)
{
}

void NiPSysSphereEmitter::PlaceInVolume(const Transform& transform, NiPoint3& position, NiPoint3& velocity)
{
    const float radius = m_fEmitterRadius * UnitRandom();
    const float around = EngineMathConstants::TwoPi * UnitRandom();
    // Both angles turn a full circle and the radius is linear in its draw, so points gather
    // towards the centre and the poles: the look the effects were made with.
    const float down = EngineMathConstants::TwoPi * UnitRandom();
    // Spherical coordinates about the local Z axis: radius 2, around 0 and down a quarter turn
    // give (2, 0, 0). Past a half turn the sine goes negative and the point lands on the opposite
    // side, still within the radius.
    const NiPoint3 point{radius * std::sin(down) * std::cos(around), radius * std::sin(down) * std::sin(around),
                         radius * std::cos(down)};
    CarryThrough(transform, point, position, velocity);
}

NiObject* NiPSysSphereEmitter::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysSphereEmitter;
    CopyMembers(clone, context);
    // CopyMembers is the inherited one and does not know the radius, so it is copied here; a
    // derived class with its own CloneInstance would have to do the same.
    clone->m_fEmitterRadius = m_fEmitterRadius;
    return clone;
}

void NiPSysSphereEmitter::ReadFromStream(NiStream& stream)
{
    NiPSysVolumeEmitter::ReadFromStream(stream);
    stream.Read(m_fEmitterRadius);
}

void NiPSysSphereEmitter::WriteToStream(NiStream& stream)
{
    NiPSysVolumeEmitter::WriteToStream(stream);
    // The radius follows the base data, as ReadFromStream expects.
    stream.Write(m_fEmitterRadius);
}

bool NiPSysSphereEmitter::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysVolumeEmitter::IsEqualTo(other))
    {
        return false;
    }
    const auto* emitter = static_cast<const NiPSysSphereEmitter*>(other);
    return m_fEmitterRadius == emitter->m_fEmitterRadius;
}

void NiPSysSphereEmitter::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysVolumeEmitter::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysSphereEmitter"));
    strings.push_back(MakeFloatViewerString("Radius", m_fEmitterRadius));
}
