/*
 * Finds where a particle's straight path meets a sphere and reflects its velocity there.
 * PrepareCollider must run first: it brings the centre and radius into the particle system's space
 * and keeps them until a transform or setting changes. FindCollision solves for the crossing time,
 * stores time and point in members and goes on through ContinueChain. ResolveCollision then reads
 * that stored point, so it has to follow the FindCollision of the same particle.
 */
#include "engine/particles/NiPSysSphericalCollider.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/NiParticleSystem.h"
#include "engine/particles/ParticleSpace.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysSphericalCollider, NiPSysCollider)

namespace
{
constexpr std::uint32_t RadiusVersion = NiStream::Version(10, 0, 1, 19);
// Closer to the surface than this (in squared distance) is on it.
constexpr float SurfaceTolerance = 0.001f;
} // namespace

NiObject* NiPSysSphericalCollider::CreateObject()
{
    return new NiPSysSphericalCollider;
}

NiPSysSphericalCollider::NiPSysSphericalCollider() : NiPSysCollider(1.0f, false, false, nullptr) {}

NiPSysSphericalCollider::NiPSysSphericalCollider(float bounce, bool spawnOnCollide, bool dieOnCollide,
                                                 NiPSysSpawnModifier* spawnModifier, NiAVObject* colliderObject,
                                                 float radius)
    : NiPSysCollider(bounce, spawnOnCollide, dieOnCollide, spawnModifier), m_pkColliderObj(colliderObject)
{
    if (radius >= 0.0f)
    {
        m_fRadius = radius;
    }
}

void NiPSysSphericalCollider::PrepareCollider()
{
    const NiParticleSystem* system = GetSystem();
    Transform objectWorld;
    objectWorld.SetIdentity();
    if (m_pkColliderObj)
    {
        objectWorld = m_pkColliderObj->GetWorldTransform();
    }
    Transform systemWorld;
    systemWorld.SetIdentity();
    if (system)
    {
        systemWorld = system->GetWorldTransform();
    }
    // The setters and ReadFromStream clear m_bPrepared, which forces this branch even when neither
    // transform has moved.
    if (!m_bPrepared || objectWorld.Differs(m_kLastObjectWorld) || systemWorld.Differs(m_kLastSystemWorld))
    {
        const Transform toSystem = ObjectToSystemTransform(system, m_pkColliderObj);
        m_kCentre = toSystem.m_Translate;
        // Rotation does not matter to a sphere, so centre and scale suffice: radius 2 under scale
        // 3 becomes 6, squared 36.
        m_fScaledRadius = m_fRadius * toSystem.m_fScale;
        m_fScaledRadiusSqr = m_fScaledRadius * m_fScaledRadius;
        m_kLastObjectWorld = objectWorld;
        m_kLastSystemWorld = systemWorld;
        m_bPrepared = true;
    }
    // Outside the branch, so it runs even when this sphere's stored values still hold.
    PrepareNext();
}

NiPSysCollider* NiPSysSphericalCollider::FindCollision(float startTime, float& endTime, NiPSysData* data,
                                                       std::uint16_t index)
{
    const NiPoint3 position = data->GetVertices()[index];
    const NiPoint3 velocity = data->GetParticleInfo()[index].m_kVelocity;
    const NiPoint3 offset = position - m_kCentre;
    const float height = offset.SqrLength() - m_fScaledRadiusSqr;
    // Within the tolerance a particle counts as neither inside nor outside and gets no hit, so one
    // left on the surface by a bounce is not caught again at once.
    const bool inside = height < -SurfaceTolerance;
    const bool outside = height > SurfaceTolerance;
    const float approach = -(offset * velocity);
    const float speedSqr = velocity.SqrLength();
    bool hit = false;
    // A particle at rest crosses nothing.
    if ((inside || (outside && approach > 0.0f)) && speedSqr > 0.0f)
    {
        // Time from startTime to the point of the path nearest the centre; negative when an inside
        // particle has already passed it.
        float along = approach / speedSqr;
        const float closestSqr = (position + along * velocity - m_kCentre).SqrLength();
        if (inside || closestSqr < m_fScaledRadiusSqr)
        {
            // Half the chord, as time. Radius 3 about the origin, position (5, 0, 0) and velocity
            // (-2, 0, 0) give along 2.5 and chord 1.5, so the entry comes after 1.0, at (3, 0, 0).
            // From inside, the exit lies ahead, hence the plus. The fmax keeps rounding from
            // putting a negative under the root.
            const float chord = std::sqrt(std::fmax(0.0f, (m_fScaledRadiusSqr - closestSqr) / speedSqr));
            along = inside ? along + chord : along - chord;
            if (along < endTime - startTime)
            {
                endTime = startTime + along;
                m_fCollisionTime = startTime + along;
                m_kCollisionPoint = position + along * velocity;
                hit = true;
            }
        }
    }
    return ContinueChain(hit, startTime, endTime, data, index);
}

