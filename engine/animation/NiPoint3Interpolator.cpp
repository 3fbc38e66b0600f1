/*
 * Gives a point over time, either from a shared array of position keys or from a constant.
 * m_kPoint3Value serves as both the constant and the store for the last evaluated result, so
 * evaluating keys overwrites it. m_uiLastIdx remembers where the last key search ended and
 * m_fLastTime which time the stored point belongs to; the methods that replace or extend the keys
 * reset both, since neither means anything for a changed array.
 */
#include "engine/animation/NiPoint3Interpolator.h"

#include "engine/animation/AnimationStreamLinks.h"
#include "engine/animation/KeyChannelRange.h"
#include "engine/animation/NiPosKey.h"

NI_IMPLEMENT_TYPE_RECORD(NiPoint3Interpolator, NiKeyBasedInterpolator)

namespace
{
bool IsWhollyInvalid(const NiPoint3& point)
{
    return point == InvalidValue::Point3;
}
} // namespace

NiObject* NiPoint3Interpolator::CreateObject()
{
    return new NiPoint3Interpolator;
}

bool NiPoint3Interpolator::EvaluatePoint3(float time, NiObjectNET*, NiPoint3& value)
{
    if (TimeIsUnchanged(time))
    {
        value = m_kPoint3Value;
        return !IsWhollyInvalid(m_kPoint3Value);
    }
    // Without usable keys the stored point is left alone and returned below as the constant.
    if (const NiPosData* data = m_spPoint3Data; data && data->GetNumKeys() > 0 && data->GetKeys())
    {
        m_kPoint3Value = NiPosKey::EvaluateFrom(time, data->GetKeys(), data->GetType(), data->GetNumKeys(), m_uiLastIdx,
                                                data->GetKeySize());
    }
    // The output is written even when the result is invalid, so a caller has to check the return
    // value before using the point.
    value = m_kPoint3Value;
    if (IsWhollyInvalid(m_kPoint3Value))
    {
        return false;
    }
    // Reached only with a valid point, so a failed evaluation does not mark its time as done.
    m_fLastTime = time;
    return true;
}

// Removes the data when it adds nothing to a single point. Empty data leaves an invalid point,
// constant keys leave the first key's value, and varying keys return early with nothing changed,
// the search index and last time included.
void NiPoint3Interpolator::CollapseToConstant()
{
    NiPosData* data = m_spPoint3Data;
    if (!data)
    {
        return;
    }
    if (data->GetNumKeys() == 0 || !data->GetKeys())
    {
        m_spPoint3Data = nullptr;
        m_kPoint3Value = InvalidValue::Point3;
    }
    else if (KeysAreConstant(POSCONTENT, data->GetKeys(), data->GetNumKeys(), data->GetType(), data->GetKeySize()))
    {
        // The value is taken before the pointer is cleared, because clearing may release the last
        // reference and free the keys.
        m_kPoint3Value = static_cast<const NiPosKey*>(data->GetKeys())->m_kValue;
        m_spPoint3Data = nullptr;
    }
    else
    {
        return;
    }
    m_uiLastIdx = 0;
    m_fLastTime = InvalidValue::Time;
}

void NiPoint3Interpolator::EnsureTimeRange(float start, float end)
{
    if (m_spPoint3Data)
    {
        // The keys are extended inside the data object itself, so other holders of the same
        // NiPosData see the added keys too.
        m_spPoint3Data->CoverTimeRange(start, end);
        m_uiLastIdx = 0;
        m_fLastTime = InvalidValue::Time;
    }
}

NiPointer<NiInterpolator> NiPoint3Interpolator::CopyForTimeRange(float start, float end)
{
    NiPointer<NiPoint3Interpolator> copy = NiDynamicCast<NiPoint3Interpolator>(CloneObject());
    if (copy && m_spPoint3Data)
    {
        copy->m_spPoint3Data = m_spPoint3Data->CopyTimeRange(start, end);
        // The index belonged to the full array and could lie beyond the end of the shorter one.
        copy->m_uiLastIdx = 0;
    }
    return NiPointer<NiInterpolator>(copy.Get());
}

std::uint32_t NiPoint3Interpolator::KeyCountOf(std::uint16_t channel) const
{
    return channel == 0 && m_spPoint3Data ? m_spPoint3Data->GetNumKeys() : 0;
}

