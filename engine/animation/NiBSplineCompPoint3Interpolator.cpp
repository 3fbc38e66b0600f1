/*
 * Evaluates a point channel from 16-bit control points, with one offset and half range for all its
 * components. The range is applied at evaluation, after the four points of the window have been
 * weighted, so the stored shorts stay as they are. Cloning, streaming and comparison each add the
 * range to the parent's part.
 */
#include "engine/animation/NiBSplineCompPoint3Interpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBSplineCompPoint3Interpolator, NiBSplinePoint3Interpolator)

NiObject* NiBSplineCompPoint3Interpolator::CreateObject()
{
    return new NiBSplineCompPoint3Interpolator;
}

void NiBSplineCompPoint3Interpolator::EvaluateChannelValues(std::uint16_t channel, float t, float* values) const
{
    // Neighbouring stored values lie halfRange / 32767 apart in every component: a half range of
    // 327.67 gives steps of 0.01, even for a component that barely moves.
    m_spData->EvaluateCompactChannel(t, values, ChannelDimension(channel), m_spBasisData, ControlHandle(channel),
                                     m_fOffset, m_fHalfRange);
}

NiObject* NiBSplineCompPoint3Interpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBSplineCompPoint3Interpolator;
    CopyMembers(clone, context);
    clone->m_fOffset = m_fOffset;
    clone->m_fHalfRange = m_fHalfRange;
    return clone;
}

void NiBSplineCompPoint3Interpolator::ReadFromStream(NiStream& stream)
{
    NiBSplinePoint3Interpolator::ReadFromStream(stream);
    // Offset comes first, as WriteToStream lays it out; both sides must change together.
    stream.Read(m_fOffset);
    stream.Read(m_fHalfRange);
}

void NiBSplineCompPoint3Interpolator::WriteToStream(NiStream& stream)
{
    NiBSplinePoint3Interpolator::WriteToStream(stream);
    stream.Write(m_fOffset);
    stream.Write(m_fHalfRange);
}

bool NiBSplineCompPoint3Interpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiBSplinePoint3Interpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiBSplineCompPoint3Interpolator*>(other);
    return m_fOffset == theirs->m_fOffset && m_fHalfRange == theirs->m_fHalfRange;
}

void NiBSplineCompPoint3Interpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBSplinePoint3Interpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSplineCompPoint3Interpolator"));
}
