/*
 * Answers a float for a time, from the keys of a linked data object or from a stored pose value.
 * EvaluateFloat writes its result into that same pose field, so the field is at once the cached
 * answer for a repeated time and the fallback when there are no keys. The key index and the last
 * time are caches over the current content, which is why HoldValue and PutKeys reset both when
 * they replace it. The channel queries expose the same keys as channel 0, the single channel.
 */
#include "engine/animation/NiFloatInterpolator.h"

#include "engine/animation/AnimationStreamLinks.h"
#include "engine/animation/NiFloatKey.h"

NI_IMPLEMENT_TYPE_RECORD(NiFloatInterpolator, NiKeyBasedInterpolator)

NiObject* NiFloatInterpolator::CreateObject()
{
    return new NiFloatInterpolator;
}

// Returns false when the outcome is the invalid marker, but still writes it to value, so callers
// must test the result before using the value.
bool NiFloatInterpolator::EvaluateFloat(float time, NiObjectNET*, float& value)
{
    if (TimeIsUnchanged(time))
    {
        value = m_fFloatValue;
        return IsValidFloat(m_fFloatValue);
    }
    // Without usable keys the lookup is skipped and m_fFloatValue, the pose, is the answer.
    if (m_spFloatData && m_spFloatData->GetNumKeys() > 0 && m_spFloatData->GetKeys())
    {
        // m_uiLastIdx is passed by reference and kept between calls, so a later search can start
        // from the segment found last.
        m_fFloatValue = NiFloatKey::EvaluateFrom(time, m_spFloatData->GetKeys(), m_spFloatData->GetType(),
                                                 m_spFloatData->GetNumKeys(), m_uiLastIdx, m_spFloatData->GetKeySize());
    }
    value = m_fFloatValue;
    // The time is recorded only for a valid result; after a failure the next call computes again.
    if (!IsValidFloat(m_fFloatValue))
    {
        return false;
    }
    m_fLastTime = time;
    return true;
}

// Turns keys that cannot change the value into a plain pose. Keys 2, 2, 2 of a linear curve become
// the pose 2, while 2, 2, 3 stay as they are.
void NiFloatInterpolator::CollapseToConstant()
{
    if (!m_spFloatData)
    {
        return;
    }
    const std::uint32_t count = m_spFloatData->GetKeys() ? m_spFloatData->GetNumKeys() : 0;
    if (count == 0)
    {
        // Data without keys describes no value, so the pose becomes the invalid marker and
        // EvaluateFloat reports failure.
        m_spFloatData = nullptr;
        m_fFloatValue = InvalidValue::Float;
        return;
    }
    const NiAnimKey* keys = m_spFloatData->GetKeys();
    const std::uint8_t size = m_spFloatData->GetKeySize();
    // Copied out by value because the keys may go away with the data released below.
    const float first = static_cast<const NiFloatKey*>(keys)->m_fValue;
    const KeyForm type = m_spFloatData->GetType();
    bool constant = count == 1;
    // Equal values prove a constant only for linear and step keys; Bezier and TCB tangents can
    // bend the curve between two equal keys. A single key is constant in any form.
    if (!constant && (type == LINKEY || type == HOLDKEY))
    {
        constant = true;
        for (std::uint32_t i = 1; i < count && constant; ++i)
        {
            // Steps by the data's own key size, since the key records differ in length by form.
            // The comparison is exact, with no tolerance.
            constant = static_cast<const NiFloatKey*>(NiAnimKey::At(keys, i, size))->m_fValue == first;
        }
    }
    if (constant)
    {
        m_fFloatValue = first;
        m_spFloatData = nullptr;
        m_uiLastIdx = 0;
    }
}

void NiFloatInterpolator::EnsureTimeRange(float start, float end)
{
    if (m_spFloatData)
    {
        m_spFloatData->CoverTimeRange(start, end);
        // Covering the range may change the key array, so the cached index starts over.
        m_uiLastIdx = 0;
    }
}

NiPointer<NiInterpolator> NiFloatInterpolator::CopyForTimeRange(float start, float end)
{
    NiPointer<NiFloatInterpolator> copy = NiDynamicCast<NiFloatInterpolator>(CloneObject());
    if (copy && m_spFloatData)
    {
        // CloneInstance shares the data object, so the copy is given a data object of its own for
        // the range instead of having the shared one trimmed. Without data the copy keeps just the
        // pose.
        copy->m_spFloatData = m_spFloatData->CopyTimeRange(start, end);
        copy->m_uiLastIdx = 0;
    }
    return NiPointer<NiInterpolator>(copy.Get());
}

