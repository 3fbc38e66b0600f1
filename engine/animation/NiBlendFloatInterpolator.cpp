/*
 * Produces one float from the weighted items and holds it until the time changes. EvaluateFloat
 * asks ComputeValue for a fresh number when needed, and ComputeValue takes either the lone item's
 * value or a weighted mean over the items that delivered one. InvalidValue::Float in the cache
 * stands for no result, so no separate flag is kept.
 */
#include "engine/animation/NiBlendFloatInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBlendFloatInterpolator, NiBlendInterpolator)

NiObject* NiBlendFloatInterpolator::CreateObject()
{
    return new NiBlendFloatInterpolator;
}

bool NiBlendFloatInterpolator::EvaluateFloat(float time, NiObjectNET* target, float& value)
{
    if (!TimeIsUnchanged(time))
    {
        if (!ComputeValue(time, target))
        {
            // Clears what an earlier time left behind, because ComputeValue writes the cache only
            // on success.
            m_fFloatValue = InvalidValue::Float;
        }
        m_fLastTime = time;
    }
    if (!(IsValidFloat(m_fFloatValue)))
    {
        value = InvalidValue::Float;
        return false;
    }
    value = m_fFloatValue;
    return true;
}

bool NiBlendFloatInterpolator::ComputeValue(float time, NiObjectNET* target)
{
    if (m_ucInterpCount == 1)
    {
        // A lone item skips the weights altogether: its value is taken unscaled, whatever weight
        // it was added with.
        const float singleTime = SingleItemTime(time);
        float single = 0.0f;
        if (singleTime == InvalidValue::Time || !m_pkSingleInterpolator ||
            !m_pkSingleInterpolator->EvaluateFloat(singleTime, target, single))
        {
            return false;
        }
        m_fFloatValue = single;
        return true;
    }
    if (m_ucInterpCount == 0)
    {
        return false;
    }
    NormaliseWeights();
    float sum = 0.0f;
    bool contributed = false;
    const float total = BlendItems(time,
                                   [&](NiInterpolator& interpolator, float itemTime, float weight)
                                   {
                                       float value = 0.0f;
                                       if (!interpolator.EvaluateFloat(itemTime, target, value))
                                       {
                                           // Leaves before the sum is touched, so a missing value
                                           // does not pull the mean towards zero.
                                           return false;
                                       }
                                       sum += weight * value;
                                       contributed = true;
                                       return true;
                                   });
    if (!contributed || total <= 0.0f)
    {
        return false;
    }
    // Values 10 at weight 0.5 and 20 at weight 0.3 sum to 11; if a third item of weight 0.2 gave
    // nothing, the total is 0.8 and the result 13.75.
    m_fFloatValue = sum / total;
    return true;
}

NiObject* NiBlendFloatInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBlendFloatInterpolator;
    CopyMembers(clone, context);
    clone->m_fFloatValue = m_fFloatValue;
    return clone;
}

void NiBlendFloatInterpolator::ReadFromStream(NiStream& stream)
{
    NiBlendInterpolator::ReadFromStream(stream);
    stream.Read(m_fFloatValue);
}

void NiBlendFloatInterpolator::WriteToStream(NiStream& stream)
{
    NiBlendInterpolator::WriteToStream(stream);
    stream.Write(m_fFloatValue);
}

bool NiBlendFloatInterpolator::IsEqualTo(const NiObject* other) const
{
    // The cast is reached only after the base comparison has succeeded. The cached result takes
    // part, compared exactly.
    return NiBlendInterpolator::IsEqualTo(other) &&
           m_fFloatValue == static_cast<const NiBlendFloatInterpolator*>(other)->m_fFloatValue;
}

void NiBlendFloatInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBlendInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBlendFloatInterpolator"));
    strings.push_back(MakeFloatViewerString("m_fFloatValue", m_fFloatValue));
}
