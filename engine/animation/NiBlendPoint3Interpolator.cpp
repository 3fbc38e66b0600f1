/*
 * Blends the point values of several interpolators into one and keeps the result for repeated
 * queries. A query at a new time goes to ComputeValue, which asks a single item directly or
 * averages several by normalised weight through the base's BlendItems. The outcome, or the invalid
 * point after a failure, stays in m_kPoint3Value, which the stream, clone and comparison methods
 * handle after the base's part.
 */
#include "engine/animation/NiBlendPoint3Interpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBlendPoint3Interpolator, NiBlendInterpolator)

NiObject* NiBlendPoint3Interpolator::CreateObject()
{
    return new NiBlendPoint3Interpolator;
}

bool NiBlendPoint3Interpolator::EvaluatePoint3(float time, NiObjectNET* target, NiPoint3& value)
{
    if (!TimeIsUnchanged(time))
    {
        // A failure is stored as the invalid point, so asking again at the same time fails without
        // evaluating the items again.
        if (!ComputeValue(time, target))
        {
            m_kPoint3Value = InvalidValue::Point3;
        }
        m_ucValueValid = IsValidPoint3(m_kPoint3Value) ? 1 : 0;
        m_fLastTime = time;
    }
    if (!(IsValidPoint3(m_kPoint3Value)))
    {
        value = InvalidValue::Point3;
        return false;
    }
    value = m_kPoint3Value;
    return true;
}

bool NiBlendPoint3Interpolator::ComputeValue(float time, NiObjectNET* target)
{
    if (m_ucInterpCount == 1)
    {
        const float singleTime = SingleItemTime(time);
        NiPoint3 single;
        if (singleTime == InvalidValue::Time || !m_pkSingleInterpolator ||
            !m_pkSingleInterpolator->EvaluatePoint3(singleTime, target, single))
        {
            return false;
        }
        m_kPoint3Value = single;
        return true;
    }
    if (m_ucInterpCount == 0)
    {
        return false;
    }
    // BlendItems reads the normalised weights as they stand, so pending changes must be worked in
    // first.
    NormaliseWeights();
    NiPoint3 sum = NiPoint3::ZERO;
    bool contributed = false;
    const float total = BlendItems(time,
                                   [&](NiInterpolator& interpolator, float itemTime, float weight)
                                   {
                                       NiPoint3 value;
                                       if (!interpolator.EvaluatePoint3(itemTime, target, value))
                                       {
                                           return false;
                                       }
                                       sum += value * weight;
                                       contributed = true;
                                       return true;
                                   });
    if (!contributed || total <= 0.0f)
    {
        return false;
    }
    // Dividing by total shares out the weight of items that gave nothing. With weights 0.5, 0.3
    // and 0.2 and no value from the third, total is 0.8, so the first two count as 0.625 and
    // 0.375.
    m_kPoint3Value = sum * (1.0f / total);
    return true;
}

NiObject* NiBlendPoint3Interpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBlendPoint3Interpolator;
    CopyMembers(clone, context);
    clone->m_kPoint3Value = m_kPoint3Value;
    clone->m_ucValueValid = m_ucValueValid;
    return clone;
}

void NiBlendPoint3Interpolator::ReadFromStream(NiStream& stream)
{
    NiBlendInterpolator::ReadFromStream(stream);
    m_kPoint3Value.ReadFromStream(stream);
    // The file does not hold this flag; it is derived from the value just read.
    m_ucValueValid = IsValidPoint3(m_kPoint3Value) ? 1 : 0;
}

void NiBlendPoint3Interpolator::WriteToStream(NiStream& stream)
{
    NiBlendInterpolator::WriteToStream(stream);
    m_kPoint3Value.WriteToStream(stream);
}

bool NiBlendPoint3Interpolator::IsEqualTo(const NiObject* other) const
{
    return NiBlendInterpolator::IsEqualTo(other) &&
           m_kPoint3Value == static_cast<const NiBlendPoint3Interpolator*>(other)->m_kPoint3Value;
}

void NiBlendPoint3Interpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBlendInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBlendPoint3Interpolator"));
    strings.push_back(MakePoint3ViewerString(m_kPoint3Value, "m_kPoint3Value"));
}
