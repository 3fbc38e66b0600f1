/*
 * Wraps one KeyArrayChannel of float keys as a streamable object that can be shared by reference.
 * Nearly all work is passed on to the channel; this layer turns keys of the form NOKEY into an
 * empty array and makes new objects for copies.
 */
#include "engine/animation/NiFloatData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiFloatData, NiObject)

NiObject* NiFloatData::CreateObject()
{
    return new NiFloatData;
}

NiFloatData::NiFloatData() : m_kKeys(FLOATCONTENT) {}

void NiFloatData::PutKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    // The NOKEY row exists for evaluation's sake, but keys of no form hold nothing to keep.
    if (type == NOKEY)
    {
        keys = nullptr;
        count = 0;
    }
    m_kKeys.PutKeys(keys, count, type);
}

void NiFloatData::PutKeysNoDelete(NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    // The same rule as in PutKeys: NOKEY empties the data, and the array passed in stays with the
    // caller.
    if (type == NOKEY)
    {
        keys = nullptr;
        count = 0;
    }
    m_kKeys.PutKeysNoDelete(keys, count, type);
}

NiPointer<NiFloatData> NiFloatData::CopyTimeRange(float start, float end) const
{
    NiPointer<NiFloatData> data = new NiFloatData;
    // An empty source gives an empty object rather than null, so callers can use the result
    // directly. With a range of 2 to 5, a key at 4 ends up at 2.
    if (GetNumKeys() > 0)
    {
        data->m_kKeys.TakeRangeOf(m_kKeys, start, end);
    }
    return data;
}

NiPointer<NiFloatData> NiFloatData::Duplicate() const
{
    NiPointer<NiFloatData> copy = new NiFloatData;
    copy->m_kKeys.CopyAllOf(m_kKeys);
    return copy;
}

void NiFloatData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    m_kKeys.ReadFromStream(stream, "NiFloatData");
}

void NiFloatData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    m_kKeys.WriteToStream(stream);
}

bool NiFloatData::IsEqualTo(const NiObject* other) const
{
    // The base comparison must come first, because the cast is valid only if the other object is a
    // NiFloatData too.
    return NiObject::IsEqualTo(other) && m_kKeys.IsEqualTo(static_cast<const NiFloatData*>(other)->m_kKeys);
}

void NiFloatData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiFloatData"));
    strings.push_back(MakeUIntViewerString("m_uiNumKeys", GetNumKeys()));
}
