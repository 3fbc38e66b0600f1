/*
 * Finds where a particle's straight path over a time span meets a rectangle, and changes its
 * velocity there. PrepareCollider must run first: it brings the plane, origin, rotation and half
 * sizes into the system's space, where particle positions live. FindCollision tests against these
 * cached values and records the time and point of a hit, and ResolveCollision then uses the same
 * normal. Setters and loading only mark the plane as unknown, so the work is done once at the next
 * preparation.
 */
#include "engine/particles/NiPSysPlanarCollider.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/NiParticleSystem.h"
#include "engine/particles/ParticleSpace.h"

#include <algorithm>
#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiPSysPlanarCollider, NiPSysCollider)

namespace
{
// Closer to the plane than this is on it.
constexpr float PlaneTolerance = 0.001f;
// Slower than this along the normal counts as resting on the plane.
constexpr float RestingSpeed = 0.001f;
} // namespace

NiObject* NiPSysPlanarCollider::CreateObject()
{
    return new NiPSysPlanarCollider;
}

NiPSysPlanarCollider::NiPSysPlanarCollider() : NiPSysCollider(1.0f, false, false, nullptr) {}

NiPSysPlanarCollider::NiPSysPlanarCollider(float bounce, bool spawnOnCollide, bool dieOnCollide,
                                           NiPSysSpawnModifier* spawnModifier, NiAVObject* colliderObject, float width,
                                           float height, const NiPoint3& xAxis, const NiPoint3& yAxis)
    : NiPSysCollider(bounce, spawnOnCollide, dieOnCollide, spawnModifier), m_pkColliderObj(colliderObject),
      m_fWidth(width), m_fHeight(height), m_kXAxis(xAxis), m_kYAxis(yAxis)
{
}

void NiPSysPlanarCollider::ForgetPlane()
{
    // A zero normal together with a zero constant marks the plane as unknown; PrepareCollider
    // tests for exactly this pair.
    m_kNormal = NiPoint3(0.0f, 0.0f, 0.0f);
    m_fConstant = 0.0f;
}

void NiPSysPlanarCollider::SetColliderObj(NiAVObject* object)
{
    m_pkColliderObj = object;
    ForgetPlane();
}

void NiPSysPlanarCollider::SetWidth(float width)
{
    m_fWidth = width;
    ForgetPlane();
}

void NiPSysPlanarCollider::SetHeight(float height)
{
    m_fHeight = height;
    ForgetPlane();
}

void NiPSysPlanarCollider::SetXAxis(const NiPoint3& axis)
{
    m_kXAxis = axis;
    ForgetPlane();
}

void NiPSysPlanarCollider::SetYAxis(const NiPoint3& axis)
{
    m_kYAxis = axis;
    ForgetPlane();
}

void NiPSysPlanarCollider::PrepareCollider()
{
    const NiParticleSystem* system = GetSystem();
    bool recompute = m_kNormal == NiPoint3(0.0f, 0.0f, 0.0f) && m_fConstant == 0.0f;
    if (!recompute && m_pkColliderObj)
    {
        // The plane is kept in the system's space, so a move of either the object or the system
        // makes it stale. Without an object the rectangle is given in that space already, and the
        // system's motion can't change it.
        recompute = m_pkColliderObj->GetWorldTransform().Differs(m_kLastObjectWorld) ||
                    (system && system->GetWorldTransform().Differs(m_kLastSystemWorld));
    }
    if (recompute)
    {
        m_kOrigin = NiPoint3(0.0f, 0.0f, 0.0f);
        m_kRotation.SetIdentity();
        // The order of the axes decides which side is the front: the default axes (1,0,0) and
        // (0,1,0) give the normal (0,0,1), and swapping them would turn it round.
        m_kNormal = m_kXAxis.Cross(m_kYAxis);
        Point3Unitize(m_kNormal);
        float width = m_fWidth;
        float height = m_fHeight;
        if (m_pkColliderObj)
        {
            const Transform toSystem = ObjectToSystemTransform(system, m_pkColliderObj);
            m_kOrigin = toSystem.m_Translate;
            m_kRotation = toSystem.m_Rotate;
            m_kNormal = toSystem.m_Rotate * m_kNormal;
            Point3Unitize(m_kNormal);
            // The scale goes into the sizes because InsideRectangle only rotates the axes. A width
            // of 4 on an object at scale 0.5 becomes 2.
            width *= toSystem.m_fScale;
            height *= toSystem.m_fScale;
            // Remembered for the comparison at the next preparation; without these copies the
            // plane would look moved each time.
            m_kLastObjectWorld = m_pkColliderObj->GetWorldTransform();
            if (system)
            {
                m_kLastSystemWorld = system->GetWorldTransform();
            }
        }
        // Half sizes are kept squared so that InsideRectangle can compare squared lengths without
        // a root: a width of 4 gives 2 * 2 = 4.
        m_fHalfWidthSqr = (width * 0.5f) * (width * 0.5f);
        m_fHalfHeightSqr = (height * 0.5f) * (height * 0.5f);
        // The product of two points is their dot product. The origin lies on the plane, so its
        // distance along the normal is the constant for the whole plane.
        m_fConstant = m_kNormal * m_kOrigin;
    }
    PrepareNext();
}