void NiPSysSphericalCollider::ResolveCollision(float time, NiPSysData* data, std::uint16_t index)
{
    NiPoint3& velocity = data->GetParticleInfo()[index].m_kVelocity;
    // The stored point lies on the surface, so dividing by the radius gives a unit normal. Its
    // sign cancels in the reflection, which lets one formula serve both sides: velocity (-2, 1,
    // 0), normal (1, 0, 0) and bounce 0.5 give (1, 0.5, 0).
    const NiPoint3 normal = (m_kCollisionPoint - m_kCentre) * (1.0f / m_fScaledRadius);
    velocity = (velocity - (2.0f * (velocity * normal)) * normal) * m_fBounce;
    NiPSysCollider::ResolveCollision(time, data, index);
}

void NiPSysSphericalCollider::CopyMembers(NiPSysSphericalCollider* clone, CloneContext& context)
{
    NiPSysCollider::CopyMembers(clone, context);
    // Still the original's object until FinishClone replaces it. m_bPrepared is not copied, so the
    // clone computes its own sphere.
    clone->m_pkColliderObj = m_pkColliderObj;
    clone->m_fRadius = m_fRadius;
}

NiObject* NiPSysSphericalCollider::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysSphericalCollider;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysSphericalCollider::FinishClone(CloneContext& context)
{
    NiPSysCollider::FinishClone(context);
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        static_cast<NiPSysSphericalCollider*>(found->second)->m_pkColliderObj = ClonedOrSame(context, m_pkColliderObj);
    }
}

void NiPSysSphericalCollider::ReadFromStream(NiStream& stream)
{
    NiPSysCollider::ReadFromStream(stream);
    // The link is taken here and becomes a pointer in ResolveLinks; it sits before the radius, as
    // in WriteToStream.
    stream.TakeLinkIndex();
    if (stream.GetFileVersion() >= RadiusVersion)
    {
        stream.Read(m_fRadius);
    }
    m_bPrepared = false;
}

void NiPSysSphericalCollider::ResolveLinks(NiStream& stream)
{
    NiPSysCollider::ResolveLinks(stream);
    m_pkColliderObj = stream.NextLinkedObjectAs<NiAVObject>();
}

void NiPSysSphericalCollider::WriteToStream(NiStream& stream)
{
    NiPSysCollider::WriteToStream(stream);
    stream.WriteLink(m_pkColliderObj);
    stream.Write(m_fRadius);
}

bool NiPSysSphericalCollider::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysCollider::IsEqualTo(other))
    {
        return false;
    }
    const auto* collider = static_cast<const NiPSysSphericalCollider*>(other);
    // Objects compare by content, and two colliders without an object match.
    if ((m_pkColliderObj == nullptr) != (collider->m_pkColliderObj == nullptr) ||
        (m_pkColliderObj && !m_pkColliderObj->IsEqualTo(collider->m_pkColliderObj)))
    {
        return false;
    }
    return m_fRadius == collider->m_fRadius;
}

void NiPSysSphericalCollider::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysCollider::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysSphericalCollider"));
    strings.push_back(MakeStringViewerString("Collider Object", ViewerObjectName(m_pkColliderObj)));
    strings.push_back(MakeFloatViewerString("Radius", m_fRadius));
}
