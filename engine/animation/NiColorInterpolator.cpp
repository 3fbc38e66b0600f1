/*
 * Answers a colour for a time, from the keys of a linked NiColorData or from a constant pose.
 * EvaluateColor stores each computed colour in m_kColorValue, which is also where the pose lives,
 * and returns it again while the time is unchanged. m_uiLastIdx carries the key position from one
 * evaluation to the next. Whatever replaces or alters the keys resets that index, and setting a
 * pose drops the data.
 */
#include "engine/animation/NiColorInterpolator.h"

#include "engine/animation/AnimationStreamLinks.h"
#include "engine/animation/NiColorKey.h"

NI_IMPLEMENT_TYPE_RECORD(NiColorInterpolator, NiKeyBasedInterpolator)

namespace
{
bool SameColorComponents(const NiColorA& a, const NiColorA& b)
{
    // Exact comparison without tolerance, alpha included: colours that differ by rounding count as
    // different, so collapsing keys loses no detail.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
} // namespace

NiObject* NiColorInterpolator::CreateObject()
{
    return new NiColorInterpolator;
}

bool NiColorInterpolator::EvaluateColor(float time, NiObjectNET*, NiColorA& value)
{
    if (TimeIsUnchanged(time))
    {
        // The cached colour is copied out even if it is invalid, so callers have to go by the
        // return value.
        value = m_kColorValue;
        return !IsInvalid(m_kColorValue);
    }
    if (m_spColorData && m_spColorData->GetNumKeys() > 0 && m_spColorData->GetKeys())
    {
        // The index is passed by reference, so the search begins at the last segment and leaves
        // the new one for the next call.
        m_kColorValue = NiColorKey::EvaluateFrom(time, m_spColorData->GetKeys(), m_spColorData->GetType(),
                                                 m_spColorData->GetNumKeys(), m_uiLastIdx, m_spColorData->GetKeySize());
    }
    // Reached with an invalid colour when there are no keys and no pose; the caller's value and
    // the remembered time then stay unchanged.
    if (IsInvalid(m_kColorValue))
    {
        return false;
    }
    value = m_kColorValue;
    m_fLastTime = time;
    return true;
}

void NiColorInterpolator::CollapseToConstant()
{
    if (!m_spColorData)
    {
        return;
    }
    // A null key array counts as empty, even with a count above 0.
    const std::uint32_t count = m_spColorData->GetKeys() ? m_spColorData->GetNumKeys() : 0;
    if (count == 0)
    {
        m_spColorData = nullptr;
        // Data without keys also clears the stored colour, so evaluation fails from then on
        // instead of repeating an old result.
        m_kColorValue = InvalidValue::Color;
        m_uiLastIdx = 0;
        m_fLastTime = InvalidValue::Time;
        return;
    }
    const NiAnimKey* keys = m_spColorData->GetKeys();
    const std::uint8_t size = m_spColorData->GetKeySize();
    // Has to be a copy and not a reference: SetPoseValue releases the key data before it reads its
    // argument.
    const NiColorA first = static_cast<const NiColorKey*>(keys)->m_kColor;
    const KeyForm type = m_spColorData->GetType();
    bool constant = count == 1;
    // Between equal keys these two forms give that same colour throughout, so comparing the keys
    // is enough. Other forms can leave the shared value between two keys, so with several keys
    // they are kept. Three linear keys of the same red collapse; a change in alpha alone prevents
    // it.
    if (!constant && (type == LINKEY || type == HOLDKEY))
    {
        constant = true;
        for (std::uint32_t i = 1; i < count && constant; ++i)
        {
            constant =
                SameColorComponents(static_cast<const NiColorKey*>(NiAnimKey::At(keys, i, size))->m_kColor, first);
        }
    }
    if (constant)
    {
        SetPoseValue(first);
    }
}

void NiColorInterpolator::EnsureTimeRange(float start, float end)
{
    if (m_spColorData)
    {
        m_spColorData->EnsureTimeRange(start, end);
        // The positions of the keys may have changed, so the next search starts at the first one.
        m_uiLastIdx = 0;
    }
}

NiPointer<NiInterpolator> NiColorInterpolator::CopyForTimeRange(float start, float end)
{
    NiPointer<NiColorInterpolator> copy = NiDynamicCast<NiColorInterpolator>(CloneObject());
    if (copy && m_spColorData)
    {
        // Replaces the data shared by cloning with a separate copy of the range, whose times begin
        // at start; the index from the longer array no longer fits it.
        copy->m_spColorData = m_spColorData->CopyForTimeRange(start, end);
        copy->m_uiLastIdx = 0;
    }
    return NiPointer<NiInterpolator>(copy.Get());
}

std::uint32_t NiColorInterpolator::KeyCountOf(std::uint16_t channel) const
{
    // Only channel 0 exists. Other channels, or no data, report an empty track.
    return channel == 0 && m_spColorData ? m_spColorData->GetNumKeys() : 0;
}

KeyForm NiColorInterpolator::KeyTypeOf(std::uint16_t channel) const
{
    return channel == 0 && m_spColorData ? m_spColorData->GetType() : NOKEY;
}

KeyKind NiColorInterpolator::KeyContentOf(std::uint16_t channel) const
{
    return channel == 0 ? COLORCONTENT : NUMKEYKINDS;
}

NiAnimKey* NiColorInterpolator::KeyArrayOf(std::uint16_t channel) const
{
    return channel == 0 && m_spColorData ? m_spColorData->GetKeys() : nullptr;
}

std::uint8_t NiColorInterpolator::KeyStrideOf(std::uint16_t channel) const
{
    return channel == 0 && m_spColorData ? m_spColorData->GetKeySize() : 0;
}

bool NiColorInterpolator::UsesPoseValue(std::uint16_t channel) const
{
    // With data present m_kColorValue is the last computed colour, so it counts as a pose only
    // when there is no data.
    return channel == 0 && !m_spColorData && !IsInvalid(m_kColorValue);
}

void NiColorInterpolator::SetPoseValue(const NiColorA& value)
{
    // The data may be freed here, so value must not refer to a colour inside its keys.
    m_spColorData = nullptr;
    m_uiLastIdx = 0;
    m_kColorValue = value;
    // The pose is the answer from now on, also at the time last asked.
    m_fLastTime = InvalidValue::Time;
}

NiObject* NiColorInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiColorInterpolator;
    NiInterpolator::CopyMembers(clone, context);
    clone->m_kColorValue = m_kColorValue;
    // The clone points to the same key data; a changed key shows in both.
    clone->m_spColorData = m_spColorData;
    clone->m_uiLastIdx = m_uiLastIdx;
    return clone;
}

