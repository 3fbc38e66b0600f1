/*
 * Stores an array of colour keys for the interpolators that link to it, with a KeyArrayChannel
 * made for colour content doing the storage, streaming and comparison. SetKeys or a stream fills
 * it. CopyForTimeRange goes through a stream copy and then replaces the keys with the chosen
 * range.
 */
#include "engine/animation/NiColorData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiColorData, NiObject)

NiObject* NiColorData::CreateObject()
{
    return new NiColorData;
}

NiColorData::NiColorData() : m_kKeys(COLORCONTENT) {}

void NiColorData::SetKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    // Keys passed with NOKEY could not be evaluated, so they are turned into an empty array before
    // the channel sees them.
    if (type == NOKEY)
    {
        keys = nullptr;
        count = 0;
    }
    m_kKeys.PutKeys(keys, count, type);
}

NiPointer<NiColorData> NiColorData::CopyForTimeRange(float start, float end) const
{
    // The copy carries every streamed member; the keys are then replaced by the range.
    NiPointer<NiColorData> data = NiDynamicCast<NiColorData>(const_cast<NiColorData*>(this)->CreateStreamCopy().Get());
    // If the stream copy fails, an empty object receives the range instead.
    if (!data)
    {
        data = new NiColorData;
    }
    // Without source keys there is no range to take, and the copy stays as it is.
    if (GetNumKeys() > 0)
    {
        data->m_kKeys.TakeRangeOf(m_kKeys, start, end);
    }
    return data;
}

void NiColorData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    m_kKeys.ReadFromStream(stream, "NiColorData");
}

void NiColorData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    m_kKeys.WriteToStream(stream);
}

bool NiColorData::IsEqualTo(const NiObject* other) const
{
    // The base comparison guards the cast, which is reached only after it succeeds.
    return NiObject::IsEqualTo(other) && m_kKeys.IsEqualTo(static_cast<const NiColorData*>(other)->m_kKeys);
}

void NiColorData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiColorData"));
    strings.push_back(MakeUIntViewerString("m_uiNumKeys", GetNumKeys()));
}