std::uint32_t NiFloatInterpolator::KeyCountOf(std::uint16_t channel) const
{
    return channel == 0 && m_spFloatData ? m_spFloatData->GetNumKeys() : 0;
}

KeyForm NiFloatInterpolator::KeyTypeOf(std::uint16_t channel) const
{
    return channel == 0 && m_spFloatData ? m_spFloatData->GetType() : NOKEY;
}

KeyKind NiFloatInterpolator::KeyContentOf(std::uint16_t channel) const
{
    // The content kind is fixed by the class, so channel 0 reports floats even when there is no
    // data.
    return channel == 0 ? FLOATCONTENT : NUMKEYKINDS;
}

NiAnimKey* NiFloatInterpolator::KeyArrayOf(std::uint16_t channel) const
{
    return channel == 0 && m_spFloatData ? m_spFloatData->GetKeys() : nullptr;
}

std::uint8_t NiFloatInterpolator::KeyStrideOf(std::uint16_t channel) const
{
    return channel == 0 && m_spFloatData ? m_spFloatData->GetKeySize() : 0;
}

bool NiFloatInterpolator::UsesPoseValue(std::uint16_t channel) const
{
    // A data object that is present but empty does not count as a pose here, although
    // EvaluateFloat then answers from m_fFloatValue too.
    return channel == 0 && !m_spFloatData && IsValidFloat(m_fFloatValue);
}

void NiFloatInterpolator::HoldValue(float value)
{
    m_spFloatData = nullptr;
    m_uiLastIdx = 0;
    m_fFloatValue = value;
    // The held value is the answer from now on, also at the time last asked.
    m_fLastTime = InvalidValue::Time;
}

void NiFloatInterpolator::PutKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    m_uiLastIdx = 0;
    m_fLastTime = InvalidValue::Time;
    if (!keys)
    {
        // The data object is emptied but kept, and m_fFloatValue is not touched, so the last value
        // remains the answer.
        if (m_spFloatData)
        {
            m_spFloatData->PutKeys(nullptr, 0, NOKEY);
        }
        return;
    }
    if (!m_spFloatData)
    {
        m_spFloatData = new NiFloatData;
    }
    m_spFloatData->PutKeys(keys, count, type);
}

NiObject* NiFloatInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiFloatInterpolator;
    NiInterpolator::CopyMembers(clone, context);
    clone->m_fFloatValue = m_fFloatValue;
    // Both interpolators now point at the same keys; a change made inside the data object through
    // one is seen by the other.
    clone->m_spFloatData = m_spFloatData;
    clone->m_uiLastIdx = m_uiLastIdx;
    return clone;
}

void NiFloatInterpolator::ReadFromStream(NiStream& stream)
{
    NiKeyBasedInterpolator::ReadFromStream(stream);
    stream.Read(m_fFloatValue);
    // The link follows the pose value, in the order WriteToStream puts them.
    m_spFloatData = ReadLinkNowAs<NiFloatData>(stream, "NiFloatInterpolator's float data");
}

bool NiFloatInterpolator::RegisterForWrite(NiStream& stream)
{
    if (!NiKeyBasedInterpolator::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spFloatData)
    {
        m_spFloatData->RegisterForWrite(stream);
    }
    return true;
}

void NiFloatInterpolator::WriteToStream(NiStream& stream)
{
    NiKeyBasedInterpolator::WriteToStream(stream);
    stream.Write(m_fFloatValue);
    stream.WriteLink(m_spFloatData);
}

bool NiFloatInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiKeyBasedInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* interpolator = static_cast<const NiFloatInterpolator*>(other);
    if (m_fFloatValue != interpolator->m_fFloatValue)
    {
        return false;
    }
    // Two missing data objects match, one missing does not; two present ones are compared by
    // content, not by address.
    if (!m_spFloatData || !interpolator->m_spFloatData)
    {
        return !m_spFloatData && !interpolator->m_spFloatData;
    }
    return m_spFloatData->IsEqualTo(interpolator->m_spFloatData);
}

void NiFloatInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiKeyBasedInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiFloatInterpolator"));
    strings.push_back(MakeFloatViewerString("m_fFloatValue", m_fFloatValue));
    strings.push_back(MakePointerViewerString("m_spFloatData", m_spFloatData.Get()));
}
