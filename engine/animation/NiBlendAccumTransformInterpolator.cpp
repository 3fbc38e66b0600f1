/*
 * Blends transform interpolators by their motion instead of their pose, so that looping animations
 * carry an object onward. With one item, m_kAccumulated is an anchor and the output is the anchor
 * composed with the item's current value. With several items, m_kAccumulated is the output itself,
 * and each evaluation adds the weighted changes of the items to it. Adding or removing an item
 * converts between these two meanings so that the output does not jump. m_kRecords runs parallel
 * to the item array and keeps each item's last value, change and reference rotation.
 */
#include "engine/animation/NiBlendAccumTransformInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBlendAccumTransformInterpolator, NiBlendInterpolator)

namespace
{
// Stands for no change: combining it with a transform leaves the transform as it was, and
// BlendDeltas compares against it to detect stillness.
const NiQuatTransform AccumIdentity(NiPoint3(0.0f, 0.0f, 0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f), 1.0f);

// A failed evaluation comes back as an invalid transform, so callers can test validity in place of
// a separate result.
NiQuatTransform Evaluated(NiInterpolator& interpolator, float time, NiObjectNET* target)
{
    NiQuatTransform value;
    if (!interpolator.EvaluateTransform(time, target, value))
    {
        value.MakeInvalid();
    }
    return value;
}

// The change from `from` to `to`, part by part, its translation turned into the accumulated frame.
NiQuatTransform Change(const NiQuatTransform& from, const NiQuatTransform& to, const Matrix3x3& reference)
{
    NiQuatTransform change = from.InvertParts().CombineParts(to);
    // With a reference of half a turn about z, a change of (2, 0, 0) becomes (-2, 0, 0). Rotation
    // and scale are left as they are.
    if (change.IsTranslateValid())
    {
        change.m_kTranslate = reference * change.m_kTranslate;
    }
    return change;
}
} // namespace

NiObject* NiBlendAccumTransformInterpolator::CreateObject()
{
    return new NiBlendAccumTransformInterpolator;
}

NiBlendAccumTransformInterpolator::NiBlendAccumTransformInterpolator(bool managerControlled, float weightThreshold,
                                                                     std::uint8_t arraySize)
    : NiBlendInterpolator(managerControlled, weightThreshold, arraySize), m_kRecords(arraySize)
{
}

std::uint8_t NiBlendAccumTransformInterpolator::AddItem(NiInterpolator* interpolator, float weight,
                                                        std::int8_t priority, float easeFactor)
{
    // Taken before the base call, which can change m_ucSingleIdx; the former single item is needed
    // below.
    const std::uint8_t formerSingle = m_ucSingleIdx;
    const std::uint8_t index = NiBlendInterpolator::AddItem(interpolator, weight, priority, easeFactor);
    if (index == INVALID_INDEX)
    {
        return index;
    }
    // The base may have enlarged the item array, and the records must match it before index is
    // used.
    m_kRecords.resize(m_ucArraySize);
    m_kRecords[index].Reset();
    if (m_ucInterpCount == 1)
    {
        // The next evaluation of the single item then computes a new anchor from its first value.
        m_bReset = true;
    }
    else if (m_ucInterpCount == 2 && formerSingle < m_kRecords.size())
    {
        // The single item's current value becomes part of the accumulated frame, so the blend
        // goes on from where it stood.
        AccumRecord& former = m_kRecords[formerSingle];
        // With plain translations, an anchor of 10 and a last value of 3 give an output of 13, and
        // 13 becomes the accumulated transform that the blend continues from.
        if (!m_kAccumulated.IsTransformInvalid() && !former.m_kLastValue.IsTransformInvalid())
        {
            m_kAccumulated = m_kAccumulated.Compose(former.m_kLastValue);
        }
        // The record held single-item data, where m_kDelta is the motion of a whole cycle; in a
        // blend it is the change since the last update.
        former.Reset();
    }
    return index;
}

NiInterpolatorPtr NiBlendAccumTransformInterpolator::RemoveItem(std::uint8_t index)
{
    // Must happen before the base removes the item, while its index and record still belong
    // together. The last output is folded into m_kAccumulated, so it remains available with no
    // items left.
    if (m_ucInterpCount == 1 && index == m_ucSingleIdx && index < m_kRecords.size())
    {
        const AccumRecord& single = m_kRecords[index];
        if (!m_kAccumulated.IsTransformInvalid() && !single.m_kLastValue.IsTransformInvalid())
        {
            m_kAccumulated = m_kAccumulated.Compose(single.m_kLastValue);
        }
    }
    NiInterpolatorPtr removed = NiBlendInterpolator::RemoveItem(index);
    // Going from several items to one, m_kAccumulated is still the full output. The reset makes
    // EvaluateSingle turn it into an anchor for the remaining item.
    if (m_ucInterpCount == 1 && removed && m_ucSingleIdx < m_kRecords.size())
    {
        m_bReset = true;
        m_kRecords[m_ucSingleIdx].Reset();
    }
    return removed;
}

