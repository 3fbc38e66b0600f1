/*
 * Checks the collision library's test and find calls against distances worked out separately in
 * double precision. ShapeOf turns each volume into a core (point, segment or box) with a radius
 * and a velocity, and ShapeGap measures the space between two such shapes at a time t.
 * FirstReferenceContact samples that gap over the time span, and the Compare functions hold its
 * result against what NiBoundingVolume reports. Near misses and brief contacts are left undecided,
 * because the searches under test work by sampling. The rest supports this: seeded random volumes,
 * library start and stop for each test, and a holder that sends one volume record through a
 * stream.
 */
#include "VolumeTestSupport.h"

#include "EngineTestSupport.h"
#include "engine/collision/CollisionLibrary.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/math/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// The creator is registered once the library is up, and TearDown undoes the two steps in reverse
// order.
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
    // The unique_ptr takes ownership of the new volume and drops the one held before. The read
    // order must mirror WriteToStream: base object, volume record, marker.
    m_pkVolume.reset(NiBoundingVolume::CreateFromStream(stream));
    // If the volume's reader stops one word early, this picks up that leftover word instead of
    // Marker, and the test can see the difference.
    stream.Read(m_uiMarkerRead);
}

void VolumeHolder::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    // A real volume takes precedence; the raw bytes go out only when the pointer is null, which
    // lets a test feed a hand-made record to the reader. With both empty, the marker directly
    // follows the base object's data.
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

// The result is also null when the first loaded object is not a VolumeHolder, since the dynamic
// cast then fails.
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

// Copies the value's own bytes, so the record takes the byte order of the machine running the
// test: on a little-endian one, 1 becomes 01 00 00 00. Returning the record itself allows chained
// calls.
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
    // A segment of zero length would divide by zero; r = 0 measures to its origin instead.
    double r = length2 > 0.0 ? Dot(p - origin, direction) / length2 : 0.0;
    // Clamping makes the nearest end count when the projection falls outside the segment. With
    // origin 0, direction (2,0,0) and p = (3,4,0), r is 6 / 4 = 1.5, becomes 1, and the distance
    // is taken to (2,0,0).
    r = std::clamp(r, 0.0, 1.0);
    return Length(p - (origin + r * direction));
}