bool NiPSysPlanarCollider::InsideRectangle(const NiPoint3& point) const
{
    const NiPoint3 xAxis = m_kRotation * m_kXAxis;
    const NiPoint3 yAxis = m_kRotation * m_kYAxis;
    const NiPoint3 offset = point - m_kOrigin;
    // Each test projects the offset onto an axis and compares the squared length of that
    // projection. With unit axes and a width of 4, an offset of 1.5 gives 2.25 < 4 and is inside,
    // while 2 gives 4 and is outside, so the edge itself doesn't count. The projection grows with
    // the square of the axis length, so the sizes hold as given only for unit axes.
    return ((xAxis * offset) * xAxis).SqrLength() < m_fHalfWidthSqr &&
           ((yAxis * offset) * yAxis).SqrLength() < m_fHalfHeightSqr;
}

NiPSysCollider* NiPSysPlanarCollider::FindCollision(float startTime, float& endTime, NiPSysData* data,
                                                    std::uint16_t index)
{
    const NiPoint3 position = data->GetVertices()[index];
    const NiPoint3 velocity = data->GetParticleInfo()[index].m_kVelocity;
    // Signed distance from the plane: positive on the side the normal points to, negative behind
    // it.
    const float startDistance = m_kNormal * position - m_fConstant;
    bool hit = false;
    if (std::fabs(startDistance) < PlaneTolerance)
    {
        // Resting on the rectangle: held there at the start of the span, and no later collider
        // can be earlier. The band about the plane belongs to its front: a particle in it moving
        // out along the normal (one that has just bounced off) is no hit, since reflecting it
        // again would send it back through the plane.
        const bool leaving = m_kNormal * velocity >= RestingSpeed;
        if (!leaving && InsideRectangle(position))
        {
            endTime = startTime;
            m_fCollisionTime = startTime;
            m_kCollisionPoint = position;
            return this;
        }
    }
    else
    {
        const float span = endTime - startTime;
        const float approach = m_kNormal * (velocity * span);
        float endDistance = startDistance + approach;
        // A path that ends within the tolerance counts as ending on the plane, which makes the
        // product below 0 and gives no hit for this span. A later span starting there is handled
        // by the resting branch above.
        if (std::fabs(endDistance) < PlaneTolerance)
        {
            endDistance = 0.0f;
        }
        // Opposite signs mean the path crossed the plane, from either side. They also guarantee
        // that approach isn't 0 in the division below.
        if (startDistance * endDistance < 0.0f)
        {
            // Time from the start of the span to the crossing. With a start distance of 2, a span
            // of 0.5 and a normal velocity of -8, approach is -4 and along is -2 * 0.5 / -4 =
            // 0.25.
            const float along = -startDistance * span / approach;
            NiPoint3 point = position + along * velocity;
            if (startDistance * (m_kNormal * point - m_fConstant) < 0.0f)
            {
                // Rounding carried the point through the plane: step back by a little more than
                // the float spacing at its size.
                const float size = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)});
                const float nudge = size * (1.0f / 2097152.0f);
                // The step goes towards the side the particle came from: against the normal when
                // it started behind the plane, along it when it started in front.
                point = startDistance < 0.0f ? point - nudge * m_kNormal : point + nudge * m_kNormal;
            }
            if (InsideRectangle(point))
            {
                // endTime is the caller's variable and is also passed to ContinueChain, so the
                // rest of the chain is given a span that ends at this hit.
                endTime = startTime + along;
                m_fCollisionTime = startTime + along;
                m_kCollisionPoint = point;
                hit = true;
            }
        }
    }
    return ContinueChain(hit, startTime, endTime, data, index);
}

