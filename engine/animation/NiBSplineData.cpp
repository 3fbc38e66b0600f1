#include "engine/animation/NiBSplineData.h"

#include "engine/main/core/EngineSystem.h"
#include "engine/main/core/NiStream.h"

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

bool NiBSplineData::ChannelFits(std::uint32_t handle, std::uint32_t dimension, const NiBSplineBasisData& basis,
                                bool compact) const
{
    if (dimension == 0 || dimension > MaxDimension || handle == INVALID_HANDLE)
    {
        return false;
    }
    const std::int32_t count = basis.Basis().GetControlPointCount();
    const std::uint64_t points = static_cast<std::uint64_t>(
        count < NiBSplineCubicBasis::MinControlPoints ? NiBSplineCubicBasis::MinControlPoints : count);
    const std::uint64_t end = std::uint64_t{handle} + points * dimension;
    return end <= (compact ? m_kCompactControlPoints.size() : m_kControlPoints.size());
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

void NiBSplineData::EvaluateCompactChannel(float t, float* values, std::uint32_t dimension,
                                           NiBSplineBasisData* basisData, std::uint32_t handle, float offset,
                                           float halfRange) const
{
    if (dimension > MaxDimension)
    {
        return;
    }
    std::int32_t start = 0;
    std::int32_t end = 0;
    NiBSplineCubicBasis& basis = basisData->Basis();
    basis.Compute(t, start, end);
    const float* weights = basis.GetValues();
    float point[4 * MaxDimension];
    DequantizeInt16(m_kCompactControlPoints.data() + handle + static_cast<std::size_t>(start) * dimension,
                    4 * dimension, offset, halfRange, point);
    for (std::uint32_t j = 0; j < dimension; ++j)
    {
        float sum = weights[0] * point[j];
        sum += weights[1] * point[dimension + j];
        sum += weights[2] * point[2 * dimension + j];
        sum += weights[3] * point[3 * dimension + j];
        values[j] = sum;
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
