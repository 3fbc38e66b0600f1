/*
 * Holds one array of position keys as a streamable object and passes nearly all the work to its
 * KeyArrayChannel, which is set to position content on construction.
 */
#include "engine/animation/NiPosData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiPosData, NiObject)

NiObject* NiPosData::CreateObject()
{
    return new NiPosData;
}

NiPosData::NiPosData() : m_kKeys(POSCONTENT) {}

NiPointer<NiPosData> NiPosData::CopyTimeRange(float start, float end) const
{
    // The whole object is cloned first and its keys are then replaced by the range. An empty
    // source skips that step, and a failed clone returns null.
    NiObjectPtr copy = CloneThroughStream(const_cast<NiPosData*>(this));
    NiPointer<NiPosData> data = NiDynamicCast<NiPosData>(copy.Get());
    if (data && GetNumKeys() > 0)
    {
        data->m_kKeys.TakeRangeOf(m_kKeys, start, end);
    }
    return data;
}

NiPointer<NiPosData> NiPosData::Duplicate() const
{
    NiPointer<NiPosData> copy = new NiPosData;
    // Takes over the keys only; nothing from the NiObject base is copied.
    copy->m_kKeys.CopyAllOf(m_kKeys);
    return copy;
}

void NiPosData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    m_kKeys.ReadFromStream(stream, "NiPosData");
}

void NiPosData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    m_kKeys.WriteToStream(stream);
}

bool NiPosData::IsEqualTo(const NiObject* other) const
{
    return NiObject::IsEqualTo(other) && m_kKeys.IsEqualTo(static_cast<const NiPosData*>(other)->m_kKeys);
}

void NiPosData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPosData"));
    strings.push_back(MakeUIntViewerString("m_uiNumKeys", GetNumKeys()));
}