void NiPSysPlanarCollider::ResolveCollision(float time, NiPSysData* data, std::uint16_t index)
{
    NiPoint3& velocity = data->GetParticleInfo()[index].m_kVelocity;
    const float normalSpeed = m_kNormal * velocity;
    if (time == m_fCollisionTime && normalSpeed < RestingSpeed)
    {
        // Resting: the motion into the plane goes, the motion along it stays.
        velocity = velocity - normalSpeed * m_kNormal;
    }
    else
    {
        // Mirrors the velocity about the plane, then scales all of it, including the part along
        // the plane. With the normal (0,0,1), a velocity of (3,0,-4) and a bounce of 0.5, the
        // mirrored (3,0,4) becomes (1.5,0,2).
        velocity = (velocity - (2.0f * normalSpeed) * m_kNormal) * m_fBounce;
    }
    // Called last, so the base works with the velocity as it is after the collision.
    NiPSysCollider::ResolveCollision(time, data, index);
}

void NiPSysPlanarCollider::CopyMembers(NiPSysPlanarCollider* clone, CloneContext& context)
{
    NiPSysCollider::CopyMembers(clone, context);
    // For now the clone shares the original's object; FinishClone replaces the pointer. The
    // computed plane isn't copied, so the clone works out its own at its first preparation.
    clone->m_pkColliderObj = m_pkColliderObj;
    clone->m_fWidth = m_fWidth;
    clone->m_fHeight = m_fHeight;
    clone->m_kXAxis = m_kXAxis;
    clone->m_kYAxis = m_kYAxis;
}

NiObject* NiPSysPlanarCollider::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysPlanarCollider;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysPlanarCollider::FinishClone(CloneContext& context)
{
    NiPSysCollider::FinishClone(context);
    auto found = context.m_kCloneMap.find(this);
    if (found != context.m_kCloneMap.end())
    {
        static_cast<NiPSysPlanarCollider*>(found->second)->m_pkColliderObj = ClonedOrSame(context, m_pkColliderObj);
    }
}

void NiPSysPlanarCollider::ReadFromStream(NiStream& stream)
{
    NiPSysCollider::ReadFromStream(stream);
    // Only the index is taken here, in the place where WriteToStream puts the link; ResolveLinks
    // turns it into the pointer.
    stream.TakeLinkIndex();
    stream.Read(m_fWidth);
    stream.Read(m_fHeight);
    m_kXAxis.ReadFromStream(stream);
    m_kYAxis.ReadFromStream(stream);
    // The stream holds no plane, and one computed from the earlier shape must not survive the
    // load.
    ForgetPlane();
}

void NiPSysPlanarCollider::ResolveLinks(NiStream& stream)
{
    NiPSysCollider::ResolveLinks(stream);
    m_pkColliderObj = stream.NextLinkedObjectAs<NiAVObject>();
}

void NiPSysPlanarCollider::WriteToStream(NiStream& stream)
{
    NiPSysCollider::WriteToStream(stream);
    stream.WriteLink(m_pkColliderObj);
    stream.Write(m_fWidth);
    stream.Write(m_fHeight);
    m_kXAxis.WriteToStream(stream);
    m_kYAxis.WriteToStream(stream);
}

bool NiPSysPlanarCollider::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysCollider::IsEqualTo(other))
    {
        return false;
    }
    const auto* collider = static_cast<const NiPSysPlanarCollider*>(other);
    // Objects are compared by content, not by address. The computed plane is left out, so a
    // prepared collider can equal one that has not been prepared yet.
    if ((m_pkColliderObj == nullptr) != (collider->m_pkColliderObj == nullptr) ||
        (m_pkColliderObj && !m_pkColliderObj->IsEqualTo(collider->m_pkColliderObj)))
    {
        return false;
    }
    return m_fWidth == collider->m_fWidth && m_fHeight == collider->m_fHeight && m_kXAxis == collider->m_kXAxis &&
           m_kYAxis == collider->m_kYAxis;
}

void NiPSysPlanarCollider::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysCollider::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysPlanarCollider"));
    strings.push_back(MakeStringViewerString("Collider Object", ViewerObjectName(m_pkColliderObj)));
    strings.push_back(MakeFloatViewerString("Width", m_fWidth));
    strings.push_back(MakeFloatViewerString("Height", m_fHeight));
    strings.push_back(MakePoint3ViewerString(m_kXAxis, "X-Axis"));
    strings.push_back(MakePoint3ViewerString(m_kYAxis, "Y-Axis"));
}