bool NiBlendAccumTransformInterpolator::GrowItemArray()
{
    if (!NiBlendInterpolator::GrowItemArray())
    {
        return false;
    }
    m_kRecords.resize(m_ucArraySize);
    return true;
}

bool NiBlendAccumTransformInterpolator::GetAccumulatedTransform(NiQuatTransform& value) const
{
    if (m_kAccumulated.IsTransformInvalid())
    {
        return false;
    }
    // With one item the stored transform is merely the anchor, so the item's last value has to be
    // composed on. Otherwise it is already the output.
    if (m_ucInterpCount == 1 && m_ucSingleIdx < m_kRecords.size())
    {
        value = m_kAccumulated.Compose(m_kRecords[m_ucSingleIdx].m_kLastValue);
    }
    else
    {
        value = m_kAccumulated;
    }
    return true;
}

bool NiBlendAccumTransformInterpolator::EvaluateTransform(float time, NiObjectNET* target, NiQuatTransform& value)
{
    // Brings the records to the size of the item array, since the loops and the single path index
    // them by item.
    m_kRecords.resize(m_ucArraySize);
    if (m_ucInterpCount == 1)
    {
        const bool result = EvaluateSingle(time, target, value);
        m_fLastTime = time;
        return result;
    }
    if (m_ucInterpCount == 0)
    {
        m_fLastTime = time;
        return false;
    }
    // Has to precede the loop, which skips items by their normalised weight, and BlendDeltas,
    // which uses the same weights.
    NormaliseWeights();
    for (std::uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        const InterpArrayItem& item = m_kItems[i];
        if (!item.m_spInterpolator || item.m_fNormalizedWeight == 0.0f)
        {
            continue;
        }
        const float itemTime = ItemTime(item, time);
        // An item without a valid time is not advanced.
        if (itemTime != InvalidValue::Time)
        {
            UpdateItemDelta(i, itemTime, target);
        }
    }
    // Runs after the loop because it blends the changes the loop has stored in the records.
    const bool result = BlendDeltas(value);
    m_fLastTime = time;
    return result;
}

// Evaluates the only item and places its value in the accumulated frame. Returns false without
// touching value when there is no valid time, item or record, or when no valid anchor results.
bool NiBlendAccumTransformInterpolator::EvaluateSingle(float time, NiObjectNET* target, NiQuatTransform& value)
{
    const float singleTime = SingleItemTime(time);
    if (singleTime == InvalidValue::Time || !m_pkSingleInterpolator || m_ucSingleIdx >= m_kRecords.size())
    {
        return false;
    }
    // Must come first: the anchor below is built from the value this stores.
    UpdateSingleItem(singleTime, target);
    const AccumRecord& record = m_kRecords[m_ucSingleIdx];
    if (m_bReset || m_kAccumulated.IsTransformInvalid())
    {
        // Anchor so that the output continues exactly from the accumulated transform.
        NiQuatTransform anchor = record.m_kLastValue.Invert();
        if (!m_kAccumulated.IsTransformInvalid())
        {
            // With plain translations, an accumulated 13 and a current value of 3 give the anchor
            // 10, so the output is 13 again. With nothing accumulated, the anchor is the plain
            // inverse and the output starts at the identity.
            anchor = m_kAccumulated.Compose(anchor);
        }
        m_kAccumulated = anchor;
        m_bReset = false;
    }
    if (m_kAccumulated.IsTransformInvalid())
    {
        return false;
    }
    value = m_kAccumulated.Compose(record.m_kLastValue);
    return true;
}

// Brings the single item's record to the given time. Any step back in time is taken as a wrap of
// the cycle.
void NiBlendAccumTransformInterpolator::UpdateSingleItem(float time, NiObjectNET* target)
{
    AccumRecord& record = m_kRecords[m_ucSingleIdx];
    NiInterpolator& interpolator = *m_pkSingleInterpolator;
    if (time == record.m_fLastTime)
    {
        return;
    }
    if (time < record.m_fLastTime)
    {
        // The cycle wrapped: carry the accumulated frame on by one whole cycle.
        if (record.m_kDelta.IsTransformInvalid())
        {
            float start = 0.0f;
            float end = 0.0f;
            interpolator.GetTimeRange(start, end);
            const NiQuatTransform atStart = Evaluated(interpolator, start, target);
            const NiQuatTransform atEnd = Evaluated(interpolator, end, target);
            // Composed with the start pose this gives the end pose, so it also holds for cycles
            // that do not start at the identity.
            record.m_kDelta = atEnd.Compose(atStart.Invert());
        }
        if (!m_kAccumulated.IsTransformInvalid())
        {
            // For a cycle moving from 0 to 5 with the anchor at 10, the anchor becomes 15: a step
            // from 4.9 to 0.1 takes the output from 14.9 to 15.1.
            m_kAccumulated = m_kAccumulated.Compose(record.m_kDelta);
        }
    }
    record.m_kLastValue = Evaluated(interpolator, time, target);
    record.m_fLastTime = time;
}

