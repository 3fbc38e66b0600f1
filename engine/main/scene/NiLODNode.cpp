/*
 * Picks a child slot for each culling pass by asking the attached LOD data, then lets the switch
 * node do the collecting. The data object is told of the node after each world transform update.
 * Old files store the ranges inline, while newer ones link to a separate data object, so loading
 * splits between ReadFromStream and ResolveLinks by version.
 */
#include "engine/main/scene/NiLODNode.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiRangeLODData.h"

NI_IMPLEMENT_TYPE_RECORD(NiLODNode, NiSwitchNode)

NiObject* NiLODNode::CreateObject()
{
    return new NiLODNode;
}

void NiLODNode::UpdateWorldTransform()
{
    // The base goes first so that the LOD data sees this node's new world transform.
    NiSwitchNode::UpdateWorldTransform();
    if (m_spLODData)
    {
        m_spLODData->UpdateWorldData(*this);
    }
}

void NiLODNode::CollectVisible(NiCamera& camera)
{
    // With selection disabled or no data, the index keeps its last value.
    if (m_bSelectionEnabled && m_spLODData)
    {
        m_iIndex = m_spLODData->GetLODLevel(camera, *this);
        if (GetGlobalLODLevel() >= 0)
        {
            // The override replaces the level just computed. If it maps to slot 3 of a node with
            // two filled slots, the loop below steps 3, 2, 1 and stops at 1; with no filled slot
            // it ends at -1.
            m_iIndex = m_spLODData->IndexForLevel(GetGlobalLODLevel());
        }
        // A missing level falls back to the next lower filled slot.
        while (m_iIndex >= 0 && (static_cast<std::uint32_t>(m_iIndex) >= m_kChildren.GetSize() ||
                                 !m_kChildren.GetAt(static_cast<std::uint32_t>(m_iIndex))))
        {
            --m_iIndex;
        }
    }
    NiSwitchNode::CollectVisible(camera);
}

NiObject* NiLODNode::CloneInstance(CloneContext& context)
{
    auto* clone = new NiLODNode;
    CopyMembers(clone, context);
    if (m_spLODData)
    {
        // The clone gets a duplicate because UpdateWorldData is fed by one particular node.
        clone->m_spLODData = m_spLODData->Duplicate();
    }
    return clone;
}

void NiLODNode::ReadFromStream(NiStream& stream)
{
    NiSwitchNode::ReadFromStream(stream);
    if (stream.GetFileVersion() >= NiStream::Version(10, 1, 0, 12))
    {
        // Records the link now; ResolveLinks tests the same version and must consume it.
        stream.TakeLinkIndex();
        return;
    }
    NiPointer<NiRangeLODData> ranges = new NiRangeLODData;
    ranges->ReadRangesFromStream(stream);
    m_spLODData = ranges.Get();
}

void NiLODNode::ResolveLinks(NiStream& stream)
{
    NiSwitchNode::ResolveLinks(stream);
    if (stream.GetFileVersion() >= NiStream::Version(10, 1, 0, 12))
    {
        m_spLODData = stream.NextLinkedObjectAs<NiLODData>();
    }
}

bool NiLODNode::RegisterForWrite(NiStream& stream)
{
    if (!NiSwitchNode::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spLODData)
    {
        m_spLODData->RegisterForWrite(stream);
    }
    return true;
}

void NiLODNode::WriteToStream(NiStream& stream)
{
    NiSwitchNode::WriteToStream(stream);
    stream.WriteLink(m_spLODData);
}

bool NiLODNode::IsEqualTo(const NiObject* other) const
{
    if (!NiSwitchNode::IsEqualTo(other))
    {
        return false;
    }
    const auto* l = static_cast<const NiLODNode*>(other);
    if (!m_spLODData || !l->m_spLODData)
    {
        // Two nodes without data match; one with and one without do not.
        return !m_spLODData && !l->m_spLODData;
    }
    return m_spLODData->IsEqualTo(l->m_spLODData);
}

void NiLODNode::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiSwitchNode::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiLODNode"));
    if (m_spLODData)
    {
        m_spLODData->AddViewerStrings(strings);
    }
    else
    {
        strings.push_back("NULL LOD Data");
    }
}
