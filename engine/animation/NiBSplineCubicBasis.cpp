#include "engine/animation/NiBSplineCubicBasis.h"

void NiBSplineCubicBasis::ComputeWeights(float t)
{
    m_fLastTime = t;

    const std::int32_t n = m_iNumControlPoints;
    if (n < MinControlPoints)
    {
        m_iMin = 0;
        m_iMax = Degree;
        m_afValues[0] = 1.0f;
        m_afValues[1] = m_afValues[2] = m_afValues[3] = 0.0f;
        return;
    }

    const std::int32_t spans = n - Degree;
    float u = t * static_cast<float>(spans);
    // More than one span before the start is outside the curve's polynomials; the window formula
    // would name control points before the first.
    if (u <= -1.0f)
    {
        u = 0.0f;
    }
    std::int32_t last;
    if (t < 1.0f && u < static_cast<float>(spans))
    {
        last = static_cast<std::int32_t>(u) + Degree;
    }
    else
    {
        // t >= 1 and not-a-number take the last span.
        last = n - 1;
    }
    m_iMin = last - Degree;
    m_iMax = last;

    // Cox-de Boor on the knots k(i) = clamp(i - 3, 0, n - 3) around the span [k(last),
    // k(last + 1)], which is one unit long, so no denominator is ever 0.
    auto knot = [spans](std::int32_t i)
    {
        const std::int32_t k = i - Degree;
        return static_cast<float>(k < 0 ? 0 : (k > spans ? spans : k));
    };
    float left[Degree + 1];
    float right[Degree + 1];
    float* values = m_afValues;
    values[0] = 1.0f;
    for (std::int32_t j = 1; j <= Degree; ++j)
    {
        left[j] = u - knot(last + 1 - j);
        right[j] = knot(last + j) - u;
        float saved = 0.0f;
        for (std::int32_t r = 0; r < j; ++r)
        {
            const float share = values[r] / (right[r + 1] + left[j - r]);
            values[r] = saved + right[r + 1] * share;
            saved = left[j - r] * share;
        }
        values[j] = saved;
    }
}