// Starts from the nearest of the three edges and lets the distance to the plane win only when the
// foot of the perpendicular falls inside. A triangle without area has a zero normal and keeps the
// edge result.
double DistancePointTriangle(const D3& p, const D3& v0, const D3& v1, const D3& v2)
{
    const D3 n = Cross(v1 - v0, v2 - v0);
    const double n2 = Dot(n, n);
    double best = std::min({DistancePointSegment(p, v0, v1 - v0), DistancePointSegment(p, v1, v2 - v1),
                            DistancePointSegment(p, v2, v0 - v2)});
    if (n2 > 0.0)
    {
        // The normal is not of unit length, so height counts in multiples of n. For (0,0,0),
        // (2,0,0), (0,2,0) the normal is (0,0,4); p = (0.5,0.5,3) gives 12 / 16 = 0.75, the foot
        // lands at z = 0, and multiplying by the square root of n2 restores the distance 3.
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

// Projects the point on each axis and sums the squares of what sticks out past the half-extent.
// The axes must be unit and perpendicular for this to be a distance. With extents of 1 and
// coordinates (3, 0.5, -3) the excesses are 2, none and 2, so the result is the root of 8; a point
// inside gives 0.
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

// Each step keeps one of the two inner points and its value, so it costs a single new evaluation.
// Sixty steps shrink the interval to about 3e-13 of its length. The function must be convex, or a
// local minimum may be returned.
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
            // The old x1 already sits where the narrowed interval needs its x2, because the ratio
            // squared equals one minus the ratio. The moves must come before x1 is recomputed, or
            // the kept point is lost.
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
    // The inner points never land on the ends of the interval, so both ends are evaluated to get a
    // minimum there exactly.
    return std::min({f1, f2, f(0.0), f(1.0)});
}

namespace volume_reference
{
// The kind decides which fields count: origin for a point, origin and direction for a segment,
// origin, axes and extents for a box, vertices for a triangle. Radius and velocity apply to each
// kind, and the unused fields stay zero.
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

    // r runs from 0 to 1 along a segment; for a point or a box the direction is zero and r has no
    // effect.
    D3 PointAt(double r, double t) const { return m_kOrigin + r * m_kDirection + t * m_kVelocity; }
};

ReferenceShape ShapeOf(const NiBoundingVolume& volume, const NiPoint3& velocity)
{
    ReferenceShape shape;
    shape.m_kVelocity = ToD3(velocity);
    switch (volume.GetType())
    {
    case NiBoundingVolume::SPHERE_BV:
    {
        const auto& sphere = static_cast<const NiSphereBV&>(volume);
        shape.m_eKind = ReferenceShape::POINT;
        shape.m_kOrigin = ToD3(sphere.GetCenter());
        shape.m_dRadius = sphere.GetRadius();
        break;
    }
    case NiBoundingVolume::CAPSULE_BV:
    {
        const auto& capsule = static_cast<const NiCapsuleBV&>(volume);
        shape.m_eKind = ReferenceShape::SEGMENT;
        // Built from centre, axis and extent, not from the capsule's own segment.
        const D3 axis = ToD3(capsule.GetAxis());
        // The capsule's extent reaches from the centre to the tip of the cap, so the radius comes
        // off to get half the core. Extent 2 and radius 0.5 give half = 1.5 and a segment 3 long.
        const double half = static_cast<double>(capsule.GetExtent()) - capsule.GetRadius();
        shape.m_kOrigin = ToD3(capsule.GetCenter()) - half * axis;
        shape.m_kDirection = (2.0 * half) * axis;
        shape.m_dRadius = capsule.GetRadius();
        break;
    }
    case NiBoundingVolume::BOX_BV:
    {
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
        // The test is marked as failed but goes on, with a point of radius 0 at the origin
        // standing in for the volume.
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
    case ReferenceShape::TRIANGLE:
    {
        const D3 move = t * shape.m_kVelocity;
        return DistancePointTriangle(p, shape.m_akVertices[0] + move, shape.m_akVertices[1] + move,
                                     shape.m_akVertices[2] + move);
    }
    }
    return 0.0;
}

// Reduces each pair to a point against a core, then takes off both radii. Spheres of radius 1 and
// 0.5 with centres 2 apart give 0.5. Once the cores meet the value stops at minus the sum of the
// radii, so it does not measure how deep the overlap is.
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
        // The cores are convex, so the distance to one of them is convex along a straight segment,
        // which is what MinimizeConvex requires. For two capsules the other segment is solved in
        // closed form inside CoreDistance.
        core = MinimizeConvex([&](double r) { return CoreDistance(b, a.PointAt(r, t), t); });
    }
    else if (b.m_eKind == ReferenceShape::SEGMENT)
    {
        core = MinimizeConvex([&](double r) { return CoreDistance(a, b.PointAt(r, t), t); });
    }
    else
    {
        // Box against box and box against triangle end here, so callers must bring a sphere or a
        // capsule into the pair. The failure is recorded at each evaluation of the gap.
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
    // The shapes are captured by value, so the function outlives this call and does not depend on
    // the volumes afterwards.
    return [shapeA, shapeB](double t) { return ShapeGap(shapeA, shapeB, t); };
}

ReferenceGap ReferenceTriangleGap(const NiBoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& v0,
                                  const NiPoint3& v1, const NiPoint3& v2, const NiPoint3& triangleVelocity)
{
    const ReferenceShape shape = ShapeOf(volume, velocity);
    ReferenceShape triangle;
    // The radius stays 0, so the gap to a triangle can fall only as low as minus the volume's own
    // radius.
    triangle.m_eKind = ReferenceShape::TRIANGLE;
    triangle.m_akVertices[0] = ToD3(v0);
    triangle.m_akVertices[1] = ToD3(v1);
    triangle.m_akVertices[2] = ToD3(v2);
    triangle.m_kVelocity = ToD3(triangleVelocity);
    return [shape, triangle](double t) { return ShapeGap(shape, triangle, t); };
}

// Takes 2001 samples, both ends included, and gathers the smallest gap, the time spent overlapping
// and the first touching time in one pass.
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
        if (value < 0.0 && i > 0)
        {
            // Each overlapping sample after the first stands for one step. In a span of 1, 400
            // such samples give 0.2; a gap of exactly 0 adds nothing.
            contact.m_dDuration += timeSpan / Steps;
        }
        if (value <= 0.0 && !contact.m_bContact)
        {
            contact.m_bContact = true;
            // When the very first sample touches, the bisection is skipped and the time is exactly
            // 0, which the checks compare against to recognise an overlap at the start.
            double low = i == 0 ? 0.0 : previous;
            double high = t;
            for (int k = 0; i > 0 && k < 50; ++k)
            {
                const double mid = 0.5 * (low + high);
                (gap(mid) <= 0.0 ? high : low) = mid;
            }
            // Throughout the bisection high is a touching time and low, for i > 0, a separate one,
            // so the reported time lies on the touching side.
            contact.m_dTime = high;
        }
        previous = t;
    }
    return contact;
}

