#include "engine/animation/NiBSplineData.h"

#include "engine/main/core/EngineSystem.h"
#include "engine/main/core/NiStream.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

NI_IMPLEMENT_TYPE_RECORD(NiBSplineData, NiObject)

void DequantizeInt16(const std::int16_t* source, std::uint32_t count, float offset, float halfRange, float* out)
{
    ExpandScaledShorts(source, offset, halfRange, out, count);
}

NiObject* NiBSplineData::CreateObject()
{
    return new NiBSplineData;
}

std::uint32_t NiBSplineData::AddControlPoints(const float* values, std::uint32_t count, std::uint32_t dimension)
{
    const auto handle = static_cast<std::uint32_t>(m_kControlPoints.size());
    m_kControlPoints.insert(m_kControlPoints.end(), values, values + std::size_t{count} * dimension);
    return handle;
}

std::uint32_t NiBSplineData::AddCompactControlPoints(const std::int16_t* values, std::uint32_t count,
                                                     std::uint32_t dimension)
{
    const auto handle = static_cast<std::uint32_t>(m_kCompactControlPoints.size());
    m_kCompactControlPoints.insert(m_kCompactControlPoints.end(), values, values + std::size_t{count} * dimension);
    return handle;
}

void NiBSplineData::EvaluateChannel(float t, float* values, std::uint32_t dimension, NiBSplineBasisData* basisData,
                                    std::uint32_t handle) const
{
    std::int32_t start = 0;
    std::int32_t end = 0;
    NiBSplineCubicBasis& basis = basisData->Basis();
    basis.Compute(t, start, end);
    const float* weights = basis.GetValues();
    const float* point = m_kControlPoints.data() + handle + static_cast<std::size_t>(start) * dimension;
    for (std::uint32_t j = 0; j < dimension; ++j)
    {
        float sum = weights[0] * point[j];
        sum += weights[1] * point[dimension + j];
        sum += weights[2] * point[2 * dimension + j];
        sum += weights[3] * point[3 * dimension + j];
        values[j] = sum;
    }
}

namespace
{
constexpr double CompactReciprocal = 1.0 / 32767.0;

// The four weighted control points of a compact channel, expanded once: the basis weights sum to
// one (the pieces of a span add up to the constant 1, also where the polynomials continue past
// the ends), so offset + halfRange * (sum w_i s_i) / 32767 equals the sum of the expanded points
// up to float rounding, at a fifth of the conversions. A single weight of 1 gives the expanded
// point exactly, as DequantizeInt16 does.
template <std::uint32_t Dimension>
void SumCompactWindow(const float* weights, const std::int16_t* point, float offset, float halfRange, float* values)
{
    const double base = offset;
    const double range = halfRange;
    for (std::uint32_t j = 0; j < Dimension; ++j)
    {
        float sum = weights[0] * static_cast<float>(point[j]);
        sum += weights[1] * static_cast<float>(point[Dimension + j]);
        sum += weights[2] * static_cast<float>(point[2 * Dimension + j]);
        sum += weights[3] * static_cast<float>(point[3 * Dimension + j]);
        values[j] = static_cast<float>(base + range * (sum * CompactReciprocal));
    }
}

#if defined(__SSE2__)
// Vector forms of the three- and four-value windows, with the same operations in the same order
// per value. Besides the arithmetic they save, they write their results in one or two stores,
// which the caller's copies of the values read straight from the store buffer; four separate
// float stores read back as one 16-byte value would wait until they had all reached the cache.
__m128 CompactRow(__m128i shorts)
{
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(shorts, shorts), 16));
}

__m128 LoadFourShorts(const std::int16_t* p)
{
    return CompactRow(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

__m128 WeightedSum(const float* weights, __m128 row0, __m128 row1, __m128 row2, __m128 row3)
{
    __m128 sum = _mm_mul_ps(_mm_set1_ps(weights[0]), row0);
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(weights[1]), row1));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(weights[2]), row2));
    return _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(weights[3]), row3));
}

