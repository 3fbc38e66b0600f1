/*
 * Plain float value types whose components start at zero and are stored unclamped. Comparisons are
 * exact, component by component, so values that differ only by rounding count as different, and a
 * NaN component makes a value unequal even to itself.
 */
#pragma once
// Colours with and without alpha, and texture coordinates.
#include <string>

class NiStream;

class NiColor
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;

    constexpr NiColor() = default;
    constexpr NiColor(float fr, float fg, float fb) : r(fr), g(fg), b(fb) {}
    bool operator==(const NiColor& c) const { return r == c.r && g == c.g && b == c.b; }
    bool operator!=(const NiColor& c) const { return !(*this == c); }

    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;
    std::string MakeViewerString(const char* label) const;
};

class NiColorA
{
public:
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // A default colour has alpha 0, so it is not equal to NiColorA(0, 0, 0, 1).
    float a = 0.0f;

    constexpr NiColorA() = default;
    constexpr NiColorA(float fr, float fg, float fb, float fa) : r(fr), g(fg), b(fb), a(fa) {}
    bool operator==(const NiColorA& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const NiColorA& c) const { return !(*this == c); }

    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;
    std::string MakeViewerString(const char* label) const;
};

class TexCoord
{
public:
    float u = 0.0f;
    float v = 0.0f;

    constexpr TexCoord() = default;
    constexpr TexCoord(float fu, float fv) : u(fu), v(fv) {}
    // True as soon as one coordinate differs: (0.5, 0) against (0.5, 0.25) gives true.
    bool Differs(const TexCoord& other) const { return u != other.u || v != other.v; }

    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;
};