// A box has radius 0, so for it the value is 0 anywhere inside.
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

float RandomVolumes::Uniform(float low, float high)
{
    // Unsigned arithmetic wraps at 32 bits, so a seed always gives the same sequence of states.
    m_uiState = m_uiState * 1664525u + 1013904223u;
    // Only the upper 24 bits are used: they fit a float exactly, so unit stays at or above 0 and
    // below 1.
    const float unit = static_cast<float>(m_uiState >> 8) / static_cast<float>(1u << 24);
    return low + (high - low) * unit;
}

NiPoint3 RandomVolumes::Point(float extent)
{
    return NiPoint3(Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent));
}

// Draws from a cube and rejects points outside the unit ball, because the corners would otherwise
// favour diagonal directions. Very short vectors are dropped too, before their length is divided
// by. The number of draws therefore varies from call to call.
NiPoint3 RandomVolumes::UnitVector()
{
    while (true)
    {
        NiPoint3 v = Point(1.0f);
        const float length = v.Length();
        if (length > 0.2f && length <= 1.0f)
        {
            return v * (1.0f / length);
        }
    }
}

// The caller owns the returned volume, as with Capsule and Box.
NiBoundingVolume* RandomVolumes::Sphere()
{
    return new NiSphereBV(Uniform(0.3f, 1.5f), Point(1.0f));
}

NiBoundingVolume* RandomVolumes::Capsule()
{
    // The radius is drawn first because the extent builds on it. Adding at least 0.2 keeps the
    // extent above the radius, so the capsule has a straight part.
    const float radius = Uniform(0.3f, 1.0f);
    return new NiCapsuleBV(Point(1.0f), UnitVector(), radius + Uniform(0.2f, 2.0f), radius);
}

NiBoundingVolume* RandomVolumes::Box()
{
    const NiPoint3 a0 = UnitVector();
    NiPoint3 a1 = a0.Cross(UnitVector());
    // The cross product of two unit vectors is shorter than 1 unless they are perpendicular, so a1
    // must be normalised. The next product needs no such step, as a0 and a1 are then unit and
    // perpendicular.
    Point3Unitize(a1);
    const NiPoint3 a2 = a0.Cross(a1);
    return new NiBoxBV(NiPoint3(Uniform(0.3f, 1.5f), Uniform(0.3f, 1.5f), Uniform(0.3f, 1.5f)), Point(1.0f), a0, a1,
                       a2);
}

NiPoint3 VolumeCenter(const NiBoundingVolume& volume)
{
    switch (volume.GetType())
    {
    case NiBoundingVolume::SPHERE_BV:
        return static_cast<const NiSphereBV&>(volume).GetCenter();
    case NiBoundingVolume::CAPSULE_BV:
        return static_cast<const NiCapsuleBV&>(volume).GetCenter();
    case NiBoundingVolume::BOX_BV:
        return static_cast<const NiBoxBV&>(volume).GetBox().m_kCenter;
    default:
        // An unknown kind yields the origin without recording a failure, unlike ShapeOf.
        return NiPoint3::ZERO;
    }
}

// Moves b itself, not a copy, so the returned velocities fit only the b as it stands after the
// call. The span must not be zero, since the speed is divided by it.
MovingCase MakeMovingCase(RandomVolumes& random, const NiPoint3& centerA, NiBoundingVolume& b, float timeSpan)
{
    MovingCase moving;
    // B starts 6 to 9 units away from A and heads at a point near A.
    const NiPoint3 start = centerA + random.UnitVector() * random.Uniform(6.0f, 9.0f);
    const NiPoint3 offset = start - VolumeCenter(b);
    // Moves B by rebuilding it at the start position: every kind keeps its shape.
    std::unique_ptr<NiBoundingVolume> moved(b.Clone());
    Transform shift;
    shift.m_Translate = offset;
    b.UpdateFromModel(*moved, shift);
    const NiPoint3 aim = centerA + random.Point(2.5f);
    const float speed = random.Uniform(0.6f, 1.6f);
    // The speed is the share of the way to the aim covered within the span: 0.6 stops short of it,
    // 1.6 runs past. With speed 1.25 and a span of 2, B reaches the aim at 1.6.
    moving.m_kVelocityB = (aim - start) * (speed / timeSpan);
    // In roughly three cases out of ten A moves as well, which exercises the relative motion.
    if (random.Uniform(0.0f, 1.0f) < 0.3f)
    {
        moving.m_kVelocityA = random.Point(1.0f);
    }
    return moving;
}

