/*
 * Holds what the B-spline interpolators share: the time range, the links to control points and
 * basis, and the checks made before a curve is evaluated. A derived class supplies handles and
 * dimensions through virtual methods; its evaluation tests the channel, maps the time with
 * CurveTime and calls EvaluateChannelValues. The range, data and basis are streamed here ahead of
 * the derived fields, so the derived reader can check its handles once it has read them.
 */
#include "engine/animation/NiBSplineInterpolator.h"

#include "engine/animation/AnimationLog.h"
#include "engine/animation/AnimationStreamLinks.h"
#include "engine/main/core/NiStream.h"

#include <string>

NI_IMPLEMENT_TYPE_RECORD(NiBSplineInterpolator, NiInterpolator)

std::uint32_t NiBSplineInterpolator::ControlPointCount(std::uint16_t channel) const
{
    // The count comes from the basis alone and does not show that the pool holds that many points;
    // ChannelEvaluable tests that.
    if (channel >= ChannelCount() || !m_spData || !m_spBasisData || ControlHandle(channel) == INVALID_HANDLE)
    {
        return 0;
    }
    const std::int32_t count = m_spBasisData->Basis().GetControlPointCount();
    return count > 0 ? static_cast<std::uint32_t>(count) : 0u;
}

std::uint32_t NiBSplineInterpolator::ChannelByteSize(std::uint16_t channel) const
{
    // For 10 control points of 3 values this gives 120 bytes in the float pool and 60 in the
    // compact one.
    return ControlPointCount(channel) * ChannelDimension(channel) * (UsesCompactPoints() ? 2u : 4u);
}

void NiBSplineInterpolator::GetTimeRange(float& start, float& end) const
{
    // Both ends must still have their initial values; a range with one end set is returned as it
    // is.
    if (m_fStartTime == FLT_MAX && m_fEndTime == -FLT_MAX)
    {
        start = 0.0f;
        end = 0.0f;
        return;
    }
    start = m_fStartTime;
    end = m_fEndTime;
}

NiPointer<NiInterpolator> NiBSplineInterpolator::CopyForTimeRange(float, float)
{
    return nullptr;
}

float NiBSplineInterpolator::CurveTime(float time) const
{
    const float span = m_fEndTime - m_fStartTime;
    // An empty range would divide by zero, and the second test catches a NaN span, which is
    // unequal to itself.
    if (span == 0.0f || !(span == span))
    {
        return 0.0f;
    }
    // With a range of 2 to 6, time 3 gives 0.25. Nothing is clamped here: time 7 gives 1.25.
    return (time - m_fStartTime) / span;
}

bool NiBSplineInterpolator::ChannelEvaluable(std::uint16_t channel) const
{
    const std::uint32_t handle = ControlHandle(channel);
    // The pointer tests must precede the calls through them.
    return handle != INVALID_HANDLE && m_spData && m_spBasisData && m_spBasisData->IsUsable() &&
           m_spData->ChannelFits(handle, ChannelDimension(channel), *m_spBasisData, UsesCompactPoints());
}

void NiBSplineInterpolator::EvaluateChannelValues(std::uint16_t channel, float t, float* values) const
{
    // The caller must have had true from ChannelEvaluable or an equal check, and values must have
    // room for the channel's dimension.
    m_spData->EvaluateChannel(t, values, ChannelDimension(channel), m_spBasisData, ControlHandle(channel));
}

void NiBSplineInterpolator::ReportUnfitChannels() const
{
    for (std::uint16_t channel = 0; channel < ChannelCount(); ++channel)
    {
        // A channel without a handle is a normal constant and is not reported.
        if (ControlHandle(channel) != INVALID_HANDLE && !ChannelEvaluable(channel))
        {
            const std::string reason = std::string(GetClassName()) + " channel " + std::to_string(channel) +
                                       " names control points its data or basis lack; it keeps its constant value";
            LogAnimationProblem(reason.c_str());
        }
    }
}

void NiBSplineInterpolator::CopyMembers(NiBSplineInterpolator* clone, CloneContext& context)
{
    NiInterpolator::CopyMembers(clone, context);
    clone->m_fStartTime = m_fStartTime;
    clone->m_fEndTime = m_fEndTime;
    clone->m_spData = m_spData;
    // Without a basis the clone's pointer stays null.
    if (m_spBasisData)
    {
        clone->m_spBasisData = static_cast<NiBSplineBasisData*>(m_spBasisData->GetOrCreateClone(context));
    }
}

void NiBSplineInterpolator::ReadFromStream(NiStream& stream)
{
    NiInterpolator::ReadFromStream(stream);
    stream.Read(m_fStartTime);
    stream.Read(m_fEndTime);
    // Both links are needed at once, since the derived readers call ReportUnfitChannels before
    // they return.
    m_spData = ReadLinkNowAs<NiBSplineData>(stream, "the B-spline interpolator's data");
    m_spBasisData = ReadLinkNowAs<NiBSplineBasisData>(stream, "the B-spline interpolator's basis");
}

bool NiBSplineInterpolator::RegisterForWrite(NiStream& stream)
{
    if (!NiInterpolator::RegisterForWrite(stream))
    {
        return false;
    }
    // WriteToStream writes these two objects as links, so they are registered along with the
    // interpolator.
    if (m_spData)
    {
        m_spData->RegisterForWrite(stream);
    }
    if (m_spBasisData)
    {
        m_spBasisData->RegisterForWrite(stream);
    }
    return true;
}

void NiBSplineInterpolator::WriteToStream(NiStream& stream)
{
    NiInterpolator::WriteToStream(stream);
    stream.Write(m_fStartTime);
    stream.Write(m_fEndTime);
    stream.WriteLink(m_spData);
    stream.WriteLink(m_spBasisData);
}

namespace
{
template <class T> bool BothAbsentOrEqual(const T* a, const T* b)
{
    // Two nulls are equal, one null is not, and two objects are compared by content.
    return (!a && !b) || (a && b && a->IsEqualTo(b));
}
} // namespace

bool NiBSplineInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiBSplineInterpolator*>(other);
    // The template argument is spelled out because it cannot be deduced from a smart pointer.
    return m_fStartTime == theirs->m_fStartTime && m_fEndTime == theirs->m_fEndTime &&
           BothAbsentOrEqual<NiBSplineData>(m_spData, theirs->m_spData) &&
           BothAbsentOrEqual<NiBSplineBasisData>(m_spBasisData, theirs->m_spBasisData);
}

void NiBSplineInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBSplineInterpolator"));
    strings.push_back(MakeFloatViewerString("m_fStartTime", m_fStartTime));
    strings.push_back(MakeFloatViewerString("m_fEndTime", m_fEndTime));
    if (m_spData)
    {
        m_spData->AddViewerStrings(strings);
    }
    if (m_spBasisData)
    {
        m_spBasisData->AddViewerStrings(strings);
    }
}
