/*
 * Turns three random draws into a point of a box and leaves the rest of the emission to its base
 * classes. The three sizes are the state this class adds. Streaming, comparison and the viewer
 * listing let the base do its part first and then handle width, height and depth in that order.
 */
#include "engine/particles/NiPSysBoxEmitter.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/UnitRandom.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysBoxEmitter, NiPSysVolumeEmitter)

NiObject* NiPSysBoxEmitter::CreateObject()
{
    return new NiPSysBoxEmitter;
}

NiPSysBoxEmitter::NiPSysBoxEmitter(const char* name, std::uint32_t order, NiAVObject* emitterObject, float speed,
                                   float speedVar, float declination, float declinationVar, float planarAngle,
                                   float planarAngleVar, const NiColorA& initialColor, float initialRadius,
                                   float lifeSpan, float lifeSpanVar, float width, float height, float depth)
    : NiPSysVolumeEmitter(name, order, emitterObject, speed, speedVar, declination, declinationVar, planarAngle,
                          planarAngleVar, initialColor, initialRadius, lifeSpan, lifeSpanVar),
      m_fEmitterWidth(width), m_fEmitterHeight(height), m_fEmitterDepth(depth)
{
}

// The point is built in the box's own space, and CarryThrough then applies the transform to it for
// the particle's position and velocity.
void NiPSysBoxEmitter::PlaceInVolume(const Transform& transform, NiPoint3& position, NiPoint3& velocity)
{
    // Subtracting 0.5 from a draw centres the box: 0.75 on a width of 10 gives 2.5, and 0.5 gives
    // the middle. A size of 0 flattens its axis, so three zeros put each particle at the centre.
    const float u1 = UnitRandom();
    const float u2 = UnitRandom();
    const float u3 = UnitRandom();
    // The first draw sets the depth, the third the width.
    const NiPoint3 point{(u3 - 0.5f) * m_fEmitterWidth, (u2 - 0.5f) * m_fEmitterHeight, (u1 - 0.5f) * m_fEmitterDepth};
    CarryThrough(transform, point, position, velocity);
}

NiObject* NiPSysBoxEmitter::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysBoxEmitter;
    // The inherited CopyMembers does not know the sizes, so they are copied by hand below. A new
    // member has to be added here, in both stream methods and in IsEqualTo.
    CopyMembers(clone, context);
    clone->m_fEmitterWidth = m_fEmitterWidth;
    clone->m_fEmitterHeight = m_fEmitterHeight;
    clone->m_fEmitterDepth = m_fEmitterDepth;
    return clone;
}

void NiPSysBoxEmitter::ReadFromStream(NiStream& stream)
{
    // Must read in the order WriteToStream writes, base data first, or the sizes take up each
    // other's values.
    NiPSysVolumeEmitter::ReadFromStream(stream);
    stream.Read(m_fEmitterWidth);
    stream.Read(m_fEmitterHeight);
    stream.Read(m_fEmitterDepth);
}

void NiPSysBoxEmitter::WriteToStream(NiStream& stream)
{
    NiPSysVolumeEmitter::WriteToStream(stream);
    stream.Write(m_fEmitterWidth);
    stream.Write(m_fEmitterHeight);
    stream.Write(m_fEmitterDepth);
}

bool NiPSysBoxEmitter::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysVolumeEmitter::IsEqualTo(other))
    {
        return false;
    }
    // The cast relies on the base comparison having turned away objects of another type.
    const auto* emitter = static_cast<const NiPSysBoxEmitter*>(other);
    // Floats are compared exactly, so sizes that differ by rounding alone count as different.
    return m_fEmitterWidth == emitter->m_fEmitterWidth && m_fEmitterHeight == emitter->m_fEmitterHeight &&
           m_fEmitterDepth == emitter->m_fEmitterDepth;
}

void NiPSysBoxEmitter::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysVolumeEmitter::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysBoxEmitter"));
    strings.push_back(MakeFloatViewerString("Width", m_fEmitterWidth));
    strings.push_back(MakeFloatViewerString("Height", m_fEmitterHeight));
    strings.push_back(MakeFloatViewerString("Depth", m_fEmitterDepth));
}
