#include "VolumeTestSupport.h"

#include "EngineTestSupport.h"
#include "engine/collision/CollisionLibrary.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/NiStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

void VolumeTest::SetUp()
{
    InitCollisionLibrary();
    RegisterCreateFunction("VolumeHolder", &VolumeHolder::Create);
}

void VolumeTest::TearDown()
{
    UnregisterCreateFunction("VolumeHolder");
    ShutdownCollisionLibrary();
}

NI_IMPLEMENT_TYPE_RECORD(VolumeHolder, NiObject)

void VolumeHolder::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    m_pkVolume.reset(NiBoundingVolume::CreateFromStream(stream));
    stream.Read(m_uiMarkerRead);
}

void VolumeHolder::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    if (m_pkVolume)
    {
        m_pkVolume->WriteToStream(stream);
    }
    else
    {
        stream.WriteBytes(m_kRawRecord.data(), static_cast<std::uint32_t>(m_kRawRecord.size()));
    }
    stream.Write(Marker);
}

NiPointer<VolumeHolder> RoundTrip(VolumeHolder& holder)
{
    const std::vector<std::uint8_t> bytes = SaveToBytes({&holder});
    NiStream stream;
    if (!stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
    {
        return nullptr;
    }
    return NiDynamicCast<VolumeHolder>(stream.GetObjectAt(0));
}

RecordBytes& RecordBytes::I32(std::int32_t v)
{
    std::uint8_t b[4];
    std::memcpy(b, &v, 4);
    m_kBytes.insert(m_kBytes.end(), b, b + 4);
    return *this;
}

RecordBytes& RecordBytes::F32(float v)
{
    std::uint8_t b[4];
    std::memcpy(b, &v, 4);
    m_kBytes.insert(m_kBytes.end(), b, b + 4);
    return *this;
}

D3 ToD3(const NiPoint3& p)
{
    return {p.x, p.y, p.z};
}
D3 operator+(const D3& a, const D3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator-(const D3& a, const D3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 operator*(double s, const D3& a)
{
    return {s * a.x, s * a.y, s * a.z};
}
double Dot(const D3& a, const D3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 Cross(const D3& a, const D3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const D3& a)
{
    return std::sqrt(Dot(a, a));
}

double DistancePointSegment(const D3& p, const D3& origin, const D3& direction)
{
    const double length2 = Dot(direction, direction);
    double r = length2 > 0.0 ? Dot(p - origin, direction) / length2 : 0.0;
    r = std::clamp(r, 0.0, 1.0);
    return Length(p - (origin + r * direction));
}

double DistancePointTriangle(const D3& p, const D3& v0, const D3& v1, const D3& v2)
{
    const D3 n = Cross(v1 - v0, v2 - v0);
    const double n2 = Dot(n, n);
    double best = std::min({DistancePointSegment(p, v0, v1 - v0), DistancePointSegment(p, v1, v2 - v1),
                            DistancePointSegment(p, v2, v0 - v2)});
    if (n2 > 0.0)
    {
        const double height = Dot(p - v0, n) / n2;
        const D3 foot = p - height * n;
        // Inside when the foot lies on the inner side of all three edges.
        const bool inside = Dot(Cross(v1 - v0, foot - v0), n) >= 0.0 && Dot(Cross(v2 - v1, foot - v1), n) >= 0.0 &&
                            Dot(Cross(v0 - v2, foot - v2), n) >= 0.0;
        if (inside)
        {
            best = std::min(best, std::fabs(height) * std::sqrt(n2));
        }
    }
    return best;
}

double DistancePointBox(const D3& p, const D3& center, const D3 axes[3], const double extents[3])
{
    const D3 d = p - center;
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        const double coordinate = Dot(d, axes[i]);
        const double outside = std::fabs(coordinate) - extents[i];
        if (outside > 0.0)
        {
            sum += outside * outside;
        }
    }
    return std::sqrt(sum);
}

double MinimizeConvex(const std::function<double(double)>& f)
{
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double low = 0.0;
    double high = 1.0;
    double x1 = high - ratio * (high - low);
    double x2 = low + ratio * (high - low);
    double f1 = f(x1);
    double f2 = f(x2);
    for (int i = 0; i < 60; ++i)
    {
        if (f1 <= f2)
        {
            high = x2;
            x2 = x1;
            f2 = f1;
            x1 = high - ratio * (high - low);
            f1 = f(x1);
        }
        else
        {
            low = x1;
            x1 = x2;
            f1 = f2;
            x2 = low + ratio * (high - low);
            f2 = f(x2);
        }
    }
    return std::min({f1, f2, f(0.0), f(1.0)});
}

namespace volume_reference
{
struct ReferenceShape
{
    // A point, a segment, a box (as a core point with a box distance), or a triangle, all
    // inflated by a radius.
    enum Kind
    {
        POINT,
        SEGMENT,
        BOX,
        TRIANGLE
    } m_eKind = POINT;
    D3 m_kOrigin;
    D3 m_kDirection;
    D3 m_akAxes[3];
    double m_adExtents[3] = {};
    D3 m_akVertices[3];
    double m_dRadius = 0.0;
    D3 m_kVelocity;

    D3 PointAt(double r, double t) const { return m_kOrigin + r * m_kDirection + t * m_kVelocity; }
};

ReferenceShape ShapeOf(const NiBoundingVolume& volume, const NiPoint3& velocity)
{
    ReferenceShape shape;
    shape.m_kVelocity = ToD3(velocity);
    switch (volume.GetType())
    {
    case NiBoundingVolume::SPHERE_BV: {
        const auto& sphere = static_cast<const NiSphereBV&>(volume);
        shape.m_eKind = ReferenceShape::POINT;
        shape.m_kOrigin = ToD3(sphere.GetCenter());
        shape.m_dRadius = sphere.GetRadius();
        break;
    }
    case NiBoundingVolume::CAPSULE_BV: {
        const auto& capsule = static_cast<const NiCapsuleBV&>(volume);
        shape.m_eKind = ReferenceShape::SEGMENT;
        // Built from centre, axis and extent, not from the capsule's own segment.
        const D3 axis = ToD3(capsule.GetAxis());
        const double half = static_cast<double>(capsule.GetExtent()) - capsule.GetRadius();
        shape.m_kOrigin = ToD3(capsule.GetCenter()) - half * axis;
        shape.m_kDirection = (2.0 * half) * axis;
        shape.m_dRadius = capsule.GetRadius();
        break;
    }
    case NiBoundingVolume::BOX_BV: {
        const OrientedBox& box = static_cast<const NiBoxBV&>(volume).GetBox();
        shape.m_eKind = ReferenceShape::BOX;
        shape.m_kOrigin = ToD3(box.m_kCenter);
        for (int i = 0; i < 3; ++i)
        {
            shape.m_akAxes[i] = ToD3(box.m_akAxis[i]);
            shape.m_adExtents[i] = box.m_afExtent[i];
        }
        break;
    }
    default:
        ADD_FAILURE() << "the reference has no shape of kind " << volume.GetType();
    }
    return shape;
}

// Distance from a point to the core of a shape (before the radius) at time t.
double CoreDistance(const ReferenceShape& shape, const D3& p, double t)
{
    switch (shape.m_eKind)
    {
    case ReferenceShape::POINT:
        return Length(p - shape.PointAt(0.0, t));
    case ReferenceShape::SEGMENT:
        return DistancePointSegment(p, shape.PointAt(0.0, t), shape.m_kDirection);
    case ReferenceShape::BOX:
        return DistancePointBox(p, shape.PointAt(0.0, t), shape.m_akAxes, shape.m_adExtents);
    case ReferenceShape::TRIANGLE: {
        const D3 move = t * shape.m_kVelocity;
        return DistancePointTriangle(p, shape.m_akVertices[0] + move, shape.m_akVertices[1] + move,
                                     shape.m_akVertices[2] + move);
    }
    }
    return 0.0;
}

double ShapeGap(const ReferenceShape& a, const ReferenceShape& b, double t)
{
    double core = 0.0;
    if (a.m_eKind == ReferenceShape::POINT)
    {
        core = CoreDistance(b, a.PointAt(0.0, t), t);
    }
    else if (b.m_eKind == ReferenceShape::POINT)
    {
        core = CoreDistance(a, b.PointAt(0.0, t), t);
    }
    else if (a.m_eKind == ReferenceShape::SEGMENT)
    {
        core = MinimizeConvex([&](double r) { return CoreDistance(b, a.PointAt(r, t), t); });
    }
    else if (b.m_eKind == ReferenceShape::SEGMENT)
    {
        core = MinimizeConvex([&](double r) { return CoreDistance(a, b.PointAt(r, t), t); });
    }
    else
    {
        ADD_FAILURE() << "the reference measures no such pair";
    }
    return core - a.m_dRadius - b.m_dRadius;
}
} // namespace volume_reference

using namespace volume_reference;

ReferenceGap ReferencePairGap(const NiBoundingVolume& a, const NiPoint3& velocityA, const NiBoundingVolume& b,
                              const NiPoint3& velocityB)
{
    const ReferenceShape shapeA = ShapeOf(a, velocityA);
    const ReferenceShape shapeB = ShapeOf(b, velocityB);
    return [shapeA, shapeB](double t) { return ShapeGap(shapeA, shapeB, t); };
}

ReferenceGap ReferenceTriangleGap(const NiBoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& v0,
                                  const NiPoint3& v1, const NiPoint3& v2, const NiPoint3& triangleVelocity)
{
    const ReferenceShape shape = ShapeOf(volume, velocity);
    ReferenceShape triangle;
    triangle.m_eKind = ReferenceShape::TRIANGLE;
    triangle.m_akVertices[0] = ToD3(v0);
    triangle.m_akVertices[1] = ToD3(v1);
    triangle.m_akVertices[2] = ToD3(v2);
    triangle.m_kVelocity = ToD3(triangleVelocity);
    return [shape, triangle](double t) { return ShapeGap(shape, triangle, t); };
}

ReferenceContact FirstReferenceContact(const ReferenceGap& gap, double timeSpan)
{
    ReferenceContact contact;
    contact.m_dMinimumGap = std::numeric_limits<double>::max();
    constexpr int Steps = 2000;
    double previous = 0.0;
    for (int i = 0; i <= Steps; ++i)
    {
        const double t = timeSpan * i / Steps;
        const double value = gap(t);
        contact.m_dMinimumGap = std::min(contact.m_dMinimumGap, value);
        if (value <= 0.0 && !contact.m_bContact)
        {
            contact.m_bContact = true;
            double low = i == 0 ? 0.0 : previous;
            double high = t;
            for (int k = 0; i > 0 && k < 50; ++k)
            {
                const double mid = 0.5 * (low + high);
                (gap(mid) <= 0.0 ? high : low) = mid;
            }
            contact.m_dTime = high;
        }
        previous = t;
    }
    return contact;
}

double ReferenceSurfaceGap(const NiBoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& point, double t)
{
    const ReferenceShape shape = ShapeOf(volume, velocity);
    return CoreDistance(shape, ToD3(point), t) - shape.m_dRadius;
}

double ReferenceTriangleDistance(const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2,
                                 const NiPoint3& triangleVelocity, const NiPoint3& point, double t)
{
    const D3 move = t * ToD3(triangleVelocity);
    return DistancePointTriangle(ToD3(point), ToD3(v0) + move, ToD3(v1) + move, ToD3(v2) + move);
}