KeyForm NiPoint3Interpolator::KeyTypeOf(std::uint16_t channel) const
{
    return channel == 0 && m_spPoint3Data ? m_spPoint3Data->GetType() : NOKEY;
}

KeyKind NiPoint3Interpolator::KeyContentOf(std::uint16_t channel) const
{
    return channel == 0 ? POSCONTENT : NUMKEYKINDS;
}

NiAnimKey* NiPoint3Interpolator::KeyArrayOf(std::uint16_t channel) const
{
    return channel == 0 && m_spPoint3Data ? m_spPoint3Data->GetKeys() : nullptr;
}

std::uint8_t NiPoint3Interpolator::KeyStrideOf(std::uint16_t channel) const
{
    return channel == 0 && m_spPoint3Data ? m_spPoint3Data->GetKeySize() : 0;
}

bool NiPoint3Interpolator::UsesPoseValue(std::uint16_t channel) const
{
    // A data object that exists but is empty still counts as data, so this is true only when there
    // is no data object and the point is valid.
    return channel == 0 && !m_spPoint3Data && !IsWhollyInvalid(m_kPoint3Value);
}

void NiPoint3Interpolator::PutKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    // Reset before the branches, so that the early return for a count of 0 leaves no index into
    // the emptied array.
    m_uiLastIdx = 0;
    m_fLastTime = InvalidValue::Time;
    if (count == 0)
    {
        if (m_spPoint3Data)
        {
            m_spPoint3Data->PutKeys(nullptr, 0, NOKEY);
        }
        return;
    }
    if (!m_spPoint3Data)
    {
        m_spPoint3Data = new NiPosData;
    }
    // The data owns what it holds: the array it gives up is freed, not left to leak.
    m_spPoint3Data->PutKeys(keys, count, type);
}

void NiPoint3Interpolator::HoldValue(const NiPoint3& value)
{
    m_spPoint3Data = nullptr;
    m_uiLastIdx = 0;
    m_kPoint3Value = value;
    m_fLastTime = InvalidValue::Time;
}

NiObject* NiPoint3Interpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPoint3Interpolator;
    NiInterpolator::CopyMembers(clone, context);
    clone->m_kPoint3Value = m_kPoint3Value;
    // The clone points at the same NiPosData and does not copy the keys. CopyForTimeRange is the
    // way to get a copy with key data of its own.
    clone->m_spPoint3Data = m_spPoint3Data;
    clone->m_uiLastIdx = m_uiLastIdx;
    return clone;
}

void NiPoint3Interpolator::ReadFromStream(NiStream& stream)
{
    NiKeyBasedInterpolator::ReadFromStream(stream);
    stream.Read(m_kPoint3Value.x);
    stream.Read(m_kPoint3Value.y);
    stream.Read(m_kPoint3Value.z);
    // The link follows the three floats, the same order in which WriteToStream puts them.
    m_spPoint3Data = ReadLinkNowAs<NiPosData>(stream, "NiPoint3Interpolator's data");
}

bool NiPoint3Interpolator::RegisterForWrite(NiStream& stream)
{
    if (!NiKeyBasedInterpolator::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spPoint3Data)
    {
        m_spPoint3Data->RegisterForWrite(stream);
    }
    return true;
}

void NiPoint3Interpolator::WriteToStream(NiStream& stream)
{
    NiKeyBasedInterpolator::WriteToStream(stream);
    stream.Write(m_kPoint3Value.x);
    stream.Write(m_kPoint3Value.y);
    stream.Write(m_kPoint3Value.z);
    stream.WriteLink(m_spPoint3Data);
}

bool NiPoint3Interpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiKeyBasedInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* interpolator = static_cast<const NiPoint3Interpolator*>(other);
    if (m_kPoint3Value != interpolator->m_kPoint3Value)
    {
        return false;
    }
    if (!m_spPoint3Data || !interpolator->m_spPoint3Data)
    {
        // With data missing on at least one side, the two are equal only if it is missing on both.
        return !m_spPoint3Data && !interpolator->m_spPoint3Data;
    }
    return m_spPoint3Data->IsEqualTo(interpolator->m_spPoint3Data);
}

void NiPoint3Interpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiKeyBasedInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPoint3Interpolator"));
    strings.push_back(MakePoint3ViewerString(m_kPoint3Value, "m_kPoint3Value"));
    strings.push_back(MakePointerViewerString("m_spPoint3Data", m_spPoint3Data.Get()));
}
