/*
 * Computes a translation, rotation and scale for a given time from key data, using a stored pose
 * for channels without keys. m_kTransformValue has two roles: it supplies the parts that have no
 * keys, and it holds the last result, which is returned again while the time is unchanged. Each
 * channel also remembers an index into its key array between calls. Code that changes the keys or
 * the pose therefore calls ForgetCachedSegments afterwards. Clones share the key data by pointer,
 * whereas CopyForTimeRange gives its copy separate data.
 */
#include "engine/animation/NiTransformInterpolator.h"

#include "engine/animation/AnimationStreamLinks.h"
#include "engine/animation/KeyChannelRange.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiPosKey.h"
#include "engine/animation/NiRotKey.h"

#include <cfloat>

NI_IMPLEMENT_TYPE_RECORD(NiTransformInterpolator, NiKeyBasedInterpolator)

NiObject* NiTransformInterpolator::CreateObject()
{
    return new NiTransformInterpolator;
}

void NiTransformInterpolator::ForgetCachedSegments()
{
    // The indices refer to positions in particular key arrays and could lie past the end of a
    // shorter replacement. Resetting the time makes the next evaluation compute afresh instead of
    // returning the stored result.
    m_uiLastTransIdx = 0;
    m_uiLastRotIdx = 0;
    m_uiLastScaleIdx = 0;
    m_fLastTime = InvalidValue::Time;
}

void NiTransformInterpolator::SetTransformData(NiTransformData* data)
{
    m_spData = data;
    ForgetCachedSegments();
}

bool NiTransformInterpolator::EvaluateTransform(float time, NiObjectNET*, NiQuatTransform& value)
{
    if (TimeIsUnchanged(time))
    {
        // The stored result answers a repeated call at the same time without any key lookup.
        value = m_kTransformValue;
        return !m_kTransformValue.IsTransformInvalid();
    }
    // The parts are computed into locals and the whole stored into the pose and the caller's
    // value alike: copying the pose just after writing it part by part waits on the store buffer.
    NiPoint3 translate = m_kTransformValue.m_kTranslate;
    Quaternion rotate = m_kTransformValue.m_kRotate;
    float scale = m_kTransformValue.m_fScale;
    // The locals start from the stored pose, so a channel without keys passes its part through.
    // With rotation keys only, the translation and scale returned are those of the pose.
    if (const NiTransformData* data = m_spData)
    {
        // Each channel clamps to its own first and last key outside its range.
        if (data->GetNumPosKeys() > 0 && data->GetPosKeys())
        {
            // Each channel has its own index because the three arrays can differ in length and key
            // times.
            translate = NiPosKey::EvaluateFrom(time, data->GetPosKeys(), data->GetPosType(), data->GetNumPosKeys(),
                                               m_uiLastTransIdx, data->GetPosKeySize());
        }
        if (data->GetNumRotKeys() > 0 && data->GetRotKeys())
        {
            rotate = NiRotKey::EvaluateFrom(time, data->GetRotKeys(), data->GetRotType(), data->GetNumRotKeys(),
                                            m_uiLastRotIdx, data->GetRotKeySize());
        }
        if (data->GetNumScaleKeys() > 0 && data->GetScaleKeys())
        {
            scale = NiFloatKey::EvaluateFrom(time, data->GetScaleKeys(), data->GetScaleType(), data->GetNumScaleKeys(),
                                             m_uiLastScaleIdx, data->GetScaleKeySize());
        }
    }
    const NiQuatTransform result(translate, rotate, scale);
    m_kTransformValue = result;
    value = result;
    if (result.IsTransformInvalid())
    {
        return false;
    }
    // The time is recorded only for a valid result, so an invalid one is not taken as the answer
    // for this time on the next call.
    m_fLastTime = time;
    return true;
}

