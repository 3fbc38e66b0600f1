/*
 * Answers an on/off state for a time, either from the keys of a linked NiBoolData or from a
 * constant pose. EvaluateBool is the entry: it calls the virtual LookUp when the time is new and
 * keys exist, and otherwise answers from m_bBoolValue. That byte serves both as the pose and as
 * the cache of the last result. m_uiLastIdx remembers the interval last used, so steady playback
 * finds its key in a few steps; code that swaps or changes the keys has to reset it.
 */
#include "engine/animation/NiBoolInterpolator.h"

#include "engine/animation/AnimationStreamLinks.h"
#include "engine/animation/NiBoolKey.h"

NI_IMPLEMENT_TYPE_RECORD(NiBoolInterpolator, NiKeyBasedInterpolator)

NiObject* NiBoolInterpolator::CreateObject()
{
    return new NiBoolInterpolator;
}

bool NiBoolInterpolator::JumpsFar(const NiAnimKey* keys, std::uint32_t count, std::uint8_t size, float time) const
{
    // The first test catches an index left over from a longer array and must precede the key
    // accesses. With keys at 0, 1, 2, 3, 4 and index 1, time 2.5 is near enough to walk, while 3.5
    // is a jump because key 3 lies before it, and 0.5 is one because key 1 lies after it.
    return m_uiLastIdx >= count || NiAnimKey::At(keys, m_uiLastIdx, size)->m_fTime > time ||
           (m_uiLastIdx + 2 < count && NiAnimKey::At(keys, m_uiLastIdx + 2, size)->m_fTime < time);
}

bool NiBoolInterpolator::LookUp(float time)
{
    const NiAnimKey* keys = m_spBoolData->GetKeys();
    const std::uint32_t count = m_spBoolData->GetNumKeys();
    const std::uint8_t size = m_spBoolData->GetKeySize();
    if (count > 2 && JumpsFar(keys, count, size, time))
    {
        // A jump (a loop, a seek) starts the key walk from a binary search instead of walking
        // every key between.
        std::uint32_t low = 0;
        std::uint32_t high = count;
        // Key low lies at or before the time, unless low is still 0, and key high lies after it,
        // unless high is still count. With keys at 0, 1, 2, 3, 4 and time 3.5, low goes 0, 2, 3,
        // then high drops to 4 and the search ends at 3.
        while (high - low > 1)
        {
            const std::uint32_t middle = low + (high - low) / 2;
            if (NiAnimKey::At(keys, middle, size)->m_fTime <= time)
            {
                low = middle;
            }
            else
            {
                high = middle;
            }
        }
        m_uiLastIdx = low;
    }
    // The index goes in by reference: it is the starting point of the walk and holds the segment
    // found afterwards.
    const bool value = NiBoolKey::EvaluateFrom(time, keys, m_spBoolData->GetType(), count, m_uiLastIdx, size);
    // The search leaves the segment that ends at the time; the interval that holds the time
    // starts one key later when that key lies at or before it.
    if (count > 1 && m_uiLastIdx + 1 < count && NiAnimKey::At(keys, m_uiLastIdx + 1, size)->m_fTime <= time)
    {
        // With keys at 0, 1, 2 and time 2, an index left at 1 moves on to 2. The timeline form
        // compares these indices between calls, so they have to name the interval that really
        // holds the time.
        ++m_uiLastIdx;
    }
    else if (count <= 1)
    {
        m_uiLastIdx = 0;
    }
    return value;
}

bool NiBoolInterpolator::EvaluateBool(float time, NiObjectNET*, bool& value)
{
    // A repeated time must not reach LookUp again: the timeline form changes its state there and
    // would answer differently the second time. Without keys the stored pose is used as it is.
    if (!TimeIsUnchanged(time) && HasKeys())
    {
        m_bBoolValue = LookUp(time) ? 1 : 0;
    }
    // No value was ever set or computed. The time is not remembered here, so the result stays a
    // failure until a pose or keys arrive.
    if (m_bBoolValue == InvalidValue::Bool)
    {
        value = false;
        return false;
    }
    value = m_bBoolValue != 0;
    m_fLastTime = time;
    return true;
}

