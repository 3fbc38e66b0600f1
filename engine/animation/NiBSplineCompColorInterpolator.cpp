/*
 * Evaluates the colour channel from 16-bit control points, which one offset and half range shared
 * by red, green, blue and alpha turn back into floats. The parent's EvaluateColor calls
 * EvaluateChannelValues and keeps the result, while the other methods carry the range through
 * cloning, streaming and comparison. In the stream the range sits after the parent's fields.
 */
#include "engine/animation/NiBSplineCompColorInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBSplineCompColorInterpolator, NiBSplineColorInterpolator)

NiObject* NiBSplineCompColorInterpolator::CreateObject()
{
    return new NiBSplineCompColorInterpolator;
}

void NiBSplineCompColorInterpolator::EvaluateChannelValues(std::uint16_t channel, float t, float* values) const
{
    // A weighted sum s of stored points becomes offset + halfRange * s / 32767: with both set to
    // 0.5, -32767 gives 0 and 32767 gives 1. EvaluateColor tests ChannelEvaluable before coming
    // here, as m_spData is used unchecked.
    m_spData->EvaluateCompactChannel(t, values, ChannelDimension(channel), m_spBasisData, ControlHandle(channel),
                                     m_fOffset, m_fHalfRange);
}

NiObject* NiBSplineCompColorInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBSplineCompColorInterpolator;
    CopyMembers(clone, context);
    clone->m_fOffset = m_fOffset;
    clone->m_fHalfRange = m_fHalfRange;
    return clone;
}

void NiBSplineCompColorInterpolator::ReadFromStream(NiStream& stream)
{
    NiBSplineColorInterpolator::ReadFromStream(stream);
    stream.Read(m_fOffset);
    stream.Read(m_fHalfRange);
}

void NiBSplineCompColorInterpolator::WriteToStream(NiStream& stream)
{
    NiBSplineColorInterpolator::WriteToStream(stream);
    stream.Write(m_fOffset);
    stream.Write(m_fHalfRange);
}

bool NiBSplineCompColorInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiBSplineColorInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiBSplineCompColorInterpolator*>(other);
    return m_fOffset == theirs->m_fOffset && m_fHalfRange == theirs->m_fHalfRange;
}

void NiBSplineCompColorInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBSplineColorInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSplineCompColorInterpolator"));
}