namespace volume_reference
{
// Compares the gap a little ahead of the point with the gap a little behind it, so the point need
// not lie exactly on the surface. The small allowance lets equal values pass, as when both steps
// stay inside a box.
void CheckNormals(const char* what, const std::function<double(const NiPoint3&)>& surfaceA,
                  const std::function<double(const NiPoint3&)>& surfaceB, const NiPoint3& point,
                  const NiPoint3& normalA, const NiPoint3& normalB)
{
    EXPECT_NEAR(normalA.Length(), 1.0f, 1e-3f) << what;
    EXPECT_NEAR((normalA + normalB).Length(), 0.0f, 1e-5f) << what;
    // Outward for its own operand: stepping along it leaves that volume's surface behind.
    const float step = 0.01f;
    EXPECT_GT(surfaceA(point + step * normalA), surfaceA(point - step * normalA) - 1e-6) << what;
    EXPECT_GT(surfaceB(point + step * normalB), surfaceB(point - step * normalB) - 1e-6) << what;
}

// Sorts the case by the reference's smallest gap: above 0.02 nothing may be found, below -0.02 a
// lasting contact must be, and anything between is accepted either way and not tallied.
void CheckContact(const char* what, bool found, float time, const NiPoint3& point, const NiPoint3& normalA,
                  const NiPoint3& normalB, const ReferenceContact& reference, const ReferenceGap& gap, float timeSpan,
                  const std::function<double(const NiPoint3&, double)>& surfaceA,
                  const std::function<double(const NiPoint3&, double)>& surfaceB, double relativeSpeed,
                  bool firstContact, ComparisonTally& tally)
{
    const double margin = 0.02;
    if (reference.m_dMinimumGap > margin)
    {
        EXPECT_FALSE(found) << what << ": no contact, the gap stays above " << reference.m_dMinimumGap;
        ++tally.m_iMisses;
        return;
    }
    // The search samples the span in sixteenths before it bisects: a volume that passes through
    // a thin shape between two samples is not seen, so only lasting contacts must be found.
    if (reference.m_dMinimumGap > -margin || (reference.m_dDuration < timeSpan / 8.0 && reference.m_dTime > 0.0))
    {
        // With a span of 1, a contact lasting 0.1 is under 0.125 and left open, unless it already
        // exists at time 0.
        return;
    }
    // A failed assertion leaves only this function; the caller's loop over cases carries on.
    ASSERT_TRUE(found) << what << ": the reference touches at " << reference.m_dTime;
    ++tally.m_iContacts;
    if (reference.m_dTime == 0.0)
    {
        ++tally.m_iAtStart;
        EXPECT_EQ(time, 0.0f) << what;
        // Volumes that overlap from the start are checked for time 0 only, not for point or
        // normals.
        return;
    }
    EXPECT_GE(time, reference.m_dTime - timeSpan / 16.0 - 1e-4) << what;
    if (firstContact)
    {
        EXPECT_LE(time, reference.m_dTime + 0.01 * timeSpan) << what;
    }
    else
    {
        // A contact, though not necessarily the first: the volumes touch at the reported time.
        EXPECT_LE(gap(time), 2e-3) << what;
    }
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)) << what;
    // At the reported time the volumes may still be apart by the gap then, and a search may
    // place the point by its last evaluation, up to a sixteenth of the span away: the point
    // lies no farther than that outside either volume.
    const double slack = std::max(0.0, gap(time)) + relativeSpeed * timeSpan / 16.0 + 2e-3;
    // Both surfaces are taken at the time the library reported, not at the reference time. With no
    // gap left, a relative speed of 8 and a span of 1, the slack is 0.5 + 0.002.
    EXPECT_LE(surfaceA(point, time), slack) << what;
    EXPECT_LE(surfaceB(point, time), slack) << what;
    CheckNormals(
        what, [&](const NiPoint3& p) { return surfaceA(p, time); },
        [&](const NiPoint3& p) { return surfaceB(p, time); }, point, normalA, normalB);
}
} // namespace volume_reference

