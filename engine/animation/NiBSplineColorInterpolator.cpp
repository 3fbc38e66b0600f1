/*
 * Evaluates a colour curve into m_kColorAValue and hands that member out, so it serves both as the
 * constant for a missing channel and as the cached result of the last evaluation. Saving,
 * comparing and cloning therefore see the latest computed colour, not the one first loaded.
 * EvaluateChannelValues is virtual, which lets the compact subclass reuse EvaluateColor and change
 * only how the control points are read.
 */
#include "engine/animation/NiBSplineColorInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBSplineColorInterpolator, NiBSplineInterpolator)

NiObject* NiBSplineColorInterpolator::CreateObject()
{
    return new NiBSplineColorInterpolator;
}

bool NiBSplineColorInterpolator::EvaluateColor(float time, NiObjectNET*, NiColorA& value)
{
    // A repeated time skips the spline work, and a channel that cannot be evaluated leaves the
    // stored colour as it is; both cases still return true.
    if (!TimeIsUnchanged(time) && ChannelEvaluable(0))
    {
        float values[4] = {};
        EvaluateChannelValues(0, CurveTime(time), values);
        m_kColorAValue = NiColorA(values[0], values[1], values[2], values[3]);
    }
    value = m_kColorAValue;
    m_fLastTime = time;
    return true;
}

void NiBSplineColorInterpolator::CopyMembers(NiBSplineColorInterpolator* clone, CloneContext& context)
{
    NiBSplineInterpolator::CopyMembers(clone, context);
    clone->m_kColorAValue = m_kColorAValue;
    clone->m_kColorACPHandle = m_kColorACPHandle;
}

NiObject* NiBSplineColorInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBSplineColorInterpolator;
    CopyMembers(clone, context);
    return clone;
}

void NiBSplineColorInterpolator::ReadFromStream(NiStream& stream)
{
    NiBSplineInterpolator::ReadFromStream(stream);
    stream.Read(m_kColorAValue.r);
    stream.Read(m_kColorAValue.g);
    stream.Read(m_kColorAValue.b);
    stream.Read(m_kColorAValue.a);
    stream.Read(m_kColorACPHandle);
    // A compact subclass reads its offset and half range only after this returns, so nothing run
    // from here can rely on them.
    ReportUnfitChannels();
}

void NiBSplineColorInterpolator::WriteToStream(NiStream& stream)
{
    NiBSplineInterpolator::WriteToStream(stream);
    stream.Write(m_kColorAValue.r);
    stream.Write(m_kColorAValue.g);
    stream.Write(m_kColorAValue.b);
    stream.Write(m_kColorAValue.a);
    stream.Write(m_kColorACPHandle);
}

bool NiBSplineColorInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiBSplineInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiBSplineColorInterpolator*>(other);
    return m_kColorAValue.r == theirs->m_kColorAValue.r && m_kColorAValue.g == theirs->m_kColorAValue.g &&
           m_kColorAValue.b == theirs->m_kColorAValue.b && m_kColorAValue.a == theirs->m_kColorAValue.a &&
           m_kColorACPHandle == theirs->m_kColorACPHandle;
}

void NiBSplineColorInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBSplineInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSplineColorInterpolator"));
    strings.push_back(MakeUIntViewerString("m_kColorACPHandle", m_kColorACPHandle));
}
