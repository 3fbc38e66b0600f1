/*
 * Builds planes from a normal and a point or from three points, and turns frustums and planes into
 * viewer text or stream data. The plane constant is the dot product of the normal with a point on
 * the plane, so normal (0,0,1) through (0,0,5) gives 5.
 */
#include "engine/main/math/Frustum.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/core/ViewerStrings.h"

std::string Frustum::MakeViewerString(const char* label) const
{
    return FormatViewerText("%s = (N=%g,F=%g,L=%g,R=%g,T=%g,B=%g,O=%u)", label, static_cast<double>(m_fNear),
                            static_cast<double>(m_fFar), static_cast<double>(m_fLeft), static_cast<double>(m_fRight),
                            static_cast<double>(m_fTop), static_cast<double>(m_fBottom), m_bOrtho);
}

Plane Plane::FromNormalAndPoint(const NiPoint3& normal, const NiPoint3& point)
{
    return Plane(normal, normal * point);
}

// The point order decides which side counts as inside: swapping two points flips the normal and
// the constant.
Plane Plane::ThroughPoints(const NiPoint3& p0, const NiPoint3& p1, const NiPoint3& p2)
{
    NiPoint3 normal;
    (p1 - p0).NormalizedCross(p2 - p1, normal);
    return Plane(normal, normal * p0);
}

void Plane::ReadFromStream(NiStream& stream)
{
    m_kNormal.ReadFromStream(stream);
    stream.Read(m_fConstant);
}

void Plane::WriteToStream(NiStream& stream) const
{
    m_kNormal.WriteToStream(stream);
    stream.Write(m_fConstant);
}

std::string MakePlaneViewerString(const Plane& plane)
{
    return FormatViewerText("(%g,%g,%g), %g", static_cast<double>(plane.m_kNormal.x),
                            static_cast<double>(plane.m_kNormal.y), static_cast<double>(plane.m_kNormal.z),
                            static_cast<double>(plane.m_fConstant));
}