void NiBoolInterpolator::CollapseToConstant()
{
    if (!m_spBoolData)
    {
        return;
    }
    // A missing key array counts as no keys, whatever the count says.
    const std::uint32_t count = m_spBoolData->GetKeys() ? m_spBoolData->GetNumKeys() : 0;
    if (count == 0)
    {
        m_spBoolData = nullptr;
        // Data without keys leaves no value at all, so a later EvaluateBool returns false instead
        // of an old result.
        m_bBoolValue = InvalidValue::Bool;
        m_uiLastIdx = 0;
        m_fLastTime = InvalidValue::Time;
        return;
    }
    const NiAnimKey* keys = m_spBoolData->GetKeys();
    const std::uint8_t size = m_spBoolData->GetKeySize();
    // Taken by value, because SetPoseValue below lets go of the data that holds the keys.
    const bool first = static_cast<const NiBoolKey*>(keys)->m_bValue;
    const KeyForm type = m_spBoolData->GetType();
    bool constant = count == 1;
    // In these two forms equal keys mean an equal value at every time between them. Keys true,
    // true, true collapse to a constant true; true, false, true stay as they are. Other forms with
    // several keys are kept.
    if (!constant && (type == LINKEY || type == HOLDKEY))
    {
        constant = true;
        for (std::uint32_t i = 1; i < count && constant; ++i)
        {
            constant = static_cast<const NiBoolKey*>(NiAnimKey::At(keys, i, size))->m_bValue == first;
        }
    }
    if (constant)
    {
        SetPoseValue(first);
    }
}

void NiBoolInterpolator::EnsureTimeRange(float start, float end)
{
    if (m_spBoolData)
    {
        m_spBoolData->EnsureTimeRange(start, end);
        // Added keys can shift the positions in the array, so the cached index starts over.
        m_uiLastIdx = 0;
    }
}

NiPointer<NiInterpolator> NiBoolInterpolator::CopyForTimeRange(float start, float end)
{
    // The clone first shares this object's key data; it then gets its own copy of the range, so
    // the original keys stay unchanged. Without data the clone just keeps the pose.
    NiPointer<NiBoolInterpolator> copy = NiDynamicCast<NiBoolInterpolator>(CloneObject());
    if (copy && m_spBoolData)
    {
        copy->m_spBoolData = m_spBoolData->CopyForTimeRange(start, end);
        copy->m_uiLastIdx = 0;
    }
    return NiPointer<NiInterpolator>(copy.Get());
}

std::uint32_t NiBoolInterpolator::KeyCountOf(std::uint16_t channel) const
{
    // There is a single channel, 0. Other channels and missing data give 0 keys, in line with the
    // null array and NOKEY of the sibling queries.
    return channel == 0 && m_spBoolData ? m_spBoolData->GetNumKeys() : 0;
}

KeyForm NiBoolInterpolator::KeyTypeOf(std::uint16_t channel) const
{
    return channel == 0 && m_spBoolData ? m_spBoolData->GetType() : NOKEY;
}

KeyKind NiBoolInterpolator::KeyContentOf(std::uint16_t channel) const
{
    // Channel 0 reports bool content even without data, since the kind belongs to the channel and
    // not to its keys.
    return channel == 0 ? BOOLCONTENT : NUMKEYKINDS;
}

NiAnimKey* NiBoolInterpolator::KeyArrayOf(std::uint16_t channel) const
{
    return channel == 0 && m_spBoolData ? m_spBoolData->GetKeys() : nullptr;
}

std::uint8_t NiBoolInterpolator::KeyStrideOf(std::uint16_t channel) const
{
    return channel == 0 && m_spBoolData ? m_spBoolData->GetKeySize() : 0;
}