// Computes the rotation that takes directions from the item's own frame to the accumulated one. If
// the accumulated rotation is 90 degrees and the item's is 30 about the same axis, the reference
// is 60 degrees.
void NiBlendAccumTransformInterpolator::ReanchorRotation(AccumRecord& record, const NiQuatTransform& value) const
{
    const Quaternion accumulated = m_kAccumulated.IsRotateValid() ? m_kAccumulated.m_kRotate : Quaternion();
    const Quaternion last = value.IsRotateValid() ? value.m_kRotate : Quaternion();
    record.m_kReferenceRotation = accumulated.Multiply(last.Conjugate()).ToRotation();
}

// Stores in the record how far the item has moved since its last update, for BlendDeltas to weight
// and add. The item's value and time are then moved on, so the same motion is not counted twice.
void NiBlendAccumTransformInterpolator::UpdateItemDelta(std::uint8_t index, float time, NiObjectNET* target)
{
    AccumRecord& record = m_kRecords[index];
    NiInterpolator* interpolator = m_kItems[index].m_spInterpolator;
    if (!interpolator || time == record.m_fLastTime)
    {
        // No time has passed, so the change of the previous update must be cleared or it would be
        // added again.
        record.m_kDelta = AccumIdentity;
        record.m_fLastTime = time;
        return;
    }
    // There is no earlier value to measure from, so the current one is used; on the forward path
    // below the change then comes out as none.
    if (m_bReset || record.m_kLastValue.IsTransformInvalid())
    {
        m_bReset = false;
        record.m_kLastValue = Evaluated(*interpolator, time, target);
        ReanchorRotation(record, record.m_kLastValue);
    }
    NiQuatTransform value;
    // Time moved forward or stood still, so one difference covers the step.
    if (record.m_fLastTime <= time)
    {
        value = Evaluated(*interpolator, time, target);
        record.m_kDelta = Change(record.m_kLastValue, value, record.m_kReferenceRotation);
    }
    else
    {
        // Wrapped: to the end of the cycle, then from its start.
        float start = 0.0f;
        float end = 0.0f;
        interpolator->GetTimeRange(start, end);
        // In a cycle moving from 0 to 5, a step from 4.5 to 0.3 gives 0.5 to the end plus 0.3 from
        // the start, 0.8 in all, where a direct difference would give -4.2.
        const NiQuatTransform atEnd = Evaluated(*interpolator, end, target);
        const NiQuatTransform atStart = Evaluated(*interpolator, start, target);
        value = Evaluated(*interpolator, time, target);
        const NiQuatTransform toEnd = Change(record.m_kLastValue, atEnd, record.m_kReferenceRotation);
        // Must stay between the two changes: the first still uses the old reference, while the
        // second starts from the start pose and needs one matched to it.
        ReanchorRotation(record, atStart);
        const NiQuatTransform fromStart = Change(atStart, value, record.m_kReferenceRotation);
        record.m_kDelta = toEnd.CombineParts(fromStart);
    }
    record.m_fLastTime = time;
    record.m_kLastValue = value;
}

