/*
 * Turns a time into a place on a curve, with an orientation when the follow flag is set.
 * EvaluateTransform sends the time through the percent keys to get a fraction of the path, lets
 * PathCurve find the segment for it, and reads position and rotation from that segment. Both are
 * kept, so a repeated time is answered without the curve; a change of keys must therefore be
 * followed by ForgetLastTime to show at the same time. The channel queries present the path and
 * percent arrays as two key channels.
 */
#include "engine/animation/NiPathInterpolator.h"

#include "engine/animation/NiQuatTransform.h"
#include "engine/main/core/NiStream.h"

#include <cfloat>

NI_IMPLEMENT_TYPE_RECORD(NiPathInterpolator, NiKeyBasedInterpolator)

NiObject* NiPathInterpolator::CreateObject()
{
    return new NiPathInterpolator;
}

NiPathInterpolator::NiPathInterpolator(NiPosData* pathData, NiFloatData* percentData)
{
    m_kPath.SetPathData(pathData);
    m_kPath.SetPercentData(percentData);
}

bool NiPathInterpolator::EvaluateTransform(float time, NiObjectNET*, NiQuatTransform& value)
{
    const bool follow = m_kPath.GetFlag(PathCurve::PATH_FOLLOW);
    if (TimeIsUnchanged(time))
    {
        // A position still at its invalid start value means that nothing has been evaluated, so
        // the whole result is marked invalid and no stored value is handed out.
        if (!IsValidPoint3(m_kPosition))
        {
            value.MakeInvalid();
            return false;
        }
        value.m_kTranslate = m_kPosition;
        if (follow)
        {
            value.m_kRotate = m_kRotation;
        }
        return true;
    }
    // Both arrays are needed: without percent keys there is no fraction, without path keys no
    // place. The output and the last time stay as they were.
    if (!m_kPath.HasPercentKeys() || !m_kPath.HasPathKeys())
    {
        return false;
    }
    const PathCurve::Segment segment = m_kPath.LocateSegment(m_kPath.PercentAt(time));
    if (follow)
    {
        m_kRotation.FromRotation(m_kPath.OrientationMatrix(segment.m_uiFirst, segment.m_uiSecond, segment.m_fU));
        value.m_kRotate = m_kRotation;
    }
    m_kPosition = m_kPath.PositionAt(segment);
    value.m_kTranslate = m_kPosition;
    // Set last, once the stored position matches this time. Setting it before the early return
    // above would make the next call at this time answer from an older position.
    m_fLastTime = time;
    return true;
}

// The percent keys alone decide the range, from the first to the last of them; the times of the
// path keys play no part. Without percent keys it is 0 to 0.
void NiPathInterpolator::GetTimeRange(float& start, float& end) const
{
    start = 0.0f;
    end = 0.0f;
    if (m_kPath.HasPercentKeys())
    {
        const NiFloatData* data = m_kPath.GetPercentData();
        start = data->GetKeys()->m_fTime;
        // Steps by the stored key size, because the records can be longer than the NiAnimKey base
        // that plain indexing would step by.
        end = NiAnimKey::At(data->GetKeys(), data->GetNumKeys() - 1, data->GetKeySize())->m_fTime;
    }
}

void NiPathInterpolator::EnsureTimeRange(float start, float end)
{
    if (NiFloatData* data = m_kPath.GetPercentData())
    {
        data->CoverTimeRange(start, end);
        m_kPath.SetPercentData(data);
        ForgetLastTime();
    }
}

NiPointer<NiInterpolator> NiPathInterpolator::CopyForTimeRange(float start, float end)
{
    NiPointer<NiPathInterpolator> copy = NiDynamicCast<NiPathInterpolator>(CloneObject());
    if (copy && m_kPath.GetPercentData())
    {
        // Only the percent data is cut to the range. The path keys stay whole, because the
        // fractions refer to the full path.
        copy->m_kPath.SetPercentData(m_kPath.GetPercentData()->CopyTimeRange(start, end));
    }
    return NiPointer<NiInterpolator>(copy.Get());
}

