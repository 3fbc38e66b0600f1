/*
 * Implements the oriented-box volume and fits such a box to a set of points. A volume keeps its
 * whole state in one OrientedBox: centre, three axes and half-sizes along them. Streaming, copying
 * and comparing pass through that box, while the corner-and-edges form and the feature normals are
 * computed from it on each call. The fitting function is independent of the class and returns a
 * plain OrientedBox, which a volume can be built from.
 */
#include "engine/collision/NiBoxBV.h"

#include "engine/collision/CollisionLog.h"
#include "engine/main/math/Transform.h"

#include <cmath>

NiBoxBV::NiBoxBV(const NiPoint3& extents, const NiPoint3& center, const NiPoint3& axis0, const NiPoint3& axis1,
                 const NiPoint3& axis2)
{
    m_kBox.m_kCenter = center;
    m_kBox.m_akAxis[0] = axis0;
    m_kBox.m_akAxis[1] = axis1;
    m_kBox.m_akAxis[2] = axis2;
    m_kBox.m_afExtent[0] = extents.x;
    m_kBox.m_afExtent[1] = extents.y;
    m_kBox.m_afExtent[2] = extents.z;
}

NiBoundingVolume* NiBoxBV::Create(NiStream& stream)
{
    auto* box = new NiBoxBV;
    box->ReadFromStream(stream);
    const OrientedBox& b = box->m_kBox;
    // Centre, axes and half-extents, 15 numbers in all. One NaN or infinity rejects the record, as
    // it would spread through every later calculation. Running out of data is left to
    // CreateFromStream, which tests the stream after this returns.
    const float values[15] = {b.m_kCenter.x,   b.m_kCenter.y,   b.m_kCenter.z,   b.m_akAxis[0].x, b.m_akAxis[0].y,
                              b.m_akAxis[0].z, b.m_akAxis[1].x, b.m_akAxis[1].y, b.m_akAxis[1].z, b.m_akAxis[2].x,
                              b.m_akAxis[2].y, b.m_akAxis[2].z, b.m_afExtent[0], b.m_afExtent[1], b.m_afExtent[2]};
    for (float value : values)
    {
        if (!std::isfinite(value))
        {
            LogCollisionProblem("a box volume has a field that is not a finite number");
            delete box;
            return nullptr;
        }
    }
    return box;
}

GeomParallelepiped NiBoxBV::GetParallelepiped() const
{
    GeomParallelepiped shape;
    // Extents are half-sizes, hence the doubling. With extents (1, 2, 3), world axes and centre
    // (0, 0, 0), the edges are (2, 0, 0), (0, 4, 0) and (0, 0, 6), and the origin is (-1, -2, -3).
    // The edges must be set before the origin, which is computed from them.
    shape.m_kEdge0 = m_kBox.m_akAxis[0] * (2.0f * m_kBox.m_afExtent[0]);
    shape.m_kEdge1 = m_kBox.m_akAxis[1] * (2.0f * m_kBox.m_afExtent[1]);
    shape.m_kEdge2 = m_kBox.m_akAxis[2] * (2.0f * m_kBox.m_afExtent[2]);
    shape.m_kOrigin = m_kBox.m_kCenter - 0.5f * (shape.m_kEdge0 + shape.m_kEdge1 + shape.m_kEdge2);
    return shape;
}

NiPoint3 NiBoxBV::FeatureNormal(std::int32_t sign0, std::int32_t sign1, std::int32_t sign2,
                                const NiPoint3& direction) const
{
    const std::int32_t signs[3] = {sign0, sign1, sign2};
    NiPoint3 normal;
    int count = 0;
    // A zero direction turns the filter off; otherwise every axis would count as perpendicular to
    // it and be skipped.
    const bool still = direction == NiPoint3::ZERO;
    for (int i = 0; i < 3; ++i)
    {
        const NiPoint3& axis = m_kBox.m_akAxis[i];
        // The product is a dot product. For signs (1, 1, 0) on world axes and direction (1, 0, 0),
        // the second axis is dropped and the edge answers with the plain face normal (1, 0, 0).
        // Written as a negated comparison, the test also skips an axis whose product is NaN.
        if (!still && !(std::fabs(direction * axis) > 1.1920929e-7f))
        {
            continue;
        }
        if (signs[i] == 1)
        {
            normal += axis;
            ++count;
        }
        else if (signs[i] == -1)
        {
            normal = normal - axis;
            ++count;
        }
    }
    // One contributing axis needs no scaling. Signs (1, -1, 0) with no direction sum to (1, -1,
    // 0), which becomes about (0.707, -0.707, 0).
    if (count != 1)
    {
        Point3Unitize(normal);
    }
    return normal;
}

void NiBoxBV::ReadFromStream(NiStream& stream)
{
    m_kBox.ReadFromStream(stream);
}

void NiBoxBV::WriteToStream(NiStream& stream) const
{
    // The kind id has to precede the box, matching the order in which CreateFromStream and Create
    // consume them.
    NiBoundingVolume::WriteToStream(stream);
    m_kBox.WriteToStream(stream);
}

