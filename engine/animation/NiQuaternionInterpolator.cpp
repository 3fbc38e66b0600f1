/*
 * Plays back a rotation from shared key data, falling back on a stored quaternion when there are
 * no keys. That stored quaternion has two roles: it is the constant pose, and it also receives the
 * result of each keyed evaluation, so a repeated request for the same time is answered without
 * touching the keys. Code that changes the keys or the pose therefore has to forget the last time,
 * and a changed key array also needs the remembered key index put back to 0. The channel queries
 * describe the same data as a single channel, number 0.
 */
#include "engine/animation/NiQuaternionInterpolator.h"

#include "engine/animation/AnimationStreamLinks.h"
#include "engine/animation/KeyChannelRange.h"
#include "engine/animation/NiRotKey.h"

#include <cfloat>
#include <cstdio>

NI_IMPLEMENT_TYPE_RECORD(NiQuaternionInterpolator, NiKeyBasedInterpolator)

namespace
{
// Tests the complete quaternion, unlike NiQuatTransform::IsRotateValid, which looks at x alone.
bool IsWhollyInvalid(const Quaternion& q)
{
    return q == Quaternion::INVALID;
}
} // namespace

NiObject* NiQuaternionInterpolator::CreateObject()
{
    return new NiQuaternionInterpolator;
}

bool NiQuaternionInterpolator::EvaluateQuaternion(float time, NiObjectNET*, Quaternion& value)
{
    if (TimeIsUnchanged(time))
    {
        // The value is handed out even when it is invalid; the caller must go by the return value.
        value = m_kQuaternionValue;
        return !IsWhollyInvalid(m_kQuaternionValue);
    }
    // Data without keys leaves the stored quaternion as it is, so a pose set earlier is still
    // returned.
    if (const NiRotData* data = m_spQuaternionData; data && data->GetNumKeys() > 0 && data->GetKeys())
    {
        m_kQuaternionValue = NiRotKey::EvaluateFrom(time, data->GetKeys(), data->GetType(), data->GetNumKeys(),
                                                    m_uiLastIdx, data->GetKeySize());
    }
    value = m_kQuaternionValue;
    if (IsWhollyInvalid(m_kQuaternionValue))
    {
        // Leaves before the time is recorded, so a failed evaluation does not count as a result
        // for this time.
        return false;
    }
    m_fLastTime = time;
    return true;
}

// Has three outcomes: data without keys is dropped and the pose becomes invalid, constant keys are
// replaced by their value as the pose, and varying keys leave the interpolator untouched, cached
// result included.
void NiQuaternionInterpolator::CollapseToConstant()
{
    NiRotData* data = m_spQuaternionData;
    if (!data)
    {
        return;
    }
    if (data->GetNumKeys() == 0 || !data->GetKeys())
    {
        m_spQuaternionData = nullptr;
        m_kQuaternionValue = Quaternion::INVALID;
    }
    else if (KeysAreConstant(ROTCONTENT, data->GetKeys(), data->GetNumKeys(), data->GetType(), data->GetKeySize()))
    {
        // The key must be read before the next line releases the data: data is a plain pointer,
        // and this interpolator may hold the last reference.
        m_kQuaternionValue = static_cast<const NiRotKey*>(data->GetKeys())->m_kQuat;
        m_spQuaternionData = nullptr;
    }
    else
    {
        return;
    }
    m_uiLastIdx = 0;
    // Without this, a request for the last evaluated time could be taken as already answered under
    // the old state.
    m_fLastTime = InvalidValue::Time;
}

void NiQuaternionInterpolator::GetTimeRange(float& start, float& end) const
{
    // Starts from an inverted, empty range so that the first key time replaces both ends: keys
    // from 0.5 to 2 give exactly 0.5 and 2. If nothing widened it, the range is reported as 0 to
    // 0.
    start = FLT_MAX;
    end = -FLT_MAX;
    if (const NiRotData* data = m_spQuaternionData)
    {
        WidenRangeByKeys(data->GetKeys(), data->GetNumKeys(), data->GetType(), data->GetKeySize(), start, end);
    }
    if (start == FLT_MAX && end == -FLT_MAX)
    {
        start = 0.0f;
        end = 0.0f;
    }
}

void NiQuaternionInterpolator::EnsureTimeRange(float start, float end)
{
    if (m_spQuaternionData)
    {
        // Edits the key data in place, so other holders of the same NiRotData see the change too;
        // CopyForTimeRange is the way to leave them alone.
        m_spQuaternionData->CoverTimeRange(start, end);
        m_uiLastIdx = 0;
        m_fLastTime = InvalidValue::Time;
    }
}

NiPointer<NiInterpolator> NiQuaternionInterpolator::CopyForTimeRange(float start, float end)
{
    NiPointer<NiQuaternionInterpolator> copy = NiDynamicCast<NiQuaternionInterpolator>(CloneObject());
    if (copy && m_spQuaternionData)
    {
        // The clone still shares the source's data at this point. Giving it a cut copy of its own
        // keeps the source's keys unchanged, and the index goes back to 0 because it referred to
        // the longer array.
        copy->m_spQuaternionData = m_spQuaternionData->CopyTimeRange(start, end);
        copy->m_uiLastIdx = 0;
    }
    return NiPointer<NiInterpolator>(copy.Get());
}

