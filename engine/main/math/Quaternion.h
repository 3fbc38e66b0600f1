#pragma once
// Rotation quaternion (w, x, y, z) with the engine's fast approximations.
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/NiPoint3.h"

#include <string>

class NiStream;

class Quaternion
{
public:
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float fw, float fx, float fy, float fz) : w(fw), x(fx), y(fy), z(fz) {}

    void Set(float fw, float fx, float fy, float fz);
    bool operator==(const Quaternion& q) const { return w == q.w && x == q.x && y == q.y && z == q.z; }
    Quaternion Add(const Quaternion& q) const { return {w + q.w, x + q.x, y + q.y, z + q.z}; }
    Quaternion Subtract(const Quaternion& q) const { return {w - q.w, x - q.x, y - q.y, z - q.z}; }
    Quaternion Negate() const { return {-w, -x, -y, -z}; }
    Quaternion Conjugate() const { return {w, -x, -y, -z}; }
    float Dot(const Quaternion& q) const { return w * q.w + x * q.x + y * q.y + z * q.z; }
    // Hamilton product this x other.
    Quaternion Multiply(const Quaternion& q) const;

    Quaternion Scaled(float s) const { return {s * w, s * x, s * y, s * z}; }

    void FromAngleAxis(float angle, const NiPoint3& axis);
    void ToAngleAxis(float& angle, NiPoint3& axis) const;
    void FromRotation(const Matrix3x3& m);
    // The rotation matrix of a unit quaternion; FromRotation gives the quaternion back.
    Matrix3x3 ToRotation() const;

    static Quaternion& Log(Quaternion& out, const Quaternion& q);
    // Spherical quadrangle blend of p and q through the control quaternions a and b.
    static Quaternion& Squad(Quaternion& out, float t, const Quaternion& p, const Quaternion& a, const Quaternion& b,
                             const Quaternion& q);
    // The control quaternion of the current key between its neighbours, for Squad.
    static Quaternion& Intermediate(Quaternion& out, const Quaternion& previous, const Quaternion& current,
                                    const Quaternion& next);

    void Normalize();
    // Scales to nearly unit length without a square root: one linear estimate of 1/sqrt(m),
    // refined once below m = 0.915 and twice below m = 0.652. Unit quaternions shrink by about
    // 0.036%, which the callers accept for speed.
    void ApproximateNormalize();
    void SnapNearZero();

    void ReadFromStream(NiStream& stream);
    // Snaps the components first.
    void WriteToStream(NiStream& stream);
    std::string MakeViewerString(const char* label) const;

    // Stands for a missing rotation value in animation data.
    static const Quaternion INVALID;
};

// s * q, component by component.
inline Quaternion ScaleQuaternion(float s, const Quaternion& q)
{
    return q.Scaled(s);
}

// exp of (0, x, y, z); the w of q is ignored.
Quaternion ExpOfPureQuaternion(const Quaternion& q);

// Between p (t = 0) and q (t = 1) along a cubic correction of the straight blend, normalised
// approximately; no trigonometry. q is not flipped onto p's hemisphere: callers negate it first
// when they need the shorter arc.
Quaternion ApproximateSphericalBlend(float t, const Quaternion& p, const Quaternion& q);