__m128 Expand(__m128 sum, float offset, float halfRange)
{
    const __m128d base = _mm_set1_pd(offset);
    const __m128d range = _mm_set1_pd(halfRange);
    const __m128d reciprocal = _mm_set1_pd(CompactReciprocal);
    const __m128d low = _mm_add_pd(base, _mm_mul_pd(range, _mm_mul_pd(_mm_cvtps_pd(sum), reciprocal)));
    const __m128d high =
        _mm_add_pd(base, _mm_mul_pd(range, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(sum, sum)), reciprocal)));
    return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
}

template <>
void SumCompactWindow<4>(const float* weights, const std::int16_t* point, float offset, float halfRange, float* values)
{
    const __m128 sum = WeightedSum(weights, LoadFourShorts(point), LoadFourShorts(point + 4), LoadFourShorts(point + 8),
                                   LoadFourShorts(point + 12));
    _mm_storeu_ps(values, Expand(sum, offset, halfRange));
}

template <>
void SumCompactWindow<3>(const float* weights, const std::int16_t* point, float offset, float halfRange, float* values)
{
    // The last row is read from one value earlier and shifted, so nothing past the window is read.
    const __m128i last = _mm_srli_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(point + 8)), 2);
    const __m128 sum = WeightedSum(weights, LoadFourShorts(point), LoadFourShorts(point + 3), LoadFourShorts(point + 6),
                                   CompactRow(last));
    const __m128 result = Expand(sum, offset, halfRange);
    _mm_storel_pi(reinterpret_cast<__m64*>(values), result);
    _mm_store_ss(values + 2, _mm_movehl_ps(result, result));
}
#endif
} // namespace

void NiBSplineData::EvaluateCompactChannel(float t, float* values, std::uint32_t dimension,
                                           NiBSplineBasisData* basisData, std::uint32_t handle, float offset,
                                           float halfRange) const
{
    if (dimension == 0 || dimension > MaxDimension)
    {
        return;
    }
    std::int32_t start = 0;
    std::int32_t end = 0;
    NiBSplineCubicBasis& basis = basisData->Basis();
    basis.Compute(t, start, end);
    const float* weights = basis.GetValues();
    const std::int16_t* point = m_kCompactControlPoints.data() + handle + static_cast<std::size_t>(start) * dimension;
    switch (dimension)
    {
    case 1:
        SumCompactWindow<1>(weights, point, offset, halfRange, values);
        break;
    case 2:
        SumCompactWindow<2>(weights, point, offset, halfRange, values);
        break;
    case 3:
        SumCompactWindow<3>(weights, point, offset, halfRange, values);
        break;
    default:
        SumCompactWindow<4>(weights, point, offset, halfRange, values);
        break;
    }
}

void NiBSplineData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    std::uint32_t count = 0;
    stream.Read(count);
    stream.ReadArray(m_kControlPoints, count);
    count = 0;
    stream.Read(count);
    stream.ReadArray(m_kCompactControlPoints, count);
}

void NiBSplineData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.Write(GetControlPointCount());
    if (!m_kControlPoints.empty())
    {
        stream.WriteBytes(m_kControlPoints.data(), GetControlPointCount() * static_cast<std::uint32_t>(sizeof(float)));
    }
    stream.Write(GetCompactControlPointCount());
    if (!m_kCompactControlPoints.empty())
    {
        stream.WriteBytes(m_kCompactControlPoints.data(),
                          GetCompactControlPointCount() * static_cast<std::uint32_t>(sizeof(std::int16_t)));
    }
}

bool NiBSplineData::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* data = static_cast<const NiBSplineData*>(other);
    return GetControlPointCount() == data->GetControlPointCount() &&
           GetCompactControlPointCount() == data->GetCompactControlPointCount();
}

void NiBSplineData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSplineData"));
    strings.push_back(MakeUIntViewerString("m_uiControlPointCount", GetControlPointCount()));
    strings.push_back(MakeUIntViewerString("m_uiCompactControlPointCount", GetCompactControlPointCount()));
}
