/*
 * Implements the capsule volume, which holds a centre, axis, extent and radius together with the
 * core segment computed from them. The four values are what is stored and transformed; the segment
 * is what equality looks at. Whatever changes the values, whether Set or a stream read, ends in
 * DeriveSegment, so the two descriptions stay in step.
 */
#include "engine/collision/NiCapsuleBV.h"

#include "engine/collision/CollisionLog.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/math/Transform.h"

#include <cmath>

NiCapsuleBV::NiCapsuleBV()
{
    DeriveSegment();
}

NiCapsuleBV::NiCapsuleBV(const NiPoint3& center, const NiPoint3& axis, float extent, float radius)
{
    Set(center, axis, extent, radius);
}

void NiCapsuleBV::Set(const NiPoint3& center, const NiPoint3& axis, float extent, float radius)
{
    m_kCenter = center;
    m_kAxis = axis;
    m_fExtent = extent;
    m_fRadius = radius;
    DeriveSegment();
}

void NiCapsuleBV::DeriveSegment()
{
    // The extent includes the round cap, so the radius comes off to reach the segment's end.
    // Centre (0, 0, 0), axis (1, 0, 0), extent 3 and radius 1 give half 2, origin (-2, 0, 0) and
    // direction (4, 0, 0). The direction spans the full segment and is not a unit vector.
    const float half = m_fExtent - m_fRadius;
    m_kSegment.m_kOrigin = m_kCenter - half * m_kAxis;
    m_kSegment.m_kDirection = (2.0f * half) * m_kAxis;
}

NiBoundingVolume* NiCapsuleBV::Create(NiStream& stream)
{
    auto* capsule = new NiCapsuleBV;
    capsule->ReadFromStream(stream);
    const NiPoint3& c = capsule->m_kCenter;
    const NiPoint3& a = capsule->m_kAxis;
    // The eight numbers read from the record; the segment is left out because it is computed from
    // them.
    const float values[8] = {c.x, c.y, c.z, a.x, a.y, a.z, capsule->m_fExtent, capsule->m_fRadius};
    for (float value : values)
    {
        if (!std::isfinite(value))
        {
            LogCollisionProblem("a capsule volume has a field that is not a finite number");
            delete capsule;
            return nullptr;
        }
    }
    return capsule;
}

void NiCapsuleBV::ReadFromStream(NiStream& stream)
{
    m_kCenter.ReadFromStream(stream);
    m_kAxis.ReadFromStream(stream);
    stream.Read(m_fExtent);
    stream.Read(m_fRadius);
    // Must follow all four reads, since the segment depends on each of them.
    DeriveSegment();
}

void NiCapsuleBV::WriteToStream(NiStream& stream) const
{
    // The segment is not written, as reading derives it again. Field order must match
    // ReadFromStream.
    NiBoundingVolume::WriteToStream(stream);
    m_kCenter.WriteToStream(stream);
    m_kAxis.WriteToStream(stream);
    stream.Write(m_fExtent);
    stream.Write(m_fRadius);
}

void NiCapsuleBV::UpdateFromModel(const NiBoundingVolume& model, const Transform& transform)
{
    const auto& source = static_cast<const NiCapsuleBV&>(model);
    // Extent and radius scale together, so the segment scales too: extent 3 and radius 1 under
    // scale 2 become 6 and 2, and half the segment grows from 2 to 4. The axis is only rotated.
    Set(transform.Apply(source.m_kCenter), transform.m_Rotate * source.m_kAxis, transform.m_fScale * source.m_fExtent,
        transform.m_fScale * source.m_fRadius);
}

NiBoundingVolume* NiCapsuleBV::CreateEmpty() const
{
    return new NiCapsuleBV;
}

NiBoundingVolume* NiCapsuleBV::Clone() const
{
    return new NiCapsuleBV(m_kCenter, m_kAxis, m_fExtent, m_fRadius);
}

void NiCapsuleBV::CopyFrom(const NiBoundingVolume& other)
{
    const auto& source = static_cast<const NiCapsuleBV&>(other);
    Set(source.m_kCenter, source.m_kAxis, source.m_fExtent, source.m_fRadius);
}

bool NiCapsuleBV::IsEqual(const NiBoundingVolume& other) const
{
    if (other.GetType() != CAPSULE_BV)
    {
        return false;
    }
    const auto& capsule = static_cast<const NiCapsuleBV&>(other);
    // Different fields can describe one shape: axis (2, 0, 0) with extent 2 and axis (1, 0, 0)
    // with extent 3, both with radius 1 and the same centre, yield the same segment.
    return CapsuleShapeEquals(GeomCapsule{m_kSegment, m_fRadius}, GeomCapsule{capsule.m_kSegment, capsule.m_fRadius});
}

void NiCapsuleBV::AddViewerStrings(const char* prefix, NiViewerStringsArray& strings) const
{
    strings.push_back(FormatViewerText("%s = CAPSULE_BV", prefix));
}
