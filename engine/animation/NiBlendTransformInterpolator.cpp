#include "engine/animation/NiBlendTransformInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBlendTransformInterpolator, NiBlendInterpolator)

NiObject* NiBlendTransformInterpolator::CreateObject()
{
    return new NiBlendTransformInterpolator;
}

bool NiBlendTransformInterpolator::EvaluateTransform(float time, NiObjectNET* target, NiQuatTransform& value)
{
    if (!TimeIsUnchanged(time))
    {
        if (!ComputeValue(time, target))
        {
            m_kCachedValue.MakeInvalid();
        }
        m_fLastTime = time;
    }
    value = m_kCachedValue;
    return !m_kCachedValue.IsTransformInvalid();
}

bool NiBlendTransformInterpolator::ComputeValue(float time, NiObjectNET* target)
{
    if (m_ucInterpCount == 1)
    {
        const float singleTime = SingleItemTime(time);
        NiQuatTransform single;
        if (singleTime == InvalidValue::Time || !m_pkSingleInterpolator ||
            !m_pkSingleInterpolator->EvaluateTransform(singleTime, target, single))
        {
            return false;
        }
        m_kCachedValue = single;
        return !single.IsTransformInvalid();
    }
    if (m_ucInterpCount == 0)
    {
        return false;
    }
    NormaliseWeights();

    NiPoint3 translate = NiPoint3::ZERO;
    float scale = 0.0f;
    Quaternion rotate(0.0f, 0.0f, 0.0f, 0.0f);
    // What the translation and scale totals lose beyond the items that gave nothing at all.
    float translateMissing = 0.0f;
    float scaleMissing = 0.0f;
    bool translateFound = false;
    bool rotateFound = false;
    bool scaleFound = false;
    const float total = BlendItems(time,
                                   [&](NiInterpolator& interpolator, float itemTime, float weight)
                                   {
                                       NiQuatTransform item;
                                       if (!interpolator.EvaluateTransform(itemTime, target, item))
                                       {
                                           return false;
                                       }
                                       if (item.IsTranslateValid())
                                       {
                                           translate += item.m_kTranslate * weight;
                                           translateFound = true;
                                       }
                                       else
                                       {
                                           translateMissing += weight;
                                       }
                                       if (item.IsScaleValid())
                                       {
                                           scale += item.m_fScale * weight;
                                           scaleFound = true;
                                       }
                                       else
                                       {
                                           scaleMissing += weight;
                                       }
                                       if (item.IsRotateValid())
                                       {
                                           Quaternion q = item.m_kRotate;
                                           if (rotateFound && rotate.Dot(q) < 0.0f)
                                           {
                                               q = q.Negate();
                                           }
                                           rotate = rotate.Add(q.Scaled(weight));
                                           rotateFound = true;
                                       }
                                       return true;
                                   });

    NiQuatTransform result;
    const float translateTotal = total - translateMissing;
    if (translateFound && translateTotal > 0.0f)
    {
        result.m_kTranslate = translate * (1.0f / translateTotal);
    }
    const float scaleTotal = total - scaleMissing;
    if (scaleFound && scaleTotal > 0.0f)
    {
        result.m_fScale = scale / scaleTotal;
    }
    if (rotateFound)
    {
        rotate.Normalize();
        result.m_kRotate = rotate;
    }
    m_kCachedValue = result;
    return !result.IsTransformInvalid();
}

NiObject* NiBlendTransformInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBlendTransformInterpolator;
    CopyMembers(clone, context);
    return clone;
}

void NiBlendTransformInterpolator::ReadFromStream(NiStream& stream)
{
    NiBlendInterpolator::ReadFromStream(stream);
    if (stream.GetFileVersion() <= NiStream::Version(10, 1, 0, 109))
    {
        // Older files stored a value here that nothing reads.
        NiQuatTransform dropped;
        dropped.ReadFromStream(stream);
    }
}

void NiBlendTransformInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBlendInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBlendTransformInterpolator"));
}
