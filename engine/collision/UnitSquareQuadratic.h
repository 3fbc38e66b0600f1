#pragma once
// The quadratic a s^2 + 2 b s t + c t^2 + 2 d s + 2 e t + f that both the segment-segment and the
// point-parallelogram distances minimise over the unit square [0, 1]^2.

struct UnitSquareQuadratic
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    float e = 0.0f;
    float f = 0.0f;

    float At(float s, float t) const { return s * (a * s + b * t + 2.0f * d) + t * (b * s + c * t + 2.0f * e) + f; }

    // Nine-region analysis of the unconstrained minimiser, given unnormalised as s = b e - c d,
    // t = b d - a e over det = |a c - b^2| (which must be above 0): inside [0, det]^2 it is divided
    // by det; in an outer region one or both parameters are clamped to 0 or 1 and the other is
    // solved along that edge, clamped. Writes the minimiser and returns the value there (not yet
    // made non-negative).
    float Minimise(float det, float& s, float& t) const;

    // The minimum along one edge of the square, the free parameter clamped to [0, 1]. The edges
    // t = 0 and s = 0 are also the two legs of the triangle s, t >= 0, s + t <= 1.
    float AlongT0(float& s, float& t) const;
    float AlongT1(float& s, float& t) const;
    float AlongS0(float& s, float& t) const;
    float AlongS1(float& s, float& t) const;
};

// Each edge form minimises the one-variable quadratic left on that edge and clamps to [0, 1].
inline float UnitSquareQuadratic::AlongT0(float& s, float& t) const
{
    t = 0.0f;
    if (d >= 0.0f)
    {
        s = 0.0f;
        return f;
    }
    if (-d >= a)
    {
        s = 1.0f;
        return a + 2.0f * d + f;
    }
    s = -d / a;
    return d * s + f;
}

inline float UnitSquareQuadratic::AlongT1(float& s, float& t) const
{
    t = 1.0f;
    const float slope = b + d;
    if (slope >= 0.0f)
    {
        s = 0.0f;
        return c + 2.0f * e + f;
    }
    if (-slope >= a)
    {
        s = 1.0f;
        return a + c + f + 2.0f * (e + slope);
    }
    s = -slope / a;
    return slope * s + c + 2.0f * e + f;
}

inline float UnitSquareQuadratic::AlongS0(float& s, float& t) const
{
    s = 0.0f;
    if (e >= 0.0f)
    {
        t = 0.0f;
        return f;
    }
    if (-e >= c)
    {
        t = 1.0f;
        return c + 2.0f * e + f;
    }
    t = -e / c;
    return e * t + f;
}

inline float UnitSquareQuadratic::AlongS1(float& s, float& t) const
{
    s = 1.0f;
    const float slope = b + e;
    if (slope >= 0.0f)
    {
        t = 0.0f;
        return a + 2.0f * d + f;
    }
    if (-slope >= c)
    {
        t = 1.0f;
        return a + c + f + 2.0f * (d + slope);
    }
    t = -slope / c;
    return slope * t + a + 2.0f * d + f;
}

inline float UnitSquareQuadratic::Minimise(float det, float& s, float& t) const
{
    // In a corner region the sign of the derivative along one edge at the corner tells which of
    // the two edges meeting there holds the minimum.
    if (s >= 0.0f)
    {
        if (s <= det)
        {
            if (t >= 0.0f)
            {
                if (t <= det)
                {
                    const float inverse = 1.0f / det;
                    s *= inverse;
                    t *= inverse;
                    return At(s, t);
                }
                return AlongT1(s, t);
            }
            return AlongT0(s, t);
        }
        if (t >= 0.0f)
        {
            if (t <= det)
            {
                return AlongS1(s, t);
            }
            // Corner (1, 1): dQ/ds there is 2 (a + b + d).
            return a + b + d > 0.0f ? AlongT1(s, t) : AlongS1(s, t);
        }
        // Corner (1, 0): dQ/ds there is 2 (a + d).
        return a + d > 0.0f ? AlongT0(s, t) : AlongS1(s, t);
    }
    if (t >= 0.0f)
    {
        if (t <= det)
        {
            return AlongS0(s, t);
        }
        // Corner (0, 1): dQ/ds there is 2 (b + d).
        return b + d < 0.0f ? AlongT1(s, t) : AlongS0(s, t);
    }
    // Corner (0, 0): dQ/ds there is 2 d.
    return d < 0.0f ? AlongT0(s, t) : AlongS0(s, t);
}