// Adds the weighted mean of the items' changes to m_kAccumulated and returns the sum. Parts that
// an item lacks are left out and the remaining weights scaled up to make good.
bool NiBlendAccumTransformInterpolator::BlendDeltas(NiQuatTransform& value)
{
    const bool firstFrame = m_kAccumulated.IsTransformInvalid();
    if (firstFrame)
    {
        // The first blended frame takes the blended pose itself.
        m_kAccumulated = AccumIdentity;
    }
    NiPoint3 translate(0.0f, 0.0f, 0.0f);
    float scale = 0.0f;
    Quaternion rotate(0.0f, 0.0f, 0.0f, 0.0f);
    // Starts at 1, the sum of the normalised weights, and loses the weight of each item without a
    // valid translation. With weights 0.6 and 0.4 and the second item lacking one, a translation
    // of 3 sums to 1.8, and 1.8 / 0.6 is 3 again.
    float translateTotal = 1.0f;
    float scaleTotal = 1.0f;
    bool translateFound = false;
    bool rotateFound = false;
    bool scaleFound = false;
    // Items that all stood still change nothing, not even by the rounding of a renormalisation.
    bool stillness = !firstFrame;
    for (std::uint8_t i = 0; i < m_ucArraySize; ++i)
    {
        const float weight = m_kItems[i].m_fNormalizedWeight;
        if (!m_kItems[i].m_spInterpolator || weight <= 0.0f)
        {
            continue;
        }
        // The first frame blends whole values, later frames the changes.
        const NiQuatTransform& part = firstFrame ? m_kRecords[i].m_kLastValue : m_kRecords[i].m_kDelta;
        stillness = stillness && part == AccumIdentity;
        if (part.IsTranslateValid())
        {
            translate += part.m_kTranslate * weight;
            translateFound = true;
        }
        else
        {
            translateTotal -= weight;
        }
        if (part.IsScaleValid())
        {
            scale += part.m_fScale * weight;
            scaleFound = true;
        }
        else
        {
            scaleTotal -= weight;
        }
        if (part.IsRotateValid())
        {
            Quaternion q = part.m_kRotate;
            // q and -q are the same rotation, but adding opposite signs would cancel them; the
            // sign nearer to the sum so far is used.
            if (rotateFound && rotate.Dot(q) < 0.0f)
            {
                q = q.Negate();
            }
            rotate = rotate.Add(q.Scaled(weight));
            rotateFound = true;
        }
    }
    if (!translateFound && !rotateFound && !scaleFound)
    {
        if (firstFrame)
        {
            // Takes back the identity set above, so the next call still counts as the first frame.
            m_kAccumulated.MakeInvalid();
        }
        return false;
    }
    if (stillness)
    {
        value = m_kAccumulated;
        return true;
    }
    NiQuatTransform delta;
    // The test keeps a total of zero out of the division.
    if (translateFound && translateTotal > 0.0f)
    {
        delta.m_kTranslate = translate * (1.0f / translateTotal);
    }
    if (scaleFound && scaleTotal > 0.0f)
    {
        delta.m_fScale = scale / scaleTotal;
    }
    if (rotateFound)
    {
        // Normalising also makes up for items without a rotation, so no weight total is kept for
        // it.
        rotate.Normalize();
        delta.m_kRotate = rotate;
    }
    m_kAccumulated = m_kAccumulated.CombineParts(delta);
    if (m_kAccumulated.IsTransformInvalid())
    {
        return false;
    }
    value = m_kAccumulated;
    return true;
}

NiObject* NiBlendAccumTransformInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBlendAccumTransformInterpolator;
    CopyMembers(clone, context);
    clone->m_kRecords = m_kRecords;
    // Fits the copied records to the clone's own item array.
    clone->m_kRecords.resize(clone->m_ucArraySize);
    clone->m_kAccumulated = m_kAccumulated;
    clone->m_bReset = m_bReset;
    return clone;
}

void NiBlendAccumTransformInterpolator::ReadFromStream(NiStream& stream)
{
    NiBlendInterpolator::ReadFromStream(stream);
    // The number of records is not stored; it follows from the array size the base has just read.
    m_kRecords.assign(m_ucArraySize, AccumRecord());
    for (AccumRecord& record : m_kRecords)
    {
        // Stops at the first sign of corruption, leaving the remaining records and m_kAccumulated
        // as they were.
        if (stream.IsCorrupt())
        {
            return;
        }
        record.m_kLastValue.ReadFromStream(stream);
        record.m_kDelta.ReadFromStream(stream);
        record.m_kReferenceRotation.ReadFromStream(stream);
    }
    m_kAccumulated.ReadFromStream(stream);
}

void NiBlendAccumTransformInterpolator::WriteToStream(NiStream& stream)
{
    NiBlendInterpolator::WriteToStream(stream);
    // The reader expects exactly m_ucArraySize records, so the vector is brought to that size
    // before writing.
    m_kRecords.resize(m_ucArraySize);
    for (AccumRecord& record : m_kRecords)
    {
        record.m_kLastValue.WriteToStream(stream);
        record.m_kDelta.WriteToStream(stream);
        record.m_kReferenceRotation.WriteToStream(stream);
    }
    m_kAccumulated.WriteToStream(stream);
}

bool NiBlendAccumTransformInterpolator::IsEqualTo(const NiObject* other) const
{
    // The per-item records are not compared. The base comparison comes first, as the cast relies
    // on the type being right.
    return NiBlendInterpolator::IsEqualTo(other) &&
           m_kAccumulated == static_cast<const NiBlendAccumTransformInterpolator*>(other)->m_kAccumulated;
}

void NiBlendAccumTransformInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBlendInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBlendAccumTransformInterpolator"));
    m_kAccumulated.AddViewerStrings(strings);
}
