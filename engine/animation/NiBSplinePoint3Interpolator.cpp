/*
 * Produces an animated point from channel 0, whose three values per control point are x, y and z.
 * An evaluation at a new time replaces m_kPoint3Value, and that same field answers when the time
 * is unchanged or the channel cannot be evaluated. Cloning, streaming and comparison run the base
 * class's part first, then handle the point and the handle.
 */
#include "engine/animation/NiBSplinePoint3Interpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBSplinePoint3Interpolator, NiBSplineInterpolator)

NiObject* NiBSplinePoint3Interpolator::CreateObject()
{
    return new NiBSplinePoint3Interpolator;
}

bool NiBSplinePoint3Interpolator::EvaluatePoint3(float time, NiObjectNET*, NiPoint3& value)
{
    if (!TimeIsUnchanged(time) && ChannelEvaluable(0))
    {
        // Three floats match the dimension given for channel 0; EvaluateChannelValues writes that
        // many.
        float values[3] = {};
        EvaluateChannelValues(0, CurveTime(time), values);
        m_kPoint3Value = NiPoint3(values[0], values[1], values[2]);
    }
    value = m_kPoint3Value;
    m_fLastTime = time;
    // The result is true even without a usable channel, as the stored point then serves as a
    // constant.
    return true;
}

void NiBSplinePoint3Interpolator::CopyMembers(NiBSplinePoint3Interpolator* clone, CloneContext& context)
{
    NiBSplineInterpolator::CopyMembers(clone, context);
    clone->m_kPoint3Value = m_kPoint3Value;
    clone->m_kPoint3CPHandle = m_kPoint3CPHandle;
}

NiObject* NiBSplinePoint3Interpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBSplinePoint3Interpolator;
    CopyMembers(clone, context);
    return clone;
}

void NiBSplinePoint3Interpolator::ReadFromStream(NiStream& stream)
{
    NiBSplineInterpolator::ReadFromStream(stream);
    // The order x, y, z, handle must match WriteToStream, or the fields after a mismatch are read
    // from the wrong bytes.
    stream.Read(m_kPoint3Value.x);
    stream.Read(m_kPoint3Value.y);
    stream.Read(m_kPoint3Value.z);
    stream.Read(m_kPoint3CPHandle);
    ReportUnfitChannels();
}

void NiBSplinePoint3Interpolator::WriteToStream(NiStream& stream)
{
    NiBSplineInterpolator::WriteToStream(stream);
    stream.Write(m_kPoint3Value.x);
    stream.Write(m_kPoint3Value.y);
    stream.Write(m_kPoint3Value.z);
    stream.Write(m_kPoint3CPHandle);
}

bool NiBSplinePoint3Interpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiBSplineInterpolator::IsEqualTo(other))
    {
        return false;
    }
    // The cast needs an object of this class, so the base comparison has to come first.
    const auto* theirs = static_cast<const NiBSplinePoint3Interpolator*>(other);
    return m_kPoint3Value.x == theirs->m_kPoint3Value.x && m_kPoint3Value.y == theirs->m_kPoint3Value.y &&
           m_kPoint3Value.z == theirs->m_kPoint3Value.z && m_kPoint3CPHandle == theirs->m_kPoint3CPHandle;
}

void NiBSplinePoint3Interpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBSplineInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSplinePoint3Interpolator"));
    strings.push_back(MakeUIntViewerString("m_kPoint3CPHandle", m_kPoint3CPHandle));
}
