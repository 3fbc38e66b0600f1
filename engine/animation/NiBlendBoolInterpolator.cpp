/*
 * Answers a bool query from a cache, or from the items when the time has moved on. EvaluateBool
 * calls ComputeValue only if the time changed; ComputeValue passes a lone item's value through, or
 * lets several items vote by weight with the base class's NormaliseWeights and BlendItems. The
 * result is kept in one byte with three states: 0, 1 and InvalidValue::Bool for no answer.
 */
#include "engine/animation/NiBlendBoolInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBlendBoolInterpolator, NiBlendInterpolator)

NiObject* NiBlendBoolInterpolator::CreateObject()
{
    return new NiBlendBoolInterpolator;
}

bool NiBlendBoolInterpolator::EvaluateBool(float time, NiObjectNET* target, bool& value)
{
    if (!TimeIsUnchanged(time))
    {
        // ComputeValue leaves the cached byte alone when it fails, so it is overwritten here;
        // otherwise the answer of an earlier time would pass for the current one.
        if (!ComputeValue(time, target))
        {
            m_bBoolValue = InvalidValue::Bool;
        }
        // Recorded after a failure as well, so the lack of an answer is cached just like a value.
        m_fLastTime = time;
    }
    if (!(m_bBoolValue != InvalidValue::Bool))
    {
        value = false;
        return false;
    }
    value = m_bBoolValue == 1;
    return true;
}

bool NiBlendBoolInterpolator::ComputeValue(float time, NiObjectNET* target)
{
    if (m_ucInterpCount == 1)
    {
        const float singleTime = SingleItemTime(time);
        bool single = false;
        if (singleTime == InvalidValue::Time || !m_pkSingleInterpolator ||
            !m_pkSingleInterpolator->EvaluateBool(singleTime, target, single))
        {
            return false;
        }
        m_bBoolValue = single ? 1 : 0;
        return true;
    }
    if (m_ucInterpCount == 0)
    {
        return false;
    }
    NormaliseWeights();
    float trueWeight = 0.0f;
    bool contributed = false;
    const float total = BlendItems(time,
                                   [&](NiInterpolator& interpolator, float itemTime, float weight)
                                   {
                                       bool value = false;
                                       if (!interpolator.EvaluateBool(itemTime, target, value))
                                       {
                                           // An item without a value must not count as a vote for
                                           // false.
                                           return false;
                                       }
                                       trueWeight += value ? weight : 0.0f;
                                       contributed = true;
                                       return true;
                                   });
    if (!contributed || total <= 0.0f)
    {
        return false;
    }
    // With 0.3 for true and 0.7 for false the ratio is 0.3, which gives 0. An even split gives
    // exactly 0.5, which is not below the limit, so a tie is true.
    m_bBoolValue = trueWeight / total < 0.5f ? 0 : 1;
    return true;
}

NiObject* NiBlendBoolInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBlendBoolInterpolator;
    CopyMembers(clone, context);
    clone->m_bBoolValue = m_bBoolValue;
    return clone;
}

void NiBlendBoolInterpolator::ReadFromStream(NiStream& stream)
{
    NiBlendInterpolator::ReadFromStream(stream);
    stream.Read(m_bBoolValue);
}

void NiBlendBoolInterpolator::WriteToStream(NiStream& stream)
{
    NiBlendInterpolator::WriteToStream(stream);
    stream.Write(m_bBoolValue);
}

bool NiBlendBoolInterpolator::IsEqualTo(const NiObject* other) const
{
    return NiBlendInterpolator::IsEqualTo(other) &&
           m_bBoolValue == static_cast<const NiBlendBoolInterpolator*>(other)->m_bBoolValue;
}

void NiBlendBoolInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBlendInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBlendBoolInterpolator"));
    strings.push_back(MakeUIntViewerString("m_bBoolValue", m_bBoolValue));
}
