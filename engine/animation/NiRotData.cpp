/*
 * Wraps one key channel as a streamable object, passing reading, writing and comparison on to the
 * channel after the base class has done its share.
 */
#include "engine/animation/NiRotData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiRotData, NiObject)

NiObject* NiRotData::CreateObject()
{
    return new NiRotData;
}

NiRotData::NiRotData() : m_kKeys(ROTCONTENT) {}

NiPointer<NiRotData> NiRotData::CopyTimeRange(float start, float end) const
{
    // The clone goes through the stream code, which is not const, hence the cast. It first holds
    // all keys; TakeRangeOf then refills it from this object's keys. Empty data comes back as a
    // plain copy, and a failed clone as null.
    NiObjectPtr copy = CloneThroughStream(const_cast<NiRotData*>(this));
    NiPointer<NiRotData> data = NiDynamicCast<NiRotData>(copy.Get());
    if (data && GetNumKeys() > 0)
    {
        data->m_kKeys.TakeRangeOf(m_kKeys, start, end);
    }
    return data;
}

void NiRotData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    m_kKeys.ReadFromStream(stream, "NiRotData");
}

void NiRotData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    m_kKeys.WriteToStream(stream);
}

bool NiRotData::IsEqualTo(const NiObject* other) const
{
    return NiObject::IsEqualTo(other) && m_kKeys.IsEqualTo(static_cast<const NiRotData*>(other)->m_kKeys);
}

void NiRotData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiRotData"));
    strings.push_back(MakeUIntViewerString("m_uiNumKeys", GetNumKeys()));
}