void ComparePairWithReference(const NiBoundingVolume& a, const NiPoint3& velocityA, const NiBoundingVolume& b,
                              const NiPoint3& velocityB, float timeSpan, ComparisonTally& tally, bool firstContact)
{
    const ReferenceGap gap = ReferencePairGap(a, velocityA, b, velocityB);
    const ReferenceContact reference = FirstReferenceContact(gap, timeSpan);
    const bool tested = NiBoundingVolume::TestPair(timeSpan, a, velocityA, b, velocityB);
    // Unlike the find, the test gets no exemption for brief contacts: any overlap deeper than 0.02
    // must be reported.
    if (reference.m_dMinimumGap < -0.02)
    {
        EXPECT_TRUE(tested) << "kinds " << a.GetType() << " " << b.GetType();
    }
    // No contact has a negative time, so a find that returns true without setting it fails the
    // comparison with 0 for volumes touching at the start.
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 normalA;
    NiPoint3 normalB;
    const bool found =
        NiBoundingVolume::FindPair(timeSpan, a, velocityA, b, velocityB, time, point, true, normalA, normalB);
    const std::string what = "kinds " + std::to_string(a.GetType()) + " " + std::to_string(b.GetType());
    CheckContact(
        what.c_str(), found, time, point, normalA, normalB, reference, gap, timeSpan,
        [&](const NiPoint3& p, double t) { return ReferenceSurfaceGap(a, velocityA, p, t); },
        [&](const NiPoint3& p, double t) { return ReferenceSurfaceGap(b, velocityB, p, t); },
        (velocityB - velocityA).Length(), firstContact, tally);
}

// The volume must be a sphere or a capsule, because ShapeGap has no measure for a box against a
// triangle.
void CompareTriangleWithReference(const NiBoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& v0,
                                  const NiPoint3& v1, const NiPoint3& v2, const NiPoint3& triangleVelocity,
                                  float timeSpan, ComparisonTally& tally)
{
    const ReferenceGap gap = ReferenceTriangleGap(volume, velocity, v0, v1, v2, triangleVelocity);
    const ReferenceContact reference = FirstReferenceContact(gap, timeSpan);
    const bool tested = NiBoundingVolume::TestTriangle(timeSpan, volume, velocity, v0, v1, v2, triangleVelocity);
    if (reference.m_dMinimumGap < -0.02)
    {
        EXPECT_TRUE(tested) << "kind " << volume.GetType();
    }
    else if (reference.m_dMinimumGap > 0.02)
    {
        // Here the test is held to both sides, with only gaps within 0.02 of zero left open.
        EXPECT_FALSE(tested) << "kind " << volume.GetType();
    }
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 volumeNormal;
    NiPoint3 triangleNormal;
    const bool found = NiBoundingVolume::FindTriangle(timeSpan, volume, velocity, v0, v1, v2, triangleVelocity, time,
                                                      point, true, volumeNormal, triangleNormal);
    const std::string what = "triangle and kind " + std::to_string(volume.GetType());
    if (found)
    {
        // The normals follow the winding whichever side the volume comes from.
        NiPoint3 winding = (v1 - v0).Cross(v2 - v0);
        // For (0,0,0), (1,0,0), (0,1,0) the winding normal is (0,0,1), and the volume's must be
        // exactly its negative. That need not point out of the volume, so CheckNormals is not used
        // for triangles.
        Point3Unitize(winding);
        EXPECT_NEAR((triangleNormal - winding).Length(), 0.0f, 1e-5f) << what;
        EXPECT_EQ(volumeNormal, -triangleNormal) << what;
    }
    const double margin = 0.02;
    if (reference.m_dMinimumGap > margin)
    {
        EXPECT_FALSE(found) << what;
        ++tally.m_iMisses;
        return;
    }
    // The search samples the span in sixteenths before it bisects: a volume that passes through
    // a thin shape between two samples is not seen, so only lasting contacts must be found.
    if (reference.m_dMinimumGap > -margin || (reference.m_dDuration < timeSpan / 8.0 && reference.m_dTime > 0.0))
    {
        return;
    }
    ASSERT_TRUE(found) << what << ": the reference touches at " << reference.m_dTime;
    ++tally.m_iContacts;
    if (reference.m_dTime == 0.0)
    {
        ++tally.m_iAtStart;
        EXPECT_EQ(time, 0.0f) << what;
        return;
    }
    EXPECT_GE(time, reference.m_dTime - timeSpan / 16.0 - 1e-4) << what;
    // The first contact is required here in every case; there is no looser mode as for pairs.
    EXPECT_LE(time, reference.m_dTime + 0.01 * timeSpan) << what;
    const double slack = std::max(0.0, gap(time)) + (triangleVelocity - velocity).Length() * timeSpan / 16.0 + 2e-3;
    // The point must lie on the triangle itself to within 0.002, while the volume is allowed the
    // wider slack for the distance covered in a sixteenth of the span.
    EXPECT_LE(ReferenceTriangleDistance(v0, v1, v2, triangleVelocity, point, time), 2e-3) << what;
    EXPECT_LE(ReferenceSurfaceGap(volume, velocity, point, time), slack) << what;
}
