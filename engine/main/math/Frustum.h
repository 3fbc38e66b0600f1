/*
 * Holds plain value types for a view volume, a viewport and the planes used for culling. Frustum
 * describes the volume by its extents and near and far distances, while FrustumPlanes holds six
 * planes and a mask of active ones. Nothing here derives the planes from the frustum; whoever
 * changes one must update the other.
 */
#pragma once
// View volumes and the planes that cull against them.
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <string>

class NiStream;

struct Frustum
{
    float m_fLeft = -0.5f;
    float m_fRight = 0.5f;
    float m_fTop = 0.5f;
    float m_fBottom = -0.5f;
    float m_fNear = 1.0f;
    float m_fFar = 2.0f;
    // Kept in a 32-bit field.
    std::uint32_t m_bOrtho = 0;

    Frustum() = default;
    explicit Frustum(bool ortho) : m_bOrtho(ortho ? 1 : 0) {}
    Frustum(float left, float right, float top, float bottom, float nearDistance, float farDistance, bool ortho)
        : m_fLeft(left), m_fRight(right), m_fTop(top), m_fBottom(bottom), m_fNear(nearDistance), m_fFar(farDistance),
          m_bOrtho(ortho ? 1 : 0)
    {
    }
    std::string MakeViewerString(const char* label) const;
};

// Normalised render-target coordinates: bottom 0, top 1.
struct ViewportRect
{
    float m_left = 0.0f;
    float m_right = 1.0f;
    float m_top = 1.0f;
    float m_bottom = 0.0f;
};

// A point is inside when normal . point >= constant.
struct Plane
{
    NiPoint3 m_kNormal;
    float m_fConstant = 0.0f;

    Plane() = default;
    Plane(const NiPoint3& normal, float constant) : m_kNormal(normal), m_fConstant(constant) {}
    static Plane FromNormalAndPoint(const NiPoint3& normal, const NiPoint3& point);
    static Plane ThroughPoints(const NiPoint3& p0, const NiPoint3& p1, const NiPoint3& p2);
    // Signed: zero or more is inside. It is a true distance only for a unit normal, which the
    // constructors do not enforce.
    float Distance(const NiPoint3& point) const { return m_kNormal * point - m_fConstant; }
    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;
};

std::string MakePlaneViewerString(const Plane& plane);

struct FrustumPlanes
{
    enum
    {
        NEAR_PLANE,
        FAR_PLANE,
        LEFT_PLANE,
        RIGHT_PLANE,
        TOP_PLANE,
        BOTTOM_PLANE,
        MAX_PLANES
    };
    // The six low bits, as many as MAX_PLANES; a change to the enum must change this mask too.
    static constexpr std::uint32_t ALL_PLANES_SET = 0x3F;

    Plane m_akPlanes[MAX_PLANES];
    std::uint32_t m_uiActivePlanes = ALL_PLANES_SET;
};
