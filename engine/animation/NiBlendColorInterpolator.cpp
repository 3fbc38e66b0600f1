/*
 * Blends the colours of the items and caches the result for the time it was computed at.
 * EvaluateColor refreshes the cache through ComputeValue when the time has changed, then hands out
 * the cached colour or reports failure. The validity flag always follows from the colour, so it is
 * derived again after each computation and each load.
 */
#include "engine/animation/NiBlendColorInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBlendColorInterpolator, NiBlendInterpolator)

NiObject* NiBlendColorInterpolator::CreateObject()
{
    return new NiBlendColorInterpolator;
}

bool NiBlendColorInterpolator::EvaluateColor(float time, NiObjectNET* target, NiColorA& value)
{
    if (!TimeIsUnchanged(time))
    {
        if (!ComputeValue(time, target))
        {
            // A failed computation does not touch the cached colour; without this the previous
            // time's colour would be returned as if it were new.
            m_kColorValue = InvalidValue::Color;
        }
        m_ucValueValid = IsValidColor(m_kColorValue) ? 1 : 0;
        m_fLastTime = time;
    }
    // The decision rests on the colour itself, so an item that succeeds but delivers an invalid
    // colour also ends in failure.
    if (!(IsValidColor(m_kColorValue)))
    {
        value = InvalidValue::Color;
        return false;
    }
    value = m_kColorValue;
    return true;
}

bool NiBlendColorInterpolator::ComputeValue(float time, NiObjectNET* target)
{
    if (m_ucInterpCount == 1)
    {
        const float singleTime = SingleItemTime(time);
        NiColorA single;
        if (singleTime == InvalidValue::Time || !m_pkSingleInterpolator ||
            !m_pkSingleInterpolator->EvaluateColor(singleTime, target, single))
        {
            return false;
        }
        m_kColorValue = single;
        return true;
    }
    if (m_ucInterpCount == 0)
    {
        return false;
    }
    // Must come before BlendItems, since changes to weights, priorities or ease factors only mark
    // the normalised weights as out of date.
    NormaliseWeights();
    NiColorA sum(0.0f, 0.0f, 0.0f, 0.0f);
    bool contributed = false;
    const float total = BlendItems(time,
                                   [&](NiInterpolator& interpolator, float itemTime, float weight)
                                   {
                                       NiColorA value;
                                       if (!interpolator.EvaluateColor(itemTime, target, value))
                                       {
                                           return false;
                                       }
                                       sum.r += weight * value.r;
                                       sum.g += weight * value.g;
                                       sum.b += weight * value.b;
                                       sum.a += weight * value.a;
                                       contributed = true;
                                       return true;
                                   });
    // Guards the division below: no item gave a colour, or those that did carry no weight.
    if (!contributed || total <= 0.0f)
    {
        return false;
    }
    // Dividing by the contributing weight keeps the brightness when an item drops out. Reds of 1.0
    // at weight 0.25 and 0.4 at weight 0.5 sum to 0.45; over a total of 0.75 that gives 0.6.
    m_kColorValue = NiColorA(sum.r / total, sum.g / total, sum.b / total, sum.a / total);
    return true;
}

NiObject* NiBlendColorInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBlendColorInterpolator;
    CopyMembers(clone, context);
    clone->m_kColorValue = m_kColorValue;
    clone->m_ucValueValid = m_ucValueValid;
    return clone;
}

void NiBlendColorInterpolator::ReadFromStream(NiStream& stream)
{
    NiBlendInterpolator::ReadFromStream(stream);
    m_kColorValue.ReadFromStream(stream);
    // The flag is not in the stream, so it has to be rebuilt from the colour just read.
    m_ucValueValid = IsValidColor(m_kColorValue) ? 1 : 0;
}

void NiBlendColorInterpolator::WriteToStream(NiStream& stream)
{
    NiBlendInterpolator::WriteToStream(stream);
    m_kColorValue.WriteToStream(stream);
}

bool NiBlendColorInterpolator::IsEqualTo(const NiObject* other) const
{
    return NiBlendInterpolator::IsEqualTo(other) &&
           m_kColorValue == static_cast<const NiBlendColorInterpolator*>(other)->m_kColorValue;
}

void NiBlendColorInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBlendInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBlendColorInterpolator"));
    strings.push_back(m_kColorValue.MakeViewerString("m_kColorValue"));
}
