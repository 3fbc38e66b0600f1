/*
 * Produces an animated float. At a new time the animation time becomes curve time, channel 0 is
 * evaluated and the result is kept in m_fFloatValue, which is also the answer when nothing new is
 * computed. The loaded constant and the evaluation cache are thus one field, and cloning, writing
 * and comparing use whatever it holds at that moment. Cloning, streaming and comparison run the
 * base class's part first and then handle the value and the handle.
 */
#include "engine/animation/NiBSplineFloatInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBSplineFloatInterpolator, NiBSplineInterpolator)

NiObject* NiBSplineFloatInterpolator::CreateObject()
{
    return new NiBSplineFloatInterpolator;
}

bool NiBSplineFloatInterpolator::EvaluateFloat(float time, NiObjectNET*, float& value)
{
    // ChannelEvaluable has to pass first, because EvaluateChannelValues dereferences the data and
    // basis without a check.
    if (!TimeIsUnchanged(time) && ChannelEvaluable(0))
    {
        float values[1] = {};
        EvaluateChannelValues(0, CurveTime(time), values);
        m_fFloatValue = values[0];
    }
    value = m_fFloatValue;
    m_fLastTime = time;
    return true;
}

void NiBSplineFloatInterpolator::CopyMembers(NiBSplineFloatInterpolator* clone, CloneContext& context)
{
    NiBSplineInterpolator::CopyMembers(clone, context);
    clone->m_fFloatValue = m_fFloatValue;
    clone->m_kFloatCPHandle = m_kFloatCPHandle;
}

NiObject* NiBSplineFloatInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBSplineFloatInterpolator;
    CopyMembers(clone, context);
    return clone;
}

void NiBSplineFloatInterpolator::ReadFromStream(NiStream& stream)
{
    NiBSplineInterpolator::ReadFromStream(stream);
    stream.Read(m_fFloatValue);
    stream.Read(m_kFloatCPHandle);
    // Comes last: it finds the channel through m_kFloatCPHandle and checks it against the data and
    // basis the base has read.
    ReportUnfitChannels();
}

void NiBSplineFloatInterpolator::WriteToStream(NiStream& stream)
{
    NiBSplineInterpolator::WriteToStream(stream);
    stream.Write(m_fFloatValue);
    stream.Write(m_kFloatCPHandle);
}

bool NiBSplineFloatInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiBSplineInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiBSplineFloatInterpolator*>(other);
    return m_fFloatValue == theirs->m_fFloatValue && m_kFloatCPHandle == theirs->m_kFloatCPHandle;
}

void NiBSplineFloatInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBSplineInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSplineFloatInterpolator"));
    strings.push_back(MakeFloatViewerString("m_fFloatValue", m_fFloatValue));
    strings.push_back(MakeUIntViewerString("m_kFloatCPHandle", m_kFloatCPHandle));
}