void NiBoxBV::UpdateFromModel(const NiBoundingVolume& model, const Transform& transform)
{
    const OrientedBox& source = static_cast<const NiBoxBV&>(model).m_kBox;
    m_kBox.m_kCenter = transform.Apply(source.m_kCenter);
    for (int i = 0; i < 3; ++i)
    {
        // Scale goes into the extents only and the axes are just rotated, so axis length doesn't
        // take up the scale: an extent of 2 under scale 3 becomes 6.
        m_kBox.m_akAxis[i] = transform.m_Rotate * source.m_akAxis[i];
        m_kBox.m_afExtent[i] = source.m_afExtent[i] * transform.m_fScale;
    }
}

NiBoundingVolume* NiBoxBV::CreateEmpty() const
{
    return new NiBoxBV;
}

NiBoundingVolume* NiBoxBV::Clone() const
{
    return new NiBoxBV(m_kBox);
}

void NiBoxBV::CopyFrom(const NiBoundingVolume& other)
{
    m_kBox = static_cast<const NiBoxBV&>(other).m_kBox;
}

bool NiBoxBV::IsEqual(const NiBoundingVolume& other) const
{
    // The kind test comes first because the cast is valid only for another box.
    return other.GetType() == BOX_BV && m_kBox.IsEqual(static_cast<const NiBoxBV&>(other).m_kBox);
}

void NiBoxBV::AddViewerStrings(const char* prefix, NiViewerStringsArray& strings) const
{
    strings.push_back(FormatViewerText("%s = BOX_BV", prefix));
}

OrientedBox FitOrientedBoxToPoints(std::uint16_t count, const NiPoint3* points)
{
    OrientedBox box;
    // With no points the result is the default box: centre (0, 0, 0), world axes, extents 1.
    if (count == 0 || !points)
    {
        return box;
    }
    NiPoint3 sum;
    // Both bounds start from a real point, so no artificial starting value can end up in the
    // result.
    NiPoint3 low = points[0];
    NiPoint3 high = points[0];
    for (std::uint16_t k = 0; k < count; ++k)
    {
        const NiPoint3& p = points[k];
        sum += p;
        low = NiPoint3(std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z));
        high = NiPoint3(std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z));
    }
    const NiPoint3 mean = sum * (1.0f / static_cast<float>(count));
    // An exact comparison: only points sharing precisely the same coordinate count as flat, and a
    // single point always does. The box then keeps its default world axes and the eigenvector step
    // is skipped.
    if (low.x == high.x || low.y == high.y || low.z == high.z)
    {
        box.m_kCenter = mean;
        const float spans[3] = {high.x - low.x, high.y - low.y, high.z - low.z};
        for (int i = 0; i < 3; ++i)
        {
            const float half = spans[i] * 0.5f;
            // Keeps every extent positive: spans of (4, 2, 0) give half-extents (2, 1, 0.1).
            box.m_afExtent[i] = half > 0.0f ? half : 0.1f;
        }
        return box;
    }
    Matrix3x3 covariance;
    covariance.SetZero();
    for (std::uint16_t k = 0; k < count; ++k)
    {
        const NiPoint3 d = points[k] - mean;
        const float v[3] = {d.x, d.y, d.z};
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
            {
                // Sums the products of the offsets from the mean; the eigenvectors of this
                // symmetric matrix are the directions along which the points spread.
                covariance.m[r][c] += v[r] * v[c];
            }
        }
    }
    covariance = covariance.MultiplyScalar(1.0f / static_cast<float>(count));
    NiPoint3 values;
    Matrix3x3 vectors;
    covariance.EigenSolveSymmetric(values, vectors);
    for (int i = 0; i < 3; ++i)
    {
        // Each eigenvector is taken from a row of the result, not a column.
        box.m_akAxis[i] = NiPoint3(vectors.m[i][0], vectors.m[i][1], vectors.m[i][2]);
    }
    // Right-handed, as the boxes of the trees are.
    if (box.m_akAxis[0].Cross(box.m_akAxis[1]) * box.m_akAxis[2] < 0.0f)
    {
        // Reversing an axis describes the same box, so only the handedness changes. It is done
        // before the projections below so that they are measured along the final axes.
        box.m_akAxis[2] = -box.m_akAxis[2];
    }
    float minimum[3];
    float maximum[3];
    for (int i = 0; i < 3; ++i)
    {
        // Seeds both limits with point 0, which is why the next loop starts at 1.
        minimum[i] = maximum[i] = (points[0] - mean) * box.m_akAxis[i];
    }
    for (std::uint16_t k = 1; k < count; ++k)
    {
        const NiPoint3 d = points[k] - mean;
        for (int i = 0; i < 3; ++i)
        {
            const float projection = d * box.m_akAxis[i];
            minimum[i] = std::fmin(minimum[i], projection);
            maximum[i] = std::fmax(maximum[i], projection);
        }
    }
    box.m_kCenter = mean;
    for (int i = 0; i < 3; ++i)
    {
        // Projections from -1 to 3 give a half-extent of 2 and move the centre by 1 along that
        // axis. The mean is only the origin of the measurements; the shift brings the centre to
        // the middle of the range.
        box.m_afExtent[i] = (maximum[i] - minimum[i]) * 0.5f;
        box.m_kCenter += ((maximum[i] + minimum[i]) * 0.5f) * box.m_akAxis[i];
    }
    return box;
}
