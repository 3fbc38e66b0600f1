/*
 * Keeps the container's children in step with the particle arrays of the base class. When
 * particles are cut off or dropped, the instances are handled first and the base call comes last,
 * because that call changes the active count the child indices are taken from. In a stream the
 * container is one link placed after everything the base class stores.
 */
#include "engine/main/particles/NiParticleMeshesData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiParticleMeshesData, NiParticlesData)

NiObject* NiParticleMeshesData::CreateObject()
{
    return new NiParticleMeshesData;
}

NiParticleMeshesData::NiParticleMeshesData() : m_spContainer(new NiNode(0))
{
    // With this flag set, reading always allocates a rotation array, even when the file stores no
    // rotations.
    m_bHasRotations = true;
}

void NiParticleMeshesData::SetActiveVertexCount(std::uint16_t count)
{
    if (m_spContainer)
    {
        // With 10 active and a new count of 7, children 7, 8 and 9 are released. A count at or
        // above the active one releases nothing.
        for (std::uint32_t i = count; i < m_usActive; ++i)
        {
            NiAVObjectPtr released = m_spContainer->RemoveChildAt(i);
        }
    }
    NiParticlesData::SetActiveVertexCount(count);
}

void NiParticleMeshesData::DropParticleAt(std::uint16_t index)
{
    if (index >= m_usActive)
    {
        return;
    }
    if (m_spContainer)
    {
        const std::uint32_t last = m_usActive - 1u;
        // The pointer keeps the last instance alive between leaving its old slot and entering the
        // new one. With 5 active and index 1, child 4 comes out, child 1 is released and child 4
        // goes into slot 1. When the index is the last one, the instance is simply released.
        NiAVObjectPtr moved = m_spContainer->RemoveChildAt(last);
        if (index != last)
        {
            NiAVObjectPtr released = m_spContainer->RemoveChildAt(index);
            m_spContainer->ReplaceChildAt(index, moved);
        }
    }
    NiParticlesData::DropParticleAt(index);
}

void NiParticleMeshesData::ReadFromStream(NiStream& stream)
{
    NiParticlesData::ReadFromStream(stream);
    // The link must be taken after the base data here and resolved after the base links below, the
    // same order in which WriteToStream puts it.
    stream.TakeLinkIndex();
}

void NiParticleMeshesData::ResolveLinks(NiStream& stream)
{
    NiParticlesData::ResolveLinks(stream);
    m_spContainer = stream.NextLinkedObjectAs<NiNode>();
}

bool NiParticleMeshesData::RegisterForWrite(NiStream& stream)
{
    if (!NiParticlesData::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spContainer)
    {
        m_spContainer->RegisterForWrite(stream);
    }
    return true;
}

void NiParticleMeshesData::WriteToStream(NiStream& stream)
{
    NiParticlesData::WriteToStream(stream);
    stream.WriteLink(m_spContainer);
}

bool NiParticleMeshesData::IsEqualTo(const NiObject* other) const
{
    if (!NiParticlesData::IsEqualTo(other))
    {
        return false;
    }
    const auto* d = static_cast<const NiParticleMeshesData*>(other);
    if ((m_spContainer == nullptr) != (d->m_spContainer == nullptr))
    {
        return false;
    }
    return !m_spContainer || m_spContainer->IsEqualTo(d->m_spContainer);
}

void NiParticleMeshesData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiParticlesData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiParticleMeshesData"));
}
