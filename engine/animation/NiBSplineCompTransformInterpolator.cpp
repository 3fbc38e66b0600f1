/*
 * Evaluates translation, rotation and scale from 16-bit control points, each channel with its own
 * offset and half range in m_afRanges. SetRange fills a pair, EvaluateChannelValues picks the pair
 * by channel number, and cloning, streaming and comparison treat the array as six plain floats.
 * Separate pairs keep a wide translation from coarsening the steps of rotation or scale.
 */
#include "engine/animation/NiBSplineCompTransformInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBSplineCompTransformInterpolator, NiBSplineTransformInterpolator)

NiObject* NiBSplineCompTransformInterpolator::CreateObject()
{
    return new NiBSplineCompTransformInterpolator;
}

void NiBSplineCompTransformInterpolator::SetRange(std::uint16_t channel, float offset, float halfRange)
{
    // Pairs start at 2 * channel: rotation, channel 1, uses elements 2 and 3. Channel 3 would land
    // on element 6, past the array, so higher numbers are ignored.
    if (channel < 3)
    {
        m_afRanges[2 * channel] = offset;
        m_afRanges[2 * channel + 1] = halfRange;
    }
}

void NiBSplineCompTransformInterpolator::EvaluateChannelValues(std::uint16_t channel, float t, float* values) const
{
    // The qualified calls bind to the parent's versions without virtual dispatch, so an override
    // in a further subclass would not be used. The channel must be 0 to 2, since it indexes the
    // array directly.
    m_spData->EvaluateCompactChannel(t, values, NiBSplineTransformInterpolator::ChannelDimension(channel),
                                     m_spBasisData, NiBSplineTransformInterpolator::ControlHandle(channel),
                                     m_afRanges[2 * channel], m_afRanges[2 * channel + 1]);
}

NiObject* NiBSplineCompTransformInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBSplineCompTransformInterpolator;
    CopyMembers(clone, context);
    for (int i = 0; i < 6; ++i)
    {
        clone->m_afRanges[i] = m_afRanges[i];
    }
    return clone;
}

void NiBSplineCompTransformInterpolator::ReadFromStream(NiStream& stream)
{
    NiBSplineTransformInterpolator::ReadFromStream(stream);
    for (float& range : m_afRanges)
    {
        stream.Read(range);
    }
}

void NiBSplineCompTransformInterpolator::WriteToStream(NiStream& stream)
{
    NiBSplineTransformInterpolator::WriteToStream(stream);
    for (const float range : m_afRanges)
    {
        stream.Write(range);
    }
}

bool NiBSplineCompTransformInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiBSplineTransformInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiBSplineCompTransformInterpolator*>(other);
    for (int i = 0; i < 6; ++i)
    {
        // A range holding not-a-number compares unequal even to its own copy.
        if (m_afRanges[i] != theirs->m_afRanges[i])
        {
            return false;
        }
    }
    return true;
}

void NiBSplineCompTransformInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBSplineTransformInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSplineCompTransformInterpolator"));
}