std::uint32_t NiQuaternionInterpolator::KeyCountOf(std::uint16_t channel) const
{
    return channel == 0 && m_spQuaternionData ? m_spQuaternionData->GetNumKeys() : 0;
}

KeyForm NiQuaternionInterpolator::KeyTypeOf(std::uint16_t channel) const
{
    return channel == 0 && m_spQuaternionData ? m_spQuaternionData->GetType() : NOKEY;
}

KeyKind NiQuaternionInterpolator::KeyContentOf(std::uint16_t channel) const
{
    // The kind is fixed for channel 0 even without data, unlike the other queries; NUMKEYKINDS
    // stands for no kind.
    return channel == 0 ? ROTCONTENT : NUMKEYKINDS;
}

NiAnimKey* NiQuaternionInterpolator::KeyArrayOf(std::uint16_t channel) const
{
    return channel == 0 && m_spQuaternionData ? m_spQuaternionData->GetKeys() : nullptr;
}

std::uint8_t NiQuaternionInterpolator::KeyStrideOf(std::uint16_t channel) const
{
    return channel == 0 && m_spQuaternionData ? m_spQuaternionData->GetKeySize() : 0;
}

bool NiQuaternionInterpolator::UsesPoseValue(std::uint16_t channel) const
{
    // The mere presence of a data object rules the pose out, even if it holds no keys, since the
    // stored quaternion may then be an evaluation result.
    return channel == 0 && !m_spQuaternionData && !IsWhollyInvalid(m_kQuaternionValue);
}

NiObject* NiQuaternionInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiQuaternionInterpolator;
    NiInterpolator::CopyMembers(clone, context);
    clone->m_kQuaternionValue = m_kQuaternionValue;
    // The key data is shared, not duplicated, which is why the key index can be carried over as
    // well.
    clone->m_spQuaternionData = m_spQuaternionData;
    clone->m_uiLastIdx = m_uiLastIdx;
    return clone;
}

void NiQuaternionInterpolator::ReadFromStream(NiStream& stream)
{
    NiKeyBasedInterpolator::ReadFromStream(stream);
    // The order w, x, y, z and then the data link must stay in step with WriteToStream.
    stream.Read(m_kQuaternionValue.w);
    stream.Read(m_kQuaternionValue.x);
    stream.Read(m_kQuaternionValue.y);
    stream.Read(m_kQuaternionValue.z);
    m_spQuaternionData = ReadLinkNowAs<NiRotData>(stream, "NiQuaternionInterpolator's data");
}

bool NiQuaternionInterpolator::RegisterForWrite(NiStream& stream)
{
    if (!NiKeyBasedInterpolator::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spQuaternionData)
    {
        // The data has to be registered for the link written by WriteToStream to refer to an
        // object of the stream.
        m_spQuaternionData->RegisterForWrite(stream);
    }
    return true;
}

void NiQuaternionInterpolator::WriteToStream(NiStream& stream)
{
    NiKeyBasedInterpolator::WriteToStream(stream);
    // The pose is written as it is: snapping tiny components would change the invalid value's
    // neighbours and break exact round trips.
    stream.Write(m_kQuaternionValue.w);
    stream.Write(m_kQuaternionValue.x);
    stream.Write(m_kQuaternionValue.y);
    stream.Write(m_kQuaternionValue.z);
    stream.WriteLink(m_spQuaternionData);
}

bool NiQuaternionInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiKeyBasedInterpolator::IsEqualTo(other))
    {
        return false;
    }
    // The cast relies on the base comparison having passed.
    const auto* interpolator = static_cast<const NiQuaternionInterpolator*>(other);
    if (!(m_kQuaternionValue == interpolator->m_kQuaternionValue))
    {
        return false;
    }
    // Two absent data objects are equal, one absent is not; two present ones are compared by
    // content, so separate copies of the same keys match.
    if (!m_spQuaternionData || !interpolator->m_spQuaternionData)
    {
        return !m_spQuaternionData && !interpolator->m_spQuaternionData;
    }
    return m_spQuaternionData->IsEqualTo(interpolator->m_spQuaternionData);
}

void NiQuaternionInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiKeyBasedInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiQuaternionInterpolator"));
    // Four floats of at most 12 characters, the 18 of the name and 15 of punctuation make 81, well
    // within the buffer.
    char line[160];
    std::snprintf(line, sizeof(line), "%s: (w=%g,x=%g,y=%g,z=%g)", "m_kQuaternionValue",
                  static_cast<double>(m_kQuaternionValue.w), static_cast<double>(m_kQuaternionValue.x),
                  static_cast<double>(m_kQuaternionValue.y), static_cast<double>(m_kQuaternionValue.z));
    strings.push_back(line);
    strings.push_back(MakePointerViewerString("m_spQuaternionData", m_spQuaternionData.Get()));
}