// Moves channels whose keys do not vary into the pose and removes those keys. If all position keys
// hold (1, 2, 3) while the rotation varies, the pose translation becomes (1, 2, 3), the position
// channel is emptied and the data stays for the rotation. The keys are removed from the data
// object itself, which matters when another interpolator refers to the same one.
void NiTransformInterpolator::CollapseToConstant()
{
    NiTransformData* data = m_spData;
    if (!data)
    {
        return;
    }
    if (KeysAreConstant(POSCONTENT, data->GetPosKeys(), data->GetNumPosKeys(), data->GetPosType(),
                        data->GetPosKeySize()))
    {
        // The value has to be copied before the next call, which frees the array it is read from.
        m_kTransformValue.m_kTranslate = static_cast<const NiPosKey*>(data->GetPosKeys())->m_kValue;
        data->PutPositionKeys(nullptr, 0, NOKEY);
    }
    else if (!data->GetPosKeys())
    {
        // A channel without an array gets its count and type cleared too, so that the HasKeys test
        // below, which looks only at counts, sees it as empty.
        data->PutPositionKeys(nullptr, 0, NOKEY);
    }
    if (KeysAreConstant(ROTCONTENT, data->GetRotKeys(), data->GetNumRotKeys(), data->GetRotType(),
                        data->GetRotKeySize()))
    {
        m_kTransformValue.m_kRotate = static_cast<const NiRotKey*>(data->GetRotKeys())->m_kQuat;
        data->PutRotationKeys(nullptr, 0, NOKEY);
    }
    else if (!data->GetRotKeys())
    {
        data->PutRotationKeys(nullptr, 0, NOKEY);
    }
    if (KeysAreConstant(FLOATCONTENT, data->GetScaleKeys(), data->GetNumScaleKeys(), data->GetScaleType(),
                        data->GetScaleKeySize()))
    {
        m_kTransformValue.m_fScale = static_cast<const NiFloatKey*>(data->GetScaleKeys())->m_fValue;
        data->PutScaleKeys(nullptr, 0, NOKEY);
    }
    else if (!data->GetScaleKeys())
    {
        data->PutScaleKeys(nullptr, 0, NOKEY);
    }
    ForgetCachedSegments();
    if (!data->HasKeys())
    {
        // With no keys left the pose alone gives the result, so the reference to the data is
        // dropped.
        m_spData = nullptr;
    }
}

void NiTransformInterpolator::GetTimeRange(float& start, float& end) const
{
    // The range starts inverted so that the first key times found replace both ends. Position keys
    // over 0 to 2 and scale keys over 1 to 5 give 0 to 5.
    start = FLT_MAX;
    end = -FLT_MAX;
    if (const NiTransformData* data = m_spData)
    {
        WidenRangeByKeys(data->GetPosKeys(), data->GetNumPosKeys(), data->GetPosType(), data->GetPosKeySize(), start,
                         end);
        WidenRangeByKeys(data->GetRotKeys(), data->GetNumRotKeys(), data->GetRotType(), data->GetRotKeySize(), start,
                         end);
        WidenRangeByKeys(data->GetScaleKeys(), data->GetNumScaleKeys(), data->GetScaleType(), data->GetScaleKeySize(),
                         start, end);
    }
    // Still inverted means that no channel supplied a time; callers then get the empty range 0 to
    // 0.
    if (start == FLT_MAX && end == -FLT_MAX)
    {
        start = 0.0f;
        end = 0.0f;
    }
}

void NiTransformInterpolator::EnsureTimeRange(float start, float end)
{
    // Without data the pose holds at every time, so there is nothing to extend.
    if (m_spData)
    {
        m_spData->CoverTimeRange(start, end);
        // Covering the range may add keys, after which the remembered indices and the stored
        // result may no longer fit.
        ForgetCachedSegments();
    }
}

NiPointer<NiInterpolator> NiTransformInterpolator::CopyForTimeRange(float start, float end)
{
    NiPointer<NiTransformInterpolator> copy = NiDynamicCast<NiTransformInterpolator>(CloneObject());
    if (copy)
    {
        if (m_spData)
        {
            // The clone refers to the same data as this object until this line gives it a trimmed
            // copy, so the keys of the source are not touched.
            copy->m_spData = m_spData->CopyTimeRange(start, end);
        }
        // The clone took over indices that belong to the full arrays, not to the trimmed ones.
        copy->ForgetCachedSegments();
    }
    return NiPointer<NiInterpolator>(copy.Get());
}

// Maps a channel number to the matching array of the key data. Missing data and unknown channels
// both count as having no keys, so callers need no separate test for either.
std::uint32_t NiTransformInterpolator::KeyCountOf(std::uint16_t channel) const
{
    if (!m_spData)
    {
        return 0;
    }
    switch (channel)
    {
    case POSITION:
        return m_spData->GetNumPosKeys();
    case ROTATION:
        return m_spData->GetNumRotKeys();
    case SCALE:
        return m_spData->GetNumScaleKeys();
    default:
        return 0;
    }
}