// Missing data and unknown channels both count 0 keys. The type, array and stride queries follow
// the same pattern with NOKEY, null and 0.
std::uint32_t NiPathInterpolator::KeyCountOf(std::uint16_t channel) const
{
    if (channel == PATH)
    {
        return m_kPath.GetPathData() ? m_kPath.GetPathData()->GetNumKeys() : 0;
    }
    if (channel == PERCENT)
    {
        return m_kPath.GetPercentData() ? m_kPath.GetPercentData()->GetNumKeys() : 0;
    }
    return 0;
}

KeyForm NiPathInterpolator::KeyTypeOf(std::uint16_t channel) const
{
    if (channel == PATH)
    {
        return m_kPath.GetPathData() ? m_kPath.GetPathData()->GetType() : NOKEY;
    }
    if (channel == PERCENT)
    {
        return m_kPath.GetPercentData() ? m_kPath.GetPercentData()->GetType() : NOKEY;
    }
    return NOKEY;
}

// Answered from the channel number alone, so the kind is known even without data; NUMKEYKINDS
// stands for a channel that does not exist.
KeyKind NiPathInterpolator::KeyContentOf(std::uint16_t channel) const
{
    return channel == PATH ? POSCONTENT : (channel == PERCENT ? FLOATCONTENT : NUMKEYKINDS);
}

NiAnimKey* NiPathInterpolator::KeyArrayOf(std::uint16_t channel) const
{
    if (channel == PATH)
    {
        return m_kPath.GetPathData() ? m_kPath.GetPathData()->GetKeys() : nullptr;
    }
    if (channel == PERCENT)
    {
        return m_kPath.GetPercentData() ? m_kPath.GetPercentData()->GetKeys() : nullptr;
    }
    return nullptr;
}

std::uint8_t NiPathInterpolator::KeyStrideOf(std::uint16_t channel) const
{
    if (channel == PATH)
    {
        return m_kPath.GetPathData() ? m_kPath.GetPathData()->GetKeySize() : 0;
    }
    if (channel == PERCENT)
    {
        return m_kPath.GetPercentData() ? m_kPath.GetPercentData()->GetKeySize() : 0;
    }
    return 0;
}

NiAnimKey* NiPathInterpolator::GetPathKeys(std::uint32_t& count, KeyForm& type, std::uint8_t& keySize) const
{
    count = KeyCountOf(PATH);
    type = KeyTypeOf(PATH);
    keySize = KeyStrideOf(PATH);
    return KeyArrayOf(PATH);
}

NiObject* NiPathInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPathInterpolator;
    NiInterpolator::CopyMembers(clone, context);
    m_kPath.CopyInto(clone->m_kPath);
    return clone;
}

void NiPathInterpolator::ReadFromStream(NiStream& stream)
{
    NiKeyBasedInterpolator::ReadFromStream(stream);
    std::uint16_t flags = 0;
    stream.Read(flags);
    m_kPath.SetFlags(flags);
    m_kPath.ReadFields(stream);
}

void NiPathInterpolator::ResolveLinks(NiStream& stream)
{
    NiKeyBasedInterpolator::ResolveLinks(stream);
    m_kPath.ResolveLinks(stream);
}

bool NiPathInterpolator::RegisterForWrite(NiStream& stream)
{
    if (!NiKeyBasedInterpolator::RegisterForWrite(stream))
    {
        return false;
    }
    m_kPath.RegisterData(stream);
    return true;
}

void NiPathInterpolator::WriteToStream(NiStream& stream)
{
    NiKeyBasedInterpolator::WriteToStream(stream);
    stream.Write(m_kPath.GetFlags());
    m_kPath.WriteFields(stream);
}

bool NiPathInterpolator::IsEqualTo(const NiObject* other) const
{
    return NiKeyBasedInterpolator::IsEqualTo(other) &&
           m_kPath.IsEqualTo(static_cast<const NiPathInterpolator*>(other)->m_kPath);
}

void NiPathInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiKeyBasedInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPathInterpolator"));
}
