/*
 * Places a new particle by handing the concrete shape a transform from the emitter object's space
 * to the system's; the shape picks a point and can use CarryThrough to bring point and velocity
 * across. The emitter object is an uncounted pointer into the scene graph, so loading and cloning
 * settle it in two passes. The first pass takes the link index or copies the original pointer, and
 * the second sets the final object.
 */
#include "engine/particles/NiPSysVolumeEmitter.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/particles/ParticleSpace.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysVolumeEmitter, NiPSysEmitter)

NiPSysVolumeEmitter::NiPSysVolumeEmitter(const char* name, std::uint32_t order, NiAVObject* emitterObject, float speed,
                                         float speedVar, float declination, float declinationVar, float planarAngle,
                                         float planarAngleVar, const NiColorA& initialColor, float initialRadius,
                                         float lifeSpan, float lifeSpanVar)
    : NiPSysEmitter(name, order, speed, speedVar, declination, declinationVar, planarAngle, planarAngleVar,
                    initialColor, initialRadius, lifeSpan, lifeSpanVar),
      m_pkEmitterObj(emitterObject)
{
}

void NiPSysVolumeEmitter::InitialPlacement(NiPoint3& position, NiPSysParticleInfo& info)
{
    // The velocity is passed as a reference into the particle's own record, so the shape turns it
    // in place.
    PlaceInVolume(ObjectToSystemTransform(m_pkTarget, m_pkEmitterObj), position, info.m_kVelocity);
}

void NiPSysVolumeEmitter::CarryThrough(const Transform& transform, const NiPoint3& point, NiPoint3& position,
                                       NiPoint3& velocity)
{
    // The point is scaled, turned and moved, but the velocity is only turned, so a scaled object
    // does not change a particle's speed. With scale 2, no rotation and translation (1, 0, 0),
    // point (1, 0, 0) lands at (3, 0, 0) and the velocity stays as it was.
    position = transform.Apply(point);
    velocity = transform.m_Rotate * velocity;
}

void NiPSysVolumeEmitter::CopyMembers(NiPSysVolumeEmitter* clone, CloneContext& context)
{
    NiPSysEmitter::CopyMembers(clone, context);
    // Provisional: the clone shares the original's object until FinishClone looks for a cloned
    // one.
    clone->m_pkEmitterObj = m_pkEmitterObj;
}

void NiPSysVolumeEmitter::FinishClone(CloneContext& context)
{
    NiPSysEmitter::FinishClone(context);
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        static_cast<NiPSysVolumeEmitter*>(found->second)->m_pkEmitterObj = ClonedOrSame(context, m_pkEmitterObj);
    }
}

void NiPSysVolumeEmitter::ReadFromStream(NiStream& stream)
{
    NiPSysEmitter::ReadFromStream(stream);
    stream.TakeLinkIndex();
}

void NiPSysVolumeEmitter::ResolveLinks(NiStream& stream)
{
    // Links come back in the order they were written, so the base class must take its own first.
    NiPSysEmitter::ResolveLinks(stream);
    m_pkEmitterObj = stream.NextLinkedObjectAs<NiAVObject>();
}

void NiPSysVolumeEmitter::WriteToStream(NiStream& stream)
{
    NiPSysEmitter::WriteToStream(stream);
    stream.WriteLink(m_pkEmitterObj);
}

bool NiPSysVolumeEmitter::IsEqualTo(const NiObject* other) const
{
    // The cast relies on the base comparison having succeeded first. Only the presence of an
    // emitter object is compared, not which object it is.
    return NiPSysEmitter::IsEqualTo(other) &&
           (m_pkEmitterObj == nullptr) == (static_cast<const NiPSysVolumeEmitter*>(other)->m_pkEmitterObj == nullptr);
}

void NiPSysVolumeEmitter::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysEmitter::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysVolumeEmitter"));
    if (m_pkEmitterObj)
    {
        strings.push_back(MakeStringViewerString("Emitter Object", ViewerObjectName(m_pkEmitterObj)));
    }
}