KeyForm NiTransformInterpolator::KeyTypeOf(std::uint16_t channel) const
{
    if (!m_spData)
    {
        return NOKEY;
    }
    switch (channel)
    {
    case POSITION:
        return m_spData->GetPosType();
    case ROTATION:
        return m_spData->GetRotType();
    case SCALE:
        return m_spData->GetScaleType();
    default:
        return NOKEY;
    }
}

// The kind depends on the channel alone, so it is known even without data. NUMKEYKINDS is the
// answer for an unknown channel.
KeyKind NiTransformInterpolator::KeyContentOf(std::uint16_t channel) const
{
    switch (channel)
    {
    case POSITION:
        return POSCONTENT;
    case ROTATION:
        return ROTCONTENT;
    case SCALE:
        return FLOATCONTENT;
    default:
        return NUMKEYKINDS;
    }
}

NiAnimKey* NiTransformInterpolator::KeyArrayOf(std::uint16_t channel) const
{
    if (!m_spData)
    {
        return nullptr;
    }
    switch (channel)
    {
    case POSITION:
        return m_spData->GetPosKeys();
    case ROTATION:
        return m_spData->GetRotKeys();
    case SCALE:
        return m_spData->GetScaleKeys();
    default:
        return nullptr;
    }
}

std::uint8_t NiTransformInterpolator::KeyStrideOf(std::uint16_t channel) const
{
    if (!m_spData)
    {
        return 0;
    }
    switch (channel)
    {
    case POSITION:
        return m_spData->GetPosKeySize();
    case ROTATION:
        return m_spData->GetRotKeySize();
    case SCALE:
        return m_spData->GetScaleKeySize();
    default:
        return 0;
    }
}

bool NiTransformInterpolator::UsesPoseValue(std::uint16_t channel) const
{
    // Keys take precedence, as in EvaluateTransform: a channel with even one key does not use the
    // pose, however valid the pose is.
    if (KeyCountOf(channel) > 0)
    {
        return false;
    }
    switch (channel)
    {
    case POSITION:
        return m_kTransformValue.IsTranslateValid();
    case ROTATION:
        return m_kTransformValue.IsRotateValid();
    case SCALE:
        return m_kTransformValue.IsScaleValid();
    default:
        return false;
    }
}

void NiTransformInterpolator::SetPoseTranslate(const NiPoint3& translate)
{
    // An x of -FLT_MAX marks a translation as not set. Such a call changes nothing, and existing
    // position keys stay.
    if (translate.x == -FLT_MAX)
    {
        return;
    }
    m_kTransformValue.m_kTranslate = translate;
    if (m_spData)
    {
        // The keys have to go, since EvaluateTransform would prefer them to the new pose. The data
        // object itself stays, because the other channels may still have keys.
        m_spData->PutPositionKeys(nullptr, 0, NOKEY);
    }
    ForgetCachedSegments();
}

void NiTransformInterpolator::SetPoseRotate(const Quaternion& rotate)
{
    // An invalid rotation is ignored, which leaves both the pose and the rotation keys as they
    // are.
    if (!IsValidQuaternion(rotate))
    {
        return;
    }
    m_kTransformValue.m_kRotate = rotate;
    if (m_spData)
    {
        m_spData->PutRotationKeys(nullptr, 0, NOKEY);
    }
    ForgetCachedSegments();
}

void NiTransformInterpolator::SetPoseScale(float scale)
{
    if (!IsValidFloat(scale))
    {
        return;
    }
    m_kTransformValue.m_fScale = scale;
    if (m_spData)
    {
        // Only the scale channel is emptied, so position and rotation continue to follow their
        // keys.
        m_spData->PutScaleKeys(nullptr, 0, NOKEY);
    }
    ForgetCachedSegments();
}

void NiTransformInterpolator::SetPoseValue(const NiQuatTransform& pose)
{
    // Each setter skips an invalid part by itself. A pose with only a valid rotation replaces the
    // rotation keys and leaves the position and scale keys in use.
    SetPoseTranslate(pose.m_kTranslate);
    SetPoseRotate(pose.m_kRotate);
    SetPoseScale(pose.m_fScale);
}