bool NiBoolInterpolator::UsesPoseValue(std::uint16_t channel) const
{
    // The data must be ruled out first, because with keys m_bBoolValue holds the last computed
    // result and not a pose.
    return channel == 0 && !m_spBoolData && m_bBoolValue != InvalidValue::Bool;
}

void NiBoolInterpolator::SetPoseValue(bool value)
{
    m_spBoolData = nullptr;
    m_uiLastIdx = 0;
    m_bBoolValue = value ? 1 : 0;
    // The pose is the answer from now on, also at the time last asked.
    m_fLastTime = InvalidValue::Time;
}

void NiBoolInterpolator::SetBoolData(NiBoolData* data)
{
    // m_bBoolValue stays untouched, so with null or empty data the last value goes on being
    // answered. Index and time are reset because they belong to the old keys.
    m_spBoolData = data;
    m_uiLastIdx = 0;
    m_fLastTime = InvalidValue::Time;
}

NiAnimKey* NiBoolInterpolator::DataKeys(std::uint32_t& count, KeyForm& type, std::uint8_t& size) const
{
    if (!m_spBoolData)
    {
        count = 0;
        type = NOKEY;
        size = 0;
        return nullptr;
    }
    count = m_spBoolData->GetNumKeys();
    type = m_spBoolData->GetType();
    size = m_spBoolData->GetKeySize();
    return m_spBoolData->GetKeys();
}

void NiBoolInterpolator::CopyMembers(NiBoolInterpolator* clone, CloneContext& context)
{
    NiInterpolator::CopyMembers(clone, context);
    clone->m_bBoolValue = m_bBoolValue;
    // Clones share the key data; CopyForTimeRange is the way to get separate keys.
    clone->m_spBoolData = m_spBoolData;
    clone->m_uiLastIdx = m_uiLastIdx;
}

NiObject* NiBoolInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBoolInterpolator;
    CopyMembers(clone, context);
    return clone;
}

void NiBoolInterpolator::ReadFromStream(NiStream& stream)
{
    NiKeyBasedInterpolator::ReadFromStream(stream);
    // The value comes before the link, in the order WriteToStream puts them.
    stream.Read(m_bBoolValue);
    // Only 0, 1 and the invalid 2 have a meaning; any other byte is taken as true.
    if (m_bBoolValue > InvalidValue::Bool)
    {
        m_bBoolValue = 1;
    }
    m_spBoolData = ReadLinkNowAs<NiBoolData>(stream, "NiBoolInterpolator's bool data");
}

bool NiBoolInterpolator::RegisterForWrite(NiStream& stream)
{
    if (!NiKeyBasedInterpolator::RegisterForWrite(stream))
    {
        return false;
    }
    // The data is an object of its own, linked from WriteToStream, so it has to be registered
    // along with its owner.
    if (m_spBoolData)
    {
        m_spBoolData->RegisterForWrite(stream);
    }
    return true;
}

void NiBoolInterpolator::WriteToStream(NiStream& stream)
{
    NiKeyBasedInterpolator::WriteToStream(stream);
    stream.Write(m_bBoolValue);
    stream.WriteLink(m_spBoolData);
}

bool NiBoolInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiKeyBasedInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* interpolator = static_cast<const NiBoolInterpolator*>(other);
    if (m_bBoolValue != interpolator->m_bBoolValue)
    {
        return false;
    }
    // When at least one side lacks data, the two are equal only if both lack it; past this point
    // both pointers can be used.
    if (!m_spBoolData || !interpolator->m_spBoolData)
    {
        return !m_spBoolData && !interpolator->m_spBoolData;
    }
    return m_spBoolData->IsEqualTo(interpolator->m_spBoolData);
}

void NiBoolInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiKeyBasedInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBoolInterpolator"));
    strings.push_back(MakeByteViewerString("m_bBoolValue", m_bBoolValue));
    strings.push_back(MakePointerViewerString("m_spBoolData", m_spBoolData.Get()));
}
