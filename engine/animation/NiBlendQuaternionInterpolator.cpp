/*
 * Evaluates a blended rotation and caches it for repeated calls at the same time.
 * EvaluateQuaternion goes through ComputeValue only when the base reports a changed time; after
 * that the cached quaternion alone decides success, with INVALID standing for failure.
 * ComputeValue passes a lone item's rotation through without weighting and folds several items
 * into a running unit quaternion. The cached rotation is also part of cloning, streaming and
 * comparison.
 */
#include "engine/animation/NiBlendQuaternionInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBlendQuaternionInterpolator, NiBlendInterpolator)

NiObject* NiBlendQuaternionInterpolator::CreateObject()
{
    return new NiBlendQuaternionInterpolator;
}

bool NiBlendQuaternionInterpolator::EvaluateQuaternion(float time, NiObjectNET* target, Quaternion& value)
{
    if (!TimeIsUnchanged(time))
    {
        if (!ComputeValue(time, target))
        {
            // A failure is cached as well, so asking again at an unchanged time returns false
            // without evaluating the items anew.
            m_kQuaternionValue = Quaternion::INVALID;
        }
        m_fLastTime = time;
    }
    if (!(IsValidQuaternion(m_kQuaternionValue)))
    {
        value = Quaternion::INVALID;
        return false;
    }
    value = m_kQuaternionValue;
    return true;
}

bool NiBlendQuaternionInterpolator::ComputeValue(float time, NiObjectNET* target)
{
    if (m_ucInterpCount == 1)
    {
        const float singleTime = SingleItemTime(time);
        Quaternion single;
        if (singleTime == InvalidValue::Time || !m_pkSingleInterpolator ||
            !m_pkSingleInterpolator->EvaluateQuaternion(singleTime, target, single))
        {
            return false;
        }
        m_kQuaternionValue = single;
        return true;
    }
    if (m_ucInterpCount == 0)
    {
        return false;
    }
    NormaliseWeights();
    Quaternion sum(0.0f, 0.0f, 0.0f, 0.0f);
    float sumWeight = 0.0f;
    BlendItems(time,
               [&](NiInterpolator& interpolator, float itemTime, float weight)
               {
                   Quaternion value;
                   if (!interpolator.EvaluateQuaternion(itemTime, target, value))
                   {
                       return false;
                   }
                   // The first item skips this test and sets the side for the rest. A dot of -0.9
                   // puts the value on the far side; negating it gives 0.9 and the same rotation.
                   if (sumWeight > 0.0f && sum.Dot(value) < 0.0f)
                   {
                       value = value.Negate();
                   }
                   // Scaling the unit sum by the weight gathered so far keeps earlier items in
                   // proportion: with weights 0.5, 0.25 and 0.25, the third step adds 0.25 of its
                   // value to 0.75 of the sum.
                   sum = sum.Scaled(sumWeight).Add(value.Scaled(weight));
                   sum.Normalize();
                   sumWeight += weight;
                   return true;
               });
    // Without any gathered weight the sum may still be all zeros, which is no rotation and must
    // not reach the cache.
    if (sumWeight <= 0.0f)
    {
        return false;
    }
    m_kQuaternionValue = sum;
    return true;
}

NiObject* NiBlendQuaternionInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBlendQuaternionInterpolator;
    CopyMembers(clone, context);
    clone->m_kQuaternionValue = m_kQuaternionValue;
    return clone;
}

void NiBlendQuaternionInterpolator::ReadFromStream(NiStream& stream)
{
    NiBlendInterpolator::ReadFromStream(stream);
    m_kQuaternionValue.ReadFromStream(stream);
}

void NiBlendQuaternionInterpolator::WriteToStream(NiStream& stream)
{
    NiBlendInterpolator::WriteToStream(stream);
    stream.Write(m_kQuaternionValue.w);
    stream.Write(m_kQuaternionValue.x);
    stream.Write(m_kQuaternionValue.y);
    stream.Write(m_kQuaternionValue.z);
}

bool NiBlendQuaternionInterpolator::IsEqualTo(const NiObject* other) const
{
    // The base comparison comes first and ends the expression when it fails, so the cast is
    // reached only after it has passed.
    return NiBlendInterpolator::IsEqualTo(other) &&
           m_kQuaternionValue == static_cast<const NiBlendQuaternionInterpolator*>(other)->m_kQuaternionValue;
}

void NiBlendQuaternionInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBlendInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBlendQuaternionInterpolator"));
    strings.push_back(m_kQuaternionValue.MakeViewerString("m_kQuaternionValue"));
}
