/*
 * Holds a reference to float key data for controllers that evaluate keys themselves, and carries
 * it through cloning, streaming and comparison. Reading is split in two: ReadFromStream records
 * one link index and ResolveLinks turns it into the data pointer. Derived controllers get the key
 * array, its form and its stride from DataKeys.
 */
#include "engine/animation/NiFloatController.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiFloatController, NiTimeController)

NiAnimKey* NiFloatController::DataKeys(std::uint32_t& count, KeyForm& type, std::uint8_t& stride) const
{
    if (!m_spFloatData)
    {
        count = 0;
        type = NOKEY;
        stride = 0;
        return nullptr;
    }
    count = m_spFloatData->GetNumKeys();
    type = m_spFloatData->GetType();
    stride = m_spFloatData->GetKeySize();
    // The array still belongs to the data, so the pointer holds only until the data's keys are
    // replaced or the data is released.
    return m_spFloatData->GetKeys();
}

void NiFloatController::CopyMembers(NiFloatController* clone, CloneContext& context)
{
    NiTimeController::CopyMembers(clone, context);
    clone->m_uiLastIdx = m_uiLastIdx;
    if (m_spFloatData)
    {
        clone->m_spFloatData = static_cast<NiFloatData*>(m_spFloatData->CloneInstance(context));
    }
}

void NiFloatController::ReadFromStream(NiStream& stream)
{
    NiTimeController::ReadFromStream(stream);
    // Pairs with the single NextLinkedObjectAs call in ResolveLinks. Taking more or fewer links in
    // one of them would shift the links read after it.
    stream.TakeLinkIndex();
}

void NiFloatController::ResolveLinks(NiStream& stream)
{
    NiTimeController::ResolveLinks(stream);
    m_spFloatData = stream.NextLinkedObjectAs<NiFloatData>();
}

bool NiFloatController::RegisterForWrite(NiStream& stream)
{
    if (!NiTimeController::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spFloatData)
    {
        m_spFloatData->RegisterForWrite(stream);
    }
    return true;
}

void NiFloatController::WriteToStream(NiStream& stream)
{
    NiTimeController::WriteToStream(stream);
    stream.WriteLink(m_spFloatData);
}

bool NiFloatController::IsEqualTo(const NiObject* other) const
{
    if (!NiTimeController::IsEqualTo(other))
    {
        return false;
    }
    const NiFloatData* theirs = static_cast<const NiFloatController*>(other)->m_spFloatData;
    // Two controllers without data are equal here; if just one has data they differ. m_uiLastIdx
    // is left out of the comparison.
    if (!m_spFloatData || !theirs)
    {
        return !m_spFloatData && !theirs;
    }
    return m_spFloatData->IsEqualTo(theirs);
}

void NiFloatController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTimeController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiFloatController"));
}
