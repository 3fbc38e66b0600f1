#pragma once
// The few vector, colour and matrix operations the framework utilities and game objects need.
// They stand in for the engine's math types (NiPoint3, NiColor, NiColorA, Matrix3x3) until the
// engine library provides them; the layouts are the same (three or four floats, rows of three).
#include <cmath>

namespace smallmath
{
// The engine's single-precision angle constants: pi is four times the arc tangent of 1 rounded
// to float (3.1415927), half pi and two pi are derived from it in single precision.
constexpr float kPi = static_cast<float>(3.14159265358979323846);
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi + kPi;

struct Point3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const Point3&, const Point3&) = default;
};

struct ColorRGB
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    friend bool operator==(const ColorRGB&, const ColorRGB&) = default;
};

struct ColorRGBA
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    friend bool operator==(const ColorRGBA&, const ColorRGBA&) = default;
};

// Rows of three; a rotation about Z by t has m[0][1] = sin t.
struct Matrix3
{
    float m[3][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

    friend bool operator==(const Matrix3&, const Matrix3&) = default;
};

inline float Dot(const Point3& a, const Point3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Matrix times point: each component the dot product of a row with the point.
inline Point3 MultiplyPoint(const Matrix3& mat, const Point3& p)
{
    return {mat.m[0][0] * p.x + mat.m[0][1] * p.y + mat.m[0][2] * p.z,
            mat.m[1][0] * p.x + mat.m[1][1] * p.y + mat.m[1][2] * p.z,
            mat.m[2][0] * p.x + mat.m[2][1] * p.y + mat.m[2][2] * p.z};
}

// Point times matrix (the transpose times the point): each component a column's dot product.
inline Point3 TransposeMultiplyPoint(const Point3& p, const Matrix3& mat)
{
    return {mat.m[0][0] * p.x + mat.m[1][0] * p.y + mat.m[2][0] * p.z,
            mat.m[0][1] * p.x + mat.m[1][1] * p.y + mat.m[2][1] * p.z,
            mat.m[0][2] * p.x + mat.m[1][2] * p.y + mat.m[2][2] * p.z};
}

inline void SetRotationAboutZ(Matrix3& mat, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    mat = Matrix3{{{c, s, 0.0f}, {-s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

// The axis is used as given, not normalised.
inline void SetRotationAboutAxis(Matrix3& mat, float angle, float x, float y, float z)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    mat = Matrix3{{{c + t * x * x, s * z + t * x * y, t * x * z - s * y},
                   {t * x * y - s * z, c + t * y * y, s * x + t * y * z},
                   {t * x * z + s * y, t * y * z - s * x, c + t * z * z}}};
}
} // namespace smallmath
