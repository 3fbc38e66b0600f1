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

    static Quaternion& Scale(Quaternion& out, const Quaternion& q, float s);
    static Quaternion& Scale(Quaternion& out, float s, const Quaternion& q) { return Scale(out, q, s); }

    void FromAngleAxis(float angle, const NiPoint3& axis);
    void ToAngleAxis(float& angle, NiPoint3& axis) const;
    void FromRotation(const Matrix3x3& m);

    static Quaternion& Log(Quaternion& out, const Quaternion& q);
    static Quaternion& Exp(Quaternion& out, const Quaternion& q);
    // Approximate spherical interpolation without a shortest-arc flip.
    static Quaternion& Slerp(Quaternion& out, float t, const Quaternion& p, const Quaternion& q);
    static Quaternion& Squad(Quaternion& out, float t, const Quaternion& p, const Quaternion& a, const Quaternion& b,
                             const Quaternion& q);
    static Quaternion& Intermediate(Quaternion& out, const Quaternion& previous, const Quaternion& current,
                                    const Quaternion& next);

    void Normalize();
    void FastNormalize();
    void SnapNearZero();

    void ReadFromStream(NiStream& stream);
    // Snaps the components first.
    void WriteToStream(NiStream& stream);
    std::string MakeViewerString(const char* label) const;

    // Stands for a missing rotation value in animation data.
    static const Quaternion INVALID;
};