void NiColorInterpolator::ReadFromStream(NiStream& stream)
{
    NiKeyBasedInterpolator::ReadFromStream(stream);
    // The four components and then the link, in the same order as WriteToStream.
    stream.Read(m_kColorValue.r);
    stream.Read(m_kColorValue.g);
    stream.Read(m_kColorValue.b);
    stream.Read(m_kColorValue.a);
    m_spColorData = ReadLinkNowAs<NiColorData>(stream, "NiColorInterpolator's colour data");
}

bool NiColorInterpolator::RegisterForWrite(NiStream& stream)
{
    if (!NiKeyBasedInterpolator::RegisterForWrite(stream))
    {
        return false;
    }
    // The link written later refers to this object, so it is registered together with its owner.
    if (m_spColorData)
    {
        m_spColorData->RegisterForWrite(stream);
    }
    return true;
}

void NiColorInterpolator::WriteToStream(NiStream& stream)
{
    NiKeyBasedInterpolator::WriteToStream(stream);
    stream.Write(m_kColorValue.r);
    stream.Write(m_kColorValue.g);
    stream.Write(m_kColorValue.b);
    stream.Write(m_kColorValue.a);
    stream.WriteLink(m_spColorData);
}

bool NiColorInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiKeyBasedInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* interpolator = static_cast<const NiColorInterpolator*>(other);
    if (!SameColorComponents(m_kColorValue, interpolator->m_kColorValue))
    {
        return false;
    }
    // Two interpolators without data are equal here, one with and one without are not; below this
    // both pointers are set.
    if (!m_spColorData || !interpolator->m_spColorData)
    {
        return !m_spColorData && !interpolator->m_spColorData;
    }
    return m_spColorData->IsEqualTo(interpolator->m_spColorData);
}

void NiColorInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiKeyBasedInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiColorInterpolator"));
    strings.push_back(m_kColorValue.MakeViewerString("m_kColorValue"));
    strings.push_back(MakePointerViewerString("m_spColorData", m_spColorData.Get()));
}