NiAnimKey* NiTransformInterpolator::GetPosData(std::uint32_t& count, KeyForm& type, std::uint8_t& keySize) const
{
    count = m_spData ? m_spData->GetNumPosKeys() : 0;
    type = m_spData ? m_spData->GetPosType() : NOKEY;
    keySize = m_spData ? m_spData->GetPosKeySize() : 0;
    // The array still belongs to the key data. Without data the outputs are 0, NOKEY and 0, and
    // the result is null.
    return m_spData ? m_spData->GetPosKeys() : nullptr;
}

NiAnimKey* NiTransformInterpolator::GetScaleData(std::uint32_t& count, KeyForm& type, std::uint8_t& keySize) const
{
    count = m_spData ? m_spData->GetNumScaleKeys() : 0;
    type = m_spData ? m_spData->GetScaleType() : NOKEY;
    keySize = m_spData ? m_spData->GetScaleKeySize() : 0;
    return m_spData ? m_spData->GetScaleKeys() : nullptr;
}

void NiTransformInterpolator::ReplacePosData(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    if (!m_spData)
    {
        // An interpolator that so far had only a pose gets an empty data object to hold the new
        // keys.
        m_spData = new NiTransformData;
    }
    // The previous array is not freed here, so whoever owns it must keep a pointer to it, for
    // example from GetPosData, before making this call.
    m_spData->PutPositionKeysNoDelete(keys, count, type);
    ForgetCachedSegments();
}

void NiTransformInterpolator::ReplaceScaleData(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    if (!m_spData)
    {
        m_spData = new NiTransformData;
    }
    // As with positions, the old array is left to its owner, and GetScaleData is the way to obtain
    // it beforehand.
    m_spData->PutScaleKeysNoDelete(keys, count, type);
    ForgetCachedSegments();
}

NiObject* NiTransformInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiTransformInterpolator;
    NiInterpolator::CopyMembers(clone, context);
    clone->m_kTransformValue = m_kTransformValue;
    // The key data is shared rather than copied, so the indices copied below refer to the same
    // arrays.
    clone->m_spData = m_spData;
    clone->m_uiLastTransIdx = m_uiLastTransIdx;
    clone->m_uiLastRotIdx = m_uiLastRotIdx;
    clone->m_uiLastScaleIdx = m_uiLastScaleIdx;
    return clone;
}

void NiTransformInterpolator::ReadFromStream(NiStream& stream)
{
    NiKeyBasedInterpolator::ReadFromStream(stream);
    m_kTransformValue.ReadFromStream(stream);
    // The pose comes before the data link in the stream, the order in which WriteToStream puts
    // them.
    m_spData = ReadLinkNowAs<NiTransformData>(stream, "NiTransformInterpolator's data");
}

bool NiTransformInterpolator::RegisterForWrite(NiStream& stream)
{
    // When the base class declines the registration, the key data is not registered from here
    // either.
    if (!NiKeyBasedInterpolator::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spData)
    {
        // The data has to be registered along with its user, because WriteToStream stores only a
        // link to it.
        m_spData->RegisterForWrite(stream);
    }
    return true;
}

void NiTransformInterpolator::WriteToStream(NiStream& stream)
{
    NiKeyBasedInterpolator::WriteToStream(stream);
    m_kTransformValue.WriteToStream(stream);
    stream.WriteLink(m_spData);
}

bool NiTransformInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiKeyBasedInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* interpolator = static_cast<const NiTransformInterpolator*>(other);
    if (m_kTransformValue != interpolator->m_kTransformValue)
    {
        return false;
    }
    // Two interpolators without data are equal once their poses match; if just one has data they
    // differ. The test also guards the dereference below.
    if (!m_spData || !interpolator->m_spData)
    {
        return !m_spData && !interpolator->m_spData;
    }
    // Compares the contents of the keys, so equal keys in separate data objects count as equal.
    // The remembered indices and time play no part.
    return m_spData->IsEqualTo(interpolator->m_spData);
}

void NiTransformInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiKeyBasedInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTransformInterpolator"));
    m_kTransformValue.AddViewerStrings(strings);
    if (m_spData)
    {
        // The strings of the key data follow the pose, so the viewer shows the key counts under
        // the interpolator that uses them.
        m_spData->AddViewerStrings(strings);
    }
}
