#pragma once
// Three-float vector.
#include <string>

class NiStream;

class NiPoint3
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr NiPoint3() = default;
    constexpr NiPoint3(float fx, float fy, float fz) : x(fx), y(fy), z(fz) {}

    NiPoint3 operator+(const NiPoint3& p) const { return {x + p.x, y + p.y, z + p.z}; }
    NiPoint3 operator-(const NiPoint3& p) const { return {x - p.x, y - p.y, z - p.z}; }
    NiPoint3 operator-() const { return {-x, -y, -z}; }
    NiPoint3 operator*(float s) const { return {x * s, y * s, z * s}; }
    NiPoint3& operator+=(const NiPoint3& p)
    {
        x += p.x;
        y += p.y;
        z += p.z;
        return *this;
    }
    // Dot product.
    float operator*(const NiPoint3& p) const { return x * p.x + y * p.y + z * p.z; }
    bool operator==(const NiPoint3& p) const { return x == p.x && y == p.y && z == p.z; }
    bool operator!=(const NiPoint3& p) const { return !(*this == p); }

    float Length() const;
    float SqrLength() const { return x * x + y * y + z * z; }
    NiPoint3 Cross(const NiPoint3& p) const { return {y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x}; }
    // this x other, normalised; the zero vector when its length is not above 1e-6.
    NiPoint3& NormalizedCross(const NiPoint3& other, NiPoint3& out) const;

    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;

    static const NiPoint3 ZERO;
};

inline NiPoint3 operator*(float s, const NiPoint3& p)
{
    return p * s;
}

// Normalises in place and returns the former length; short vectors become zero and give 0.
float Point3Unitize(NiPoint3& vector);

// The free-function forms engine and game code share; each is the member form above.
inline float Point3SquaredLength(const NiPoint3& vector)
{
    return vector.SqrLength();
}
inline float Point3Length(const NiPoint3& vector)
{
    return vector.Length();
}
inline NiPoint3& Point3Add(NiPoint3& out, const NiPoint3& a, const NiPoint3& b)
{
    out = a + b;
    return out;
}
inline bool Point3Equal(const NiPoint3& a, const NiPoint3& b)
{
    return a == b;
}
inline bool Point3NotEqual(const NiPoint3& a, const NiPoint3& b)
{
    return a != b;
}
// out = a x b; out may be a or b.
inline NiPoint3& Vector3Cross(const NiPoint3& a, NiPoint3& out, const NiPoint3& b)
{
    out = a.Cross(b);
    return out;
}

std::string MakePoint3ViewerString(const NiPoint3& vector, const char* label);
