/*
 * Groups three independent key channels and passes each operation on to all of them. The stream
 * layout is rotation, position, scale, so reading and writing must keep that order.
 */
#include "engine/animation/NiTransformData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiTransformData, NiObject)

NiObject* NiTransformData::CreateObject()
{
    return new NiTransformData;
}

// The content kind is fixed here, before any keys arrive; scale keys are ordinary float keys.
NiTransformData::NiTransformData() : m_kRotKeys(ROTCONTENT), m_kPosKeys(POSCONTENT), m_kScaleKeys(FLOATCONTENT) {}

void NiTransformData::CoverTimeRange(float start, float end)
{
    // This changes the keys in place, so every interpolator that refers to this data object sees
    // the added keys.
    m_kRotKeys.CoverTimeRange(start, end);
    m_kPosKeys.CoverTimeRange(start, end);
    m_kScaleKeys.CoverTimeRange(start, end);
}

NiPointer<NiTransformData> NiTransformData::CopyTimeRange(float start, float end) const
{
    // The source stays unchanged because the ranges go into a new object. With a range of 2 to 5,
    // a key at time 3 ends up at time 1 in the copy.
    NiPointer<NiTransformData> data = new NiTransformData;
    data->m_kRotKeys.TakeRangeOf(m_kRotKeys, start, end);
    data->m_kPosKeys.TakeRangeOf(m_kPosKeys, start, end);
    data->m_kScaleKeys.TakeRangeOf(m_kScaleKeys, start, end);
    return data;
}

void NiTransformData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    m_kRotKeys.ReadFromStream(stream, "NiTransformData (rotation)");
    m_kPosKeys.ReadFromStream(stream, "NiTransformData (position)");
    m_kScaleKeys.ReadFromStream(stream, "NiTransformData (scale)");
}

void NiTransformData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    m_kRotKeys.WriteToStream(stream);
    m_kPosKeys.WriteToStream(stream);
    m_kScaleKeys.WriteToStream(stream);
}

bool NiTransformData::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* data = static_cast<const NiTransformData*>(other);
    // The channels are compared by their own IsEqualTo, so two separate data objects can be equal.
    return m_kRotKeys.IsEqualTo(data->m_kRotKeys) && m_kPosKeys.IsEqualTo(data->m_kPosKeys) &&
           m_kScaleKeys.IsEqualTo(data->m_kScaleKeys);
}

void NiTransformData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTransformData"));
    strings.push_back(MakeUIntViewerString("m_uiNumRotKeys", GetNumRotKeys()));
    strings.push_back(MakeUIntViewerString("m_uiNumPosKeys", GetNumPosKeys()));
    strings.push_back(MakeUIntViewerString("m_uiNumScaleKeys", GetNumScaleKeys()));
}
