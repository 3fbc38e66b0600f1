/*
 * Produces a transform whose translation, rotation and scale each come from their own curve or
 * stay at the stored value. An evaluation checks data and basis once, then tests the three handles
 * separately, so one missing curve does not stop the others. m_kTransformValue is both the
 * constant for parts without a curve and the cache of the last result. An evaluation succeeds when
 * that transform is not invalid as a whole, and only then is the time recorded.
 */
#include "engine/animation/NiBSplineTransformInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBSplineTransformInterpolator, NiBSplineInterpolator)

NiObject* NiBSplineTransformInterpolator::CreateObject()
{
    return new NiBSplineTransformInterpolator;
}

bool NiBSplineTransformInterpolator::EvaluateTransform(float time, NiObjectNET*, NiQuatTransform& value)
{
    // Nothing new can be computed in these cases, so the stored transform is the answer. The
    // pointer and basis tests also cover the dereferences below.
    if (TimeIsUnchanged(time) || !m_spData || !m_spBasisData || !m_spBasisData->IsUsable())
    {
        value = m_kTransformValue;
        if (m_kTransformValue.IsTransformInvalid())
        {
            // The caller's value has been written even so, but m_fLastTime is left alone, so this
            // time does not count as evaluated.
            return false;
        }
        m_fLastTime = time;
        return true;
    }
    // The parts are gathered in locals and stored once into the cache and the caller's value: a
    // copy of a value just written part by part would read it back through the store buffer.
    const float t = CurveTime(time);
    const NiBSplineData& data = *m_spData;
    const NiBSplineBasisData& basis = *m_spBasisData;
    const bool compact = UsesCompactPoints();
    // Starting from the stored parts is what lets a part without a fitting channel keep its value.
    NiPoint3 translate = m_kTransformValue.m_kTranslate;
    Quaternion rotate = m_kTransformValue.m_kRotate;
    float scale = m_kTransformValue.m_fScale;
    float values[4] = {};
    // ChannelFits also rejects INVALID_HANDLE, so no separate test is needed. The dimensions 3, 4
    // and 1 here must agree with ChannelDimension, which EvaluateChannelValues uses.
    if (data.ChannelFits(m_kTransCPHandle, 3, basis, compact))
    {
        EvaluateChannelValues(TRANSLATE, t, values);
        translate = NiPoint3(values[0], values[1], values[2]);
    }
    if (data.ChannelFits(m_kRotCPHandle, 4, basis, compact))
    {
        EvaluateChannelValues(ROTATE, t, values);
        rotate = Quaternion(values[0], values[1], values[2], values[3]);
        // Blending control points does not keep a quaternion at unit length: halfway between (1,
        // 0, 0, 0) and (0, 1, 0, 0) lies (0.5, 0.5, 0, 0), of length about 0.71.
        rotate.ApproximateNormalize();
    }
    if (data.ChannelFits(m_kScaleCPHandle, 1, basis, compact))
    {
        EvaluateChannelValues(SCALE, t, values);
        scale = values[0];
    }
    m_kTransformValue.m_kTranslate = translate;
    m_kTransformValue.m_kRotate = rotate;
    m_kTransformValue.m_fScale = scale;
    value.m_kTranslate = translate;
    value.m_kRotate = rotate;
    value.m_fScale = scale;
    if (m_kTransformValue.IsTransformInvalid())
    {
        return false;
    }
    m_fLastTime = time;
    return true;
}

bool NiBSplineTransformInterpolator::ChannelIsPosed(std::uint16_t channel) const
{
    // A part driven by control points is not posed. Channels from 3 up have a count of 0, pass
    // this test and end in the default case.
    if (ControlPointCount(channel) != 0)
    {
        return false;
    }
    switch (channel)
    {
    case TRANSLATE:
        // Without a curve, a part counts as posed when its stored value is valid.
        return m_kTransformValue.IsTranslateValid();
    case ROTATE:
        return m_kTransformValue.IsRotateValid();
    case SCALE:
        return m_kTransformValue.IsScaleValid();
    default:
        return false;
    }
}

void NiBSplineTransformInterpolator::SetControlHandle(std::uint32_t handle, std::uint16_t channel)
{
    switch (channel)
    {
    case TRANSLATE:
        m_kTransCPHandle = handle;
        break;
    case ROTATE:
        m_kRotCPHandle = handle;
        break;
    case SCALE:
        m_kScaleCPHandle = handle;
        break;
    default:
        break;
    }
}

void NiBSplineTransformInterpolator::CopyMembers(NiBSplineTransformInterpolator* clone, CloneContext& context)
{
    NiBSplineInterpolator::CopyMembers(clone, context);
    clone->m_kTransformValue = m_kTransformValue;
    clone->m_kTransCPHandle = m_kTransCPHandle;
    clone->m_kRotCPHandle = m_kRotCPHandle;
    clone->m_kScaleCPHandle = m_kScaleCPHandle;
}

NiObject* NiBSplineTransformInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBSplineTransformInterpolator;
    CopyMembers(clone, context);
    return clone;
}

void NiBSplineTransformInterpolator::ReadFromStream(NiStream& stream)
{
    NiBSplineInterpolator::ReadFromStream(stream);
    // The transform precedes the handles, in the order translation, rotation, scale, as
    // WriteToStream puts them.
    m_kTransformValue.ReadFromStream(stream);
    stream.Read(m_kTransCPHandle);
    stream.Read(m_kRotCPHandle);
    stream.Read(m_kScaleCPHandle);
    // Needs all three handles as well as the base's data and basis, so it runs last.
    ReportUnfitChannels();
}

void NiBSplineTransformInterpolator::WriteToStream(NiStream& stream)
{
    NiBSplineInterpolator::WriteToStream(stream);
    m_kTransformValue.WriteToStream(stream);
    stream.Write(m_kTransCPHandle);
    stream.Write(m_kRotCPHandle);
    stream.Write(m_kScaleCPHandle);
}

bool NiBSplineTransformInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiBSplineInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiBSplineTransformInterpolator*>(other);
    return m_kTransformValue == theirs->m_kTransformValue && m_kTransCPHandle == theirs->m_kTransCPHandle &&
           m_kRotCPHandle == theirs->m_kRotCPHandle && m_kScaleCPHandle == theirs->m_kScaleCPHandle;
}

void NiBSplineTransformInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBSplineInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSplineTransformInterpolator"));
    m_kTransformValue.AddViewerStrings(strings);
    strings.push_back(MakeUIntViewerString("m_kTransCPHandle", m_kTransCPHandle));
    strings.push_back(MakeUIntViewerString("m_kRotCPHandle", m_kRotCPHandle));
    strings.push_back(MakeUIntViewerString("m_kScaleCPHandle", m_kScaleCPHandle));
}
