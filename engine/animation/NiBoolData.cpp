/*
 * Stores an array of bool keys for the interpolators that link to it and hands storage, streaming
 * and comparison to a KeyArrayChannel made for bool content. Keys come in through SetKeys or from
 * a stream. A time-range copy starts as a stream copy of the whole object and then has its keys
 * replaced.
 */
#include "engine/animation/NiBoolData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBoolData, NiObject)

NiObject* NiBoolData::CreateObject()
{
    return new NiBoolData;
}

NiBoolData::NiBoolData() : m_kKeys(BOOLCONTENT) {}

void NiBoolData::SetKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    if (type == NOKEY)
    {
        keys = nullptr;
        count = 0;
    }
    m_kKeys.PutKeys(keys, count, type);
}

NiPointer<NiBoolData> NiBoolData::CopyForTimeRange(float start, float end) const
{
    // The copy carries every streamed member; the keys are then replaced by the range.
    NiPointer<NiBoolData> data = NiDynamicCast<NiBoolData>(const_cast<NiBoolData*>(this)->CreateStreamCopy().Get());
    // Without a usable stream copy an empty object takes its place, so the caller still gets data
    // holding the range.
    if (!data)
    {
        data = new NiBoolData;
    }
    if (GetNumKeys() > 0)
    {
        data->m_kKeys.TakeRangeOf(m_kKeys, start, end);
    }
    return data;
}

void NiBoolData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    // Older files hold step keys without naming their form.
    const bool typeStored = stream.GetFileVersion() >= NiStream::Version(10, 1, 0, 104);
    m_kKeys.ReadFromStream(stream, "NiBoolData", typeStored ? NOKEY : HOLDKEY);
}

void NiBoolData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    m_kKeys.WriteToStream(stream);
}

bool NiBoolData::IsEqualTo(const NiObject* other) const
{
    // The base comparison must come first: the cast is reached only once it has succeeded.
    return NiObject::IsEqualTo(other) && m_kKeys.IsEqualTo(static_cast<const NiBoolData*>(other)->m_kKeys);
}

void NiBoolData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBoolData"));
    strings.push_back(MakeUIntViewerString("m_uiNumKeys", GetNumKeys()));
}
