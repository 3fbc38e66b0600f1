/*
 * Evaluates a blended transform whose translation, rotation and scale may each come from a
 * different subset of the items. EvaluateTransform answers from the cache while the time is
 * unchanged; otherwise ComputeValue fills a local transform that goes to both the cache and the
 * caller. With several items, one pass over BlendItems gathers weighted sums for the parts, and
 * each part is then normalised on its own. A part that no item supplied stays invalid, and the
 * whole counts as failed only when the transform ends up invalid.
 */
#include "engine/animation/NiBlendTransformInterpolator.h"

#include "engine/main/core/NiStream.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiBlendTransformInterpolator, NiBlendInterpolator)

NiObject* NiBlendTransformInterpolator::CreateObject()
{
    return new NiBlendTransformInterpolator;
}

bool NiBlendTransformInterpolator::EvaluateTransform(float time, NiObjectNET* target, NiQuatTransform& value)
{
    if (TimeIsUnchanged(time))
    {
        // The caller's value is overwritten even when the cached result is invalid, so a failed
        // evaluation looks the same on a repeated call as on the first.
        value = m_kCachedValue;
        return !m_kCachedValue.IsTransformInvalid();
    }
    // Computed into a local and stored into the cache and the caller's value alike: copying the
    // cache just after writing it part by part would wait on the store buffer.
    NiQuatTransform result;
    if (!ComputeValue(time, target, result))
    {
        // A failing item may have written some parts before it gave up; this clears them so that
        // no partial result is cached.
        result.MakeInvalid();
    }
    m_fLastTime = time;
    m_kCachedValue = result;
    value = result;
    return !result.IsTransformInvalid();
}

bool NiBlendTransformInterpolator::ComputeValue(float time, NiObjectNET* target, NiQuatTransform& result)
{
    if (m_ucInterpCount == 1)
    {
        const float singleTime = SingleItemTime(time);
        // A lone item writes straight into result, with no weighting or normalising. The time is
        // checked first, so the interpolator is never evaluated at the invalid time.
        if (singleTime == InvalidValue::Time || !m_pkSingleInterpolator ||
            !m_pkSingleInterpolator->EvaluateTransform(singleTime, target, result))
        {
            return false;
        }
        return !result.IsTransformInvalid();
    }
    if (m_ucInterpCount == 0)
    {
        return false;
    }
    NormaliseWeights();

    float tx = 0.0f;
    float ty = 0.0f;
    float tz = 0.0f;
    float scale = 0.0f;
    float qw = 0.0f;
    float qx = 0.0f;
    float qy = 0.0f;
    float qz = 0.0f;
    // What the translation and scale totals lose beyond the items that gave nothing at all.
    float translateMissing = 0.0f;
    float scaleMissing = 0.0f;
    bool translateFound = false;
    bool rotateFound = false;
    bool scaleFound = false;
    // The lambda returns false for an item that gave nothing at all, and true even when only some
    // parts were valid. The parts absent from an accepted item are therefore tracked separately
    // and subtracted from total below.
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
                                           tx += item.m_kTranslate.x * weight;
                                           ty += item.m_kTranslate.y * weight;
                                           tz += item.m_kTranslate.z * weight;
                                           translateFound = true;
                                       }
                                       else
                                       {
                                           // Example: items weigh 0.6 and 0.4 and only the first
                                           // has a translation, with x = 10. Then tx is 6 and
                                           // translateMissing 0.4, so the divisor is 1.0 - 0.4 =
                                           // 0.6 and x comes out as 10 again, not 6.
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
                                           const Quaternion& q = item.m_kRotate;
                                           // The first rotation sets the hemisphere the others join.
                                           const float dot = qw * q.w + qx * q.x + qy * q.y + qz * q.z;
                                           // Without a branch: the sign follows the data, which a
                                           // branch would guess wrong half the time.
                                           const float flip = static_cast<float>(rotateFound && dot < 0.0f);
                                           // With weight 0.4, flip 0 leaves 0.4 and flip 1 gives
                                           // 0.4 - 0.8 = -0.4, which adds the negated quaternion.
                                           // Only the sign of dot matters, so the sum it is taken
                                           // against needs no normalising during the pass.
                                           const float signedWeight = weight - 2.0f * weight * flip;
                                           qw += q.w * signedWeight;
                                           qx += q.x * signedWeight;
                                           qy += q.y * signedWeight;
                                           qz += q.z * signedWeight;
                                           rotateFound = true;
                                       }
                                       return true;
                                   });

    const float translateTotal = total - translateMissing;
    // The found flag alone is not enough: items of weight zero could set it and leave a divisor of
    // zero.
    if (translateFound && translateTotal > 0.0f)
    {
        const float inverse = 1.0f / translateTotal;
        result.m_kTranslate = NiPoint3(tx * inverse, ty * inverse, tz * inverse);
    }
    const float scaleTotal = total - scaleMissing;
    if (scaleFound && scaleTotal > 0.0f)
    {
        result.m_fScale = scale / scaleTotal;
    }
    if (rotateFound)
    {
        // Dividing by the length removes the weight scale too, so rotation needs no missing-weight
        // total. A single rotation of weight 0.25 gives a sum of length 0.25, and the factor 4
        // restores it to unit length.
        const float inverse = 1.0f / std::sqrt(qw * qw + qx * qx + qy * qy + qz * qz);
        result.m_kRotate = Quaternion(qw * inverse, qx * inverse, qy * inverse, qz * inverse);
    }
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
        // The value has to be consumed although it is dropped, or the next read would start in the
        // middle of it. The cache is left untouched.
        dropped.ReadFromStream(stream);
    }
}

void NiBlendTransformInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBlendInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBlendTransformInterpolator"));
}
