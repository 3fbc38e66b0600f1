/*
 * Evaluates a float channel stored as 16-bit control points, mapping the weighted sum through one
 * offset and half range. EvaluateChannelValues replaces the parent's way of reading the points.
 * The other methods add the range to what the parent clones, streams and compares, with the
 * parent's part done first.
 */
#include "engine/animation/NiBSplineCompFloatInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBSplineCompFloatInterpolator, NiBSplineFloatInterpolator)

NiObject* NiBSplineCompFloatInterpolator::CreateObject()
{
    return new NiBSplineCompFloatInterpolator;
}

void NiBSplineCompFloatInterpolator::EvaluateChannelValues(std::uint16_t channel, float t, float* values) const
{
    // With offset 10 and half range 4, a weighted sum of 32767 gives 14, 0 gives 10 and -32767
    // gives 6.
    m_spData->EvaluateCompactChannel(t, values, ChannelDimension(channel), m_spBasisData, ControlHandle(channel),
                                     m_fOffset, m_fHalfRange);
}

NiObject* NiBSplineCompFloatInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBSplineCompFloatInterpolator;
    CopyMembers(clone, context);
    // Without these two copies the clone would keep the FLT_MAX defaults and expand the same
    // points to huge values.
    clone->m_fOffset = m_fOffset;
    clone->m_fHalfRange = m_fHalfRange;
    return clone;
}

void NiBSplineCompFloatInterpolator::ReadFromStream(NiStream& stream)
{
    NiBSplineFloatInterpolator::ReadFromStream(stream);
    stream.Read(m_fOffset);
    stream.Read(m_fHalfRange);
}

void NiBSplineCompFloatInterpolator::WriteToStream(NiStream& stream)
{
    NiBSplineFloatInterpolator::WriteToStream(stream);
    stream.Write(m_fOffset);
    stream.Write(m_fHalfRange);
}

bool NiBSplineCompFloatInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiBSplineFloatInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiBSplineCompFloatInterpolator*>(other);
    return m_fOffset == theirs->m_fOffset && m_fHalfRange == theirs->m_fHalfRange;
}

void NiBSplineCompFloatInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBSplineFloatInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSplineCompFloatInterpolator"));
}
